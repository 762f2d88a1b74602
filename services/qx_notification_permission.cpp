/*
 * Counts the game's starts and, on those that are due, asks the device bridge for the notification
 * permission. Start hands over to RequestIfDue, which stores the new count before it looks at the
 * permission.
 */
#include "services/qx_notification_permission.h"

#include <exception>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/prefs_store.h"
#include "platform/sdk/services/device_bridge.h"
#include "platform/sdk/services/service_sdks.h"

namespace cs {

int QX_NotificationPermission::PremissionCount() {
  return PlayerPrefs::GetInt(kCountKey, 0);
}

void QX_NotificationPermission::SetPremissionCount(int count) {
  PlayerPrefs::SetInt(kCountKey, count);
}

void QX_NotificationPermission::Start() {
  RequestIfDue();
}

void QX_NotificationPermission::RequestIfDue() {
  // A failing device bridge costs the request, never the start-up.
  try {
    IDeviceBridge& device = ServiceSdks::Device();
    if (device.apiLevel() < kFirstRuntimePermissionApiLevel) return;
    int count = PremissionCount();
    // A negative stored count (a damaged store) counts as a first start.
    if (count < 0) count = 0;
    // Uses the count from before this start, so stored values 0, 5 and 10 are due.
    bool due = count % 5 == 0;
    // Stored before the checks below, so a start counts even if nothing is shown. The count stops
    // at the largest int instead of overflowing.
    SetPremissionCount(count < std::numeric_limits<int>::max() ? count + 1 : count);
    if (!due) return;
    if (device.CheckSelfPermission(kPostNotificationsPermission) == kPermissionGranted) return;
    OnSystemDialogShown.Invoke();
    device.RequestPermissions({kPostNotificationsPermission}, kRequestCode);
  } catch (const std::exception& e) {
    Log::Error(std::string("Notification permission request failed: ") + e.what());
  } catch (...) {
    Log::Error("Notification permission request failed");
  }
}

}  // namespace cs
