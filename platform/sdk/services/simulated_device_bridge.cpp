/*
 * Plays the phone for the game: device facts come out of a DeviceProfile, permissions are settled
 * from two maps, and dialogs stay open until a button is pressed. A permission request goes from
 * RequestPermissions into a queue, waits there for AnswerPermissionRequest and ends in
 * FinishPermissionRequest, which posts the result to the main thread. Dialogs are opened, pressed
 * and dismissed by tasks on the UI thread. One mutex guards the profile, the permission maps, the
 * dialogs and the records, and it is free again whenever a listener runs.
 */
#include "platform/sdk/services/simulated_device_bridge.h"

#include <algorithm>
#include <exception>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/sdk/services/main_thread_delivery.h"

namespace cs {

SimulatedDeviceBridge::SimulatedDeviceBridge(DeviceProfile profile) : profile_(std::move(profile)) {
  // An operating system text given in the profile wins; otherwise it is built from the API level
  // and build id.
  if (profile_.operatingSystem.empty())
    profile_.operatingSystem =
        DeviceProfile::AndroidOperatingSystem(profile_.apiLevel, profile_.buildId);
  // Seeds the one permission the profile speaks about. Others have no entry and count as denied
  // until they are granted.
  granted_[kPostNotificationsPermission] = profile_.notificationsGranted;
}

SimulatedDeviceBridge::~SimulatedDeviceBridge() {
  // Dialog tasks use this object through a captured pointer, so their thread is stopped before the
  // members are destroyed.
  ui_.Stop();
}

int SimulatedDeviceBridge::apiLevel() const {
  return Read([](const DeviceProfile& p) { return p.apiLevel; });
}
std::string SimulatedDeviceBridge::operatingSystem() const {
  return Read([](const DeviceProfile& p) { return p.operatingSystem; });
}
std::string SimulatedDeviceBridge::deviceModel() const {
  return Read([](const DeviceProfile& p) { return p.deviceModel; });
}
std::string SimulatedDeviceBridge::deviceUniqueIdentifier() const {
  return Read([](const DeviceProfile& p) { return p.deviceUniqueIdentifier; });
}
int SimulatedDeviceBridge::systemMemorySize() const {
  return Read([](const DeviceProfile& p) { return p.systemMemoryMB; });
}
int SimulatedDeviceBridge::graphicsMemorySize() const {
  return Read([](const DeviceProfile& p) { return p.graphicsMemoryMB; });
}
float SimulatedDeviceBridge::batteryLevel() const {
  return Read([](const DeviceProfile& p) { return p.batteryLevel; });
}
float SimulatedDeviceBridge::displayDensity() const {
  return Read([](const DeviceProfile& p) { return p.displayDensity; });
}
int SimulatedDeviceBridge::screenWidth() const {
  return Read([](const DeviceProfile& p) { return p.screenWidth; });
}
int SimulatedDeviceBridge::screenHeight() const {
  return Read([](const DeviceProfile& p) { return p.screenHeight; });
}
Rect SimulatedDeviceBridge::safeArea() const {
  return Read([](const DeviceProfile& p) { return p.safeArea; });
}
std::vector<std::string> SimulatedDeviceBridge::installedPackages() const {
  return Read([](const DeviceProfile& p) { return p.installedPackages; });
}

// Returns a copy made under the lock, so later SetScreen or SetBatteryLevel calls do not change
// what the caller holds.
DeviceProfile SimulatedDeviceBridge::profile() const {
  std::lock_guard lock(mutex_);
  return profile_;
}

void SimulatedDeviceBridge::SetScreen(int width, int height, Rect safeArea) {
  std::lock_guard lock(mutex_);
  // Width and height are at least 1: a width of 0 or -5 is stored as 1. The safe area is stored as
  // given and is not fitted to the new size.
  profile_.screenWidth = std::max(1, width);
  profile_.screenHeight = std::max(1, height);
  profile_.safeArea = safeArea;
}

void SimulatedDeviceBridge::SetBatteryLevel(float level) {
  std::lock_guard lock(mutex_);
  profile_.batteryLevel = level;
}

// --- permissions ---

int SimulatedDeviceBridge::CheckSelfPermission(std::string_view permission) const {
  std::lock_guard lock(mutex_);
  // The map's transparent comparator lets it be searched by string_view without building a string.
  // A permission with no entry is denied.
  auto it = granted_.find(permission);
  return it != granted_.end() && it->second ? kPermissionGranted : kPermissionDenied;
}

void SimulatedDeviceBridge::SetPermission(std::string_view permission, bool granted) {
  std::lock_guard lock(mutex_);
  granted_[std::string(permission)] = granted;
  // A grant also forgets past refusals, so after a later revocation the player can be asked again.
  // Revoking leaves the refusal count as it is.
  if (granted) denials_.erase(std::string(permission));
}

int SimulatedDeviceBridge::AddPermissionResultListener(
    std::function<void(const PermissionResult&)> l) {
  std::lock_guard lock(mutex_);
  int id = nextListenerId_++;
  permissionListeners_.emplace_back(id, std::move(l));
  return id;
}

void SimulatedDeviceBridge::RemovePermissionResultListener(int id) {
  std::lock_guard lock(mutex_);
  // A result that is already posted carries its own copies of the listeners, so removal takes
  // effect for results finished after it.
  std::erase_if(permissionListeners_, [id](const auto& e) { return e.first == id; });
}

// Shows one dialog for the whole request if at least one permission is neither granted nor refused
// for good. Otherwise, and for an empty list, no dialog opens and the result is posted straight
// away from the grants as they stand.
void SimulatedDeviceBridge::RequestPermissions(std::vector<std::string> permissions,
                                               int requestCode) {
  PermissionRequestRecord req{std::move(permissions), requestCode};
  bool showDialog = false;
  bool pause = false;
  {
    std::lock_guard lock(mutex_);
    permissionLog_.push_back(req);
    for (auto& p : req.permissions) {
      auto g = granted_.find(p);
      bool granted = g != granted_.end() && g->second;
      auto d = denials_.find(p);
      // Two refusals are final: with a count of 1 the dialog still opens, with 2 the permission is
      // reported as denied without asking.
      bool refusedForGood = d != denials_.end() && d->second >= 2;
      if (!granted && !refusedForGood) showDialog = true;
    }
    if (showDialog) {
      // Worked out before the request joins the queue, so the app is paused for the first open
      // dialog and not again for those queued behind it.
      pause = pendingPermissions_.empty() && profile_.permissionDialogPausesApp;
      pendingPermissions_.push_back(req);
    }
  }
  if (!showDialog) {
    FinishPermissionRequest(req);
    return;
  }
  Log::Info("device: the system asks the player for " + std::to_string(req.permissions.size()) +
            " permission(s)");
  if (pause)
    MainThreadDelivery::Current().Post([] { Engine::Current().SetApplicationPaused(true); });
}

std::optional<PermissionRequestRecord> SimulatedDeviceBridge::pendingPermissionRequest() const {
  std::lock_guard lock(mutex_);
  // An empty queue gives nullopt; the front is the request that the next answer will settle.
  if (pendingPermissions_.empty()) return std::nullopt;
  return pendingPermissions_.front();
}

std::vector<PermissionRequestRecord> SimulatedDeviceBridge::permissionRequests() const {
  std::lock_guard lock(mutex_);
  return permissionLog_;
}

void SimulatedDeviceBridge::AnswerPermissionRequest(bool grant) {
  PermissionRequestRecord req;
  bool resume = false;
  {
    std::lock_guard lock(mutex_);
    if (pendingPermissions_.empty()) {
      Log::Warning("device: no permission dialog is open to answer");
      return;
    }
    req = pendingPermissions_.front();
    pendingPermissions_.erase(pendingPermissions_.begin());
    for (auto& p : req.permissions) {
      auto g = granted_.find(p);
      // A permission that is already granted is passed over, so refusing a mixed request neither
      // takes it away nor counts a refusal against it.
      if (g != granted_.end() && g->second) continue;
      if (grant) {
        granted_[p] = true;
        denials_.erase(p);
      } else {
        ++denials_[p];
      }
    }
    // The app resumes when the last queued request is answered. With two waiting, the first answer
    // leaves it in the background.
    resume = pendingPermissions_.empty() && profile_.permissionDialogPausesApp;
  }
  // Posted ahead of the permission result, which is queued by the call after it.
  if (resume)
    MainThreadDelivery::Current().Post([] { Engine::Current().SetApplicationPaused(false); });
  FinishPermissionRequest(req);
}

// Builds the result from the grants now in force, one entry per permission in the order requested,
// so a request can come back partly granted.
void SimulatedDeviceBridge::FinishPermissionRequest(const PermissionRequestRecord& req) {
  PermissionResult result;
  result.requestCode = req.requestCode;
  result.permissions = req.permissions;
  std::vector<std::function<void(const PermissionResult&)>> listeners;
  {
    std::lock_guard lock(mutex_);
    for (auto& p : req.permissions) {
      auto g = granted_.find(p);
      result.grantResults.push_back(g != granted_.end() && g->second ? kPermissionGranted
                                                                     : kPermissionDenied);
    }
    // The callbacks are copied out because the mutex is not recursive: a listener that called back
    // into the bridge while it was held would deadlock.
    for (auto& [id, fn] : permissionListeners_) listeners.push_back(fn);
  }
  if (listeners.empty()) return;
  MainThreadDelivery::Current().Post([listeners = std::move(listeners), result] {
    for (auto& fn : listeners) {
      // Each listener is guarded separately, so one that throws a standard exception is logged and
      // the next still gets the result.
      try {
        fn(result);
      } catch (const std::exception& e) {
        Log::Exception(std::string("device: a permission-result listener threw: ") + e.what());
      }
    }
  });
}

// --- toasts and dialogs ---

void SimulatedDeviceBridge::ShowToast(std::string message, bool longDuration) {
  // Without an engine there is no clock to read, and the toast is recorded as shown at 0.
  double now = Engine::HasCurrent() ? Engine::Current().clock().Seconds() : 0.0;
  std::lock_guard lock(mutex_);
  toasts_.push_back({std::move(message), longDuration, now,
                     longDuration ? kToastLongSeconds : kToastShortSeconds});
}

std::vector<ToastRecord> SimulatedDeviceBridge::toasts() const {
  std::lock_guard lock(mutex_);
  return toasts_;
}

int SimulatedDeviceBridge::ShowDialog(DialogRequest request, DialogListener listener) {
  // The id is drawn from an atomic counter here, so it can be returned without waiting for the UI
  // thread. The dialog shows up in openDialogs once the task below has run.
  int id = nextDialogId_.fetch_add(1);
  ui_.Run([this, id, request = std::move(request), listener = std::move(listener)]() mutable {
    std::lock_guard lock(mutex_);
    dialogs_.push_back({id, std::move(request), std::move(listener)});
  });
  return id;
}

std::vector<OpenDialog> SimulatedDeviceBridge::openDialogs() const {
  std::lock_guard lock(mutex_);
  std::vector<OpenDialog> out;
  // Copies the id and the request but not the listener, which stays with the bridge.
  for (auto& d : dialogs_) out.push_back({d.id, d.request});
  return out;
}

void SimulatedDeviceBridge::PressDialogButton(int dialogId, DialogButton which, std::string text) {
  ui_.Run([this, dialogId, which, text = std::move(text)] {
    DialogListener listener;
    DialogKind kind;
    {
      // Finding, checking and removing the dialog happen under one lock, so its listener is taken
      // at most once and a second press finds nothing. The listener is moved out first because
      // erasing destroys the entry.
      std::lock_guard lock(mutex_);
      auto it = std::find_if(dialogs_.begin(), dialogs_.end(),
                             [&](const Dialog& d) { return d.id == dialogId; });
      if (it == dialogs_.end()) return;
      kind = it->request.kind;
      if (kind == DialogKind::Alert && which != DialogButton::Positive) return;  // one button only
      listener = std::move(it->listener);
      dialogs_.erase(it);
    }
    if (!listener) return;
    try {
      // The text is passed on for the positive button of a prompt; for other buttons or dialog
      // kinds the listener gets an empty string, whatever the caller supplied.
      listener(which, kind == DialogKind::Prompt && which == DialogButton::Positive ? text : "");
    } catch (const std::exception& e) {
      Log::Exception(std::string("device: a dialog button handler threw: ") + e.what());
    } catch (...) {
      Log::Exception("device: a dialog button handler threw");
    }
  });
}

void SimulatedDeviceBridge::DismissDialog(int dialogId) {
  ui_.Run([this, dialogId] {
    std::lock_guard lock(mutex_);
    // The entry goes together with its listener, which is not called. A dialog that is not
    // cancelable stays open.
    std::erase_if(dialogs_,
                  [&](const Dialog& d) { return d.id == dialogId && d.request.cancelable; });
  });
}

}  // namespace cs
