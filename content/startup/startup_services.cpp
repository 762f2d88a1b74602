#include "content/startup/startup_services.h"

#include "ads/ad_controller.h"
#include "ads/device_settings_manager.h"
#include "ads/inapp_review_manager.h"
#include "ads/qx_admob.h"
#include "ads/remote_config.h"
#include "platform/core/game_object.h"
#include "platform/sdk/services/service_sdks.h"
#include "services/internet_check.h"
#include "services/native_popups.h"
#include "services/qx_analysis_manager.h"

namespace cs {

void AddStartupServices(Scene&) {
  NativePopups::EnsureBridge();
  if (!QXRemoteConfig::deviceUniqueIdentifier)
    QXRemoteConfig::deviceUniqueIdentifier = [] {
      return ServiceSdks::Device().deviceUniqueIdentifier();
    };
  // A restart through the start-up scene finds the whole-run object still there.
  if (AdController::instance) return;

  GameObject* go = GameObject::Create("AdController");
  auto* controller = go->AddComponent<AdController>();
  controller->adStatus = AdController::AdStatus::Live;
  controller->keepAcrossScenes = true;
  controller->shouldResetIntersititialTimeOnReward = true;
  controller->bannerPosition = AdViewPosition::BottomCenter;
  go->AddComponent<InappReviewManager>();
  go->AddComponent<QxAdmob>();
  auto* settings = go->AddComponent<AdsSettings>();
  auto* device = go->AddComponent<DeviceSettingsManager>();
  device->_adsSettings = settings;
  auto* analytics = go->AddComponent<QXAnalysisManager>();
  analytics->adController = controller;
  analytics->analyticsType = QXAnalysisManager::AnalyticsType::FIREBASE;
  go->AddComponent<InternetCheck>();
}

}  // namespace cs
