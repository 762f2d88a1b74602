#pragma once
// Asks for the notification permission where Android makes it a run-time permission (API level
// 33 and above): on the first start, then on every fifth start (starts 1, 6, 11 ...). Starts are
// counted in the preferences store under "PremissionCount"; below API level 33 nothing is
// counted. A permission already granted shows nothing. The system dialog sends the game to the
// background, so the app-open ad on the way back is skipped once, as after a full-screen ad: the
// ads layer listens to OnSystemDialogShown for that.

#include "platform/core/component.h"
#include "platform/core/event.h"

namespace cs {

class QX_NotificationPermission : public Behaviour {
 public:
  static constexpr const char* kCountKey = "PremissionCount";
  static constexpr int kFirstRuntimePermissionApiLevel = 33;
  static constexpr int kRequestCode = 0;

  // Raised just before the system's permission dialog is asked for.
  static inline Event<> OnSystemDialogShown;

  // Starts counted so far (stored; 0 when absent).
  static int PremissionCount();
  static void SetPremissionCount(int count);

  void Start() override;
  // The counting and the request, as done at start.
  static void RequestIfDue();
};

}  // namespace cs
