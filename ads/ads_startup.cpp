/*
 * Connects the analytics manager on this object to the ads layer and starts the ad networks in two
 * steps. Awake only subscribes; the manager's OnStarted event then hands over the device tables
 * and runs StartAds. Without a manager on the object, Awake stops after the process-wide
 * subscriptions and this component starts no ads.
 */
#include "ads/ads_startup.h"

#include <string>

#include "ads/ad_constants.h"
#include "ads/ad_controller.h"
#include "ads/device_settings_manager.h"
#include "ads/qx_admob.h"
#include "ads/remote_config.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "services/qx_analysis_manager.h"
#include "services/qx_notification_permission.h"

namespace cs {

void AdsStartup::ListenToServices() {
  static bool listening = false;
  // The events outlive any one start-up object, so a second Awake would otherwise add the same
  // listeners again and run each of them twice.
  if (listening) return;
  listening = true;
  QXAnalysisManager::RemoteValuesActivated.AddListener(
      [] { QXRemoteConfig::FetchRemoteVariables(); });
  QX_NotificationPermission::OnSystemDialogShown.AddListener(
      [] { AdConstants::IsAdWasShowing = true; });
}

void AdsStartup::Awake() {
  ListenToServices();
  manager_ = GetComponent<QXAnalysisManager>();
  QXAnalysisManager* manager = manager_.get();
  if (!manager) {
    Log::Warning("AdsStartup: no analytics manager on " + gameObject()->name());
    return;
  }
  // The listeners hold a Ref and test it when called, so an event raised after the component is
  // destroyed does not reach a dangling `this`.
  Ref<AdsStartup> self = this;
  manager->OnStarted.AddListener([self] {
    if (AdsStartup* s = self.get()) s->OnManagerStarted();
  });
  if (auto* device = GetComponent<DeviceSettingsManager>()) {
    Ref<DeviceSettingsManager> deviceRef = device;
    manager->OnDeviceSettingsFetched.AddListener([deviceRef](const std::string& json) {
      if (DeviceSettingsManager* d = deviceRef.get()) d->deviceSettingsJson = json;
    });
  }
}

void AdsStartup::OnManagerStarted() {
  QXAnalysisManager* manager = manager_.get();
  auto* device = GetComponent<DeviceSettingsManager>();
  // Without a DeviceSettingsManager, or before its settings component is assigned, the manager
  // keeps the defaults it already has.
  if (AdsSettings* settings = device ? device->_adsSettings.get() : nullptr; settings && manager) {
    manager->defaultDeviceSettings = settings->deviceSettings;
    manager->defaultLowEndDevices = settings->lowEndDevices;
  }
  StartSequence(StartAds());
}

Sequence AdsStartup::StartAds() {
  if (QxAdmob* admob = QxAdmob::Instance.get()) admob->Init();
  co_await WaitForSecondsRealtime{1.0f};
  if (AdController* c = adController.get()) {
    c->StartAdController();
  } else {
    Log::Warning("QXAnalysisManager: no ad controller to start");
  }
}

}  // namespace cs
