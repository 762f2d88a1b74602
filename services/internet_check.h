#pragma once
// Watches the network. While the phone is online it checks again every frame; once it is
// offline it shows one native alert ("No Internet Connection") and checks again only when the
// player presses the alert's "Try Again" (online: polling resumes; still offline: the alert
// comes back).

#include "platform/core/component.h"

namespace cs {

class InternetCheck : public Behaviour {
 public:
  // The delayed check's handler name.
  static constexpr const char* kInternet = "Internet";
  InternetCheck();
  // Schedules the first check for a following frame.
  void Start() override;
  void CheckConnection();
  // The alert's button.
  void Retry_Btn_Clicked();
};

}  // namespace cs
