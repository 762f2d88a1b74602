#pragma once
// The device bridge stand-in. Facts come from a DeviceProfile; dialogs live on a UI thread of
// its own, as on a phone, and wait there for the front end or a test to press a button; the
// system permission dialog waits for AnswerPermissionRequest and, like the real one, sends the
// game to the background while it is up. Destroy it before the engine.

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/sdk/services/device_bridge.h"
#include "platform/sdk/services/device_profile.h"
#include "platform/sdk/services/task_thread.h"

namespace cs {

struct OpenDialog {
  int id = 0;
  DialogRequest request;
};

struct ToastRecord {
  std::string message;
  bool longDuration = false;
  double shownAt = 0.0;   // engine clock seconds
  double duration = 0.0;  // seconds on screen
};

struct PermissionRequestRecord {
  std::vector<std::string> permissions;
  int requestCode = 0;
};

class SimulatedDeviceBridge final : public IDeviceBridge {
 public:
  explicit SimulatedDeviceBridge(DeviceProfile profile = {});
  ~SimulatedDeviceBridge() override;

  int apiLevel() const override;
  std::string operatingSystem() const override;
  std::string deviceModel() const override;
  std::string deviceUniqueIdentifier() const override;
  int systemMemorySize() const override;
  int graphicsMemorySize() const override;
  float batteryLevel() const override;
  float displayDensity() const override;
  int screenWidth() const override;
  int screenHeight() const override;
  Rect safeArea() const override;
  std::vector<std::string> installedPackages() const override;
  int CheckSelfPermission(std::string_view permission) const override;
  void RequestPermissions(std::vector<std::string> permissions, int requestCode) override;
  int AddPermissionResultListener(std::function<void(const PermissionResult&)> l) override;
  void RemovePermissionResultListener(int id) override;
  void ShowToast(std::string message, bool longDuration) override;
  int ShowDialog(DialogRequest request, DialogListener listener) override;

  // --- the screen side: the windowed front end, the scenario runner and tests ---
  std::vector<OpenDialog> openDialogs() const;
  // Presses a button of an open dialog. Handled on the UI thread: the dialog closes and its
  // listener runs there. A button the dialog does not have, or a dialog no longer open, does
  // nothing.
  void PressDialogButton(int dialogId, DialogButton which, std::string text = "");
  // The back button or a tap outside: closes a cancelable dialog without an answer.
  void DismissDialog(int dialogId);
  std::vector<ToastRecord> toasts() const;
  std::optional<PermissionRequestRecord> pendingPermissionRequest() const;
  // Answers the oldest permission dialog (all its permissions at once).
  void AnswerPermissionRequest(bool grant);
  // Requests made so far, whether or not a dialog was shown.
  std::vector<PermissionRequestRecord> permissionRequests() const;
  void SetPermission(std::string_view permission, bool granted);
  void SetScreen(int width, int height, Rect safeArea);
  void SetBatteryLevel(float level);
  DeviceProfile profile() const;

  std::thread::id uiThreadId() const { return ui_.id(); }
  // Blocks until the UI thread has handled everything given to it so far.
  void WaitForUiThread() { ui_.WaitIdle(); }

 private:
  struct Dialog {
    int id;
    DialogRequest request;
    DialogListener listener;
  };
  void FinishPermissionRequest(const PermissionRequestRecord& req);
  template <typename F>
  auto Read(F&& f) const {
    std::lock_guard lock(mutex_);
    return f(profile_);
  }

  mutable std::mutex mutex_;
  DeviceProfile profile_;
  std::map<std::string, bool, std::less<>> granted_;
  std::map<std::string, int, std::less<>> denials_;
  std::vector<Dialog> dialogs_;
  std::vector<ToastRecord> toasts_;
  std::vector<PermissionRequestRecord> pendingPermissions_;
  std::vector<PermissionRequestRecord> permissionLog_;
  std::vector<std::pair<int, std::function<void(const PermissionResult&)>>> permissionListeners_;
  int nextListenerId_ = 1;
  std::atomic<int> nextDialogId_{1};
  TaskThread ui_{"ui thread"};
};

}  // namespace cs
