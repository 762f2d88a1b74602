#pragma once
// The device classification that narrows the ad policy for this device: from the
// device-settings description (the scene's records, or a remote text the analytics manager
// stored) it recognises the operating-system version, compares memory, graphics memory and
// battery with the entry's thresholds, marks the device low-end and/or limited, and copies the
// matching set of format switches into AdConstants. The ad controller runs it once, just before
// the mediation SDK starts. A text that cannot be read leaves the compiled policy in force.

#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "services/device_settings.h"

namespace cs {

// The scene's device-settings description and low-end model list.
class AdsSettings : public Behaviour {
 public:
  DeviceSettings deviceSettings = DefaultDeviceSettings();
  LowEndDevicesRoot lowEndDevices;

  // What the start-up scene carries: every format on for all devices (the compiled policy), a
  // leaner set for low-end phones and a minimal one where ads are limited; phones of any
  // Android version with at most 1 GB of memory or 256 MB of graphics memory count as low end.
  static DeviceSettings DefaultDeviceSettings();
};

class DeviceSettingsManager : public Behaviour {
 public:
  // Where the records come from; made on this object when absent.
  Ref<AdsSettings> _adsSettings;
  // The description in its text form (scene value, or a remote text stored by the analytics
  // manager).
  std::string deviceSettingsJson;
  AndroidDevice currentAndroidDevice;
  IOSDevice currentIosDevice;
  LowEndDevices lowendDevices;

  // Read-only mirror of the result, filled by ShowReadOnlyProperties.
  bool showProperity = false;
  bool lowEndDeviceSettings = false;
  bool LimitAdsDeviceSettings = false;
  bool LowMemoryAdsSettings = false;
  bool ShowBanner = false;
  bool ShowNativeBanner = false;
  bool ShowStatic = false;
  bool ShowInterstitial = false;
  bool ShowRewarded = false;
  bool ShowRewardedInterstitial = false;
  bool showAppOpenAd = false;

  // Sets the AdConstants format switches for this device.
  virtual void ApplyDeviceSettings();
  void CheckDevice();
  void SetAdsControl(const DeviceLowMemorySettings& lowmemorySettings);
  void ApplyAllAdsSettings();
  void ShowReadOnlyProperties();
  void ApplyDeviceModelSettings(const std::string& json);
  void ApplyLowMemorySettings();

  static std::string GetAndroidOSName(const AndroidDevice& androidDevice);
  // `operatingSystem` is the platform's text; "iPadOS" in it names the iPad variants.
  static std::string GetIOSOSName(const IOSDevice& iosDevice, const std::string& operatingSystem);

 private:
  // The three hardware tests of one entry; true when any matched.
  bool TestHardware(const DeviceHardwareSettings& hw, const std::string& label);
  void CopySwitches(const AdsControl& from);
};

}  // namespace cs
