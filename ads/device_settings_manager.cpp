// Placeholder until the device classification is wired: every format stays allowed.
#include "ads/device_settings_manager.h"

namespace cs {

void DeviceSettingsManager::ApplyDeviceSettings() {}

}  // namespace cs
