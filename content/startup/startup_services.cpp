#include "content/startup/startup_services.h"

#include <memory>

#include "ads/ad_controller.h"
#include "ads/ads_ids.h"
#include "ads/ads_startup.h"
#include "ads/device_settings_manager.h"
#include "ads/inapp_review_manager.h"
#include "ads/qx_admob.h"
#include "ads/remote_config.h"
#include "ads/tenjin_sdk_initializer.h"
#include "game/garbage_memory_manager.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/sdk/services/service_sdks.h"
#include "services/country_checker.h"
#include "services/internet_check.h"
#include "services/native_popups.h"
#include "services/qx_analysis_manager.h"
#include "services/qx_notification_permission.h"
#include "services/qx_session_analytics_manager.h"
#include "services/qx_session_time_manager.h"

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
  auto* admob = go->AddComponent<QxAdmob>();
  admob->bannerId = AdsIds::AdmobBannerId();
  admob->appOpenID = AdsIds::AdmobAppOpenId();
  admob->bannerPosition = NetworkAdPosition::Bottom;
  go->AddComponent<TenjinSdkInitializer>();
  auto* settings = go->AddComponent<AdsSettings>();
  auto* device = go->AddComponent<DeviceSettingsManager>();
  device->_adsSettings = settings;
  auto* analytics = go->AddComponent<QXAnalysisManager>();
  go->AddComponent<AdsStartup>()->adController = controller;
  analytics->analyticsType = QXAnalysisManager::AnalyticsType::FIREBASE;
  go->AddComponent<InternetCheck>();
  // Play-time milestones (every one switched on) and the session-length thresholds, polled once
  // a second.
  go->AddComponent<QXSessionAnalyticsManager>();
  go->AddComponent<QXSessionTimeManager>()->sessionTimeMethod =
      QXSessionTimeManager::SessionTimeMethods::TimedSequence;
  go->AddComponent<CountryCheck::CountryChecker>();
  // Paces the engine's collector from the first frame of the run.
  go->AddComponent<GarbageMemoryManager>();
  // The permission dialog sends the game to the background and spends the skip of the next
  // app-open ad; over the start-up scene it would cost the launch's own app-open ad. It is asked
  // once the start-up scene has handed over to the first other scene.
  Ref<GameObject> whole(go);
  auto asked = std::make_shared<bool>(false);
  Engine::Current().sceneLoaded.AddListener([whole, asked](Scene& loaded) {
    if (*asked || loaded.buildIndex() == 0) return;
    *asked = true;
    if (GameObject* g = whole.get()) g->AddComponent<QX_NotificationPermission>();
  });
}

}  // namespace cs
