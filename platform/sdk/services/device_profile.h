#pragma once
// The simulated phone: what the device bridge reports. Read from the "device.*" keys of the
// configuration, with the values of a mid-range Android 13 phone where a key is missing.

#include <string>
#include <vector>

#include "platform/math/rect.h"

namespace cs {

class Config;

struct DeviceProfile {
  int apiLevel = 33;  // "device.apiLevel"
  // "device.os"; when the key is missing it is made from the API level and the build.
  std::string operatingSystem = "Android OS 13 / API-33 (TP1A.220624.014)";
  std::string buildId = "TP1A.220624.014";                                  // "device.build"
  std::string deviceModel = "samsung SM-A525F";                             // "device.model"
  std::string deviceUniqueIdentifier = "5d41c8a9e2b3470f9c6a1e8d2b7f4a03";  // "device.id"
  int systemMemoryMB = 5461;        // "device.systemMemoryMB"
  int graphicsMemoryMB = 1024;      // "device.graphicsMemoryMB"
  float batteryLevel = 0.8f;        // "device.batteryLevel", 0..1; -1 when unknown
  float displayDensity = 2.625f;    // "device.density"
  int screenWidth = 1080;           // "device.screenWidth"
  int screenHeight = 2400;          // "device.screenHeight"
  Rect safeArea{0, 0, 1080, 2320};  // "device.safeArea.x", ".y", ".width", ".height" (pixels)
  // "device.installedPackages": a JSON array of package names, or a comma-separated list.
  std::vector<std::string> installedPackages = {"com.android.vending", "com.google.android.gms",
                                                "com.android.chrome"};
  bool notificationsGranted = false;  // "device.notificationPermission": "granted" / "denied"
  // The system permission dialog sends the game to the background until it is answered.
  bool permissionDialogPausesApp = true;  // "device.permissionDialogPausesApp"

  static DeviceProfile FromConfig(const Config& config);
  // The engine's operating-system text of an Android phone: "Android OS 13 / API-33 (<build>)".
  static std::string AndroidOperatingSystem(int apiLevel, const std::string& buildId);
};

}  // namespace cs
