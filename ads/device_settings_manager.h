#pragma once
// The device classification that narrows the ad policy for this device, as far as the ad
// controller and the analytics manager reach it: the ads-settings component with the scene's
// device-settings records, the device-settings text, and the call that applies them just before
// the mediation SDK starts.

#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "services/device_settings.h"

namespace cs {

// The scene's device-settings description and low-end model list.
class AdsSettings : public Behaviour {
 public:
  DeviceSettings deviceSettings;
  LowEndDevicesRoot lowEndDevices;
};

class DeviceSettingsManager : public Behaviour {
 public:
  Ref<AdsSettings> _adsSettings;
  // The description in its text form (scene value, or a remote text stored by the analytics
  // manager).
  std::string deviceSettingsJson;

  // Sets the AdConstants format switches for this device.
  virtual void ApplyDeviceSettings();
};

}  // namespace cs
