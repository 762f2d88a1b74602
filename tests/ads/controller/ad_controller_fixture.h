#pragma once
// A world for the mediation ad controller: the simulated mediation SDK on a fixed profile (it
// starts after 0.5 s, every load fills after exactly 1 s unless a test says otherwise), the
// simulated phone for native dialogs, well-formed ad units, and a controller built the way the
// start-up scene builds it. The controller switches the log to warnings only when it is created;
// the fixture switches it back so tests can read the plain diagnostic lines.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "ads/ad_constants.h"
#include "ads/ad_controller.h"
#include "ads/ads_ids.h"
#include "ads/remote_config.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/sdk/ads/ad_sdks.h"
#include "platform/sdk/ads/simulated_ad_mediation_sdk.h"
#include "platform/sdk/services/service_sdks.h"
#include "platform/sdk/services/simulated_device_bridge.h"
#include "services/native_popups.h"
#include "services/qx_analysis_manager.h"
#include "support/engine_fixture.h"

namespace cs::test {

inline const std::string kInterUnit = "0123456789abcdef";
inline const std::string kRewardedUnit = "fedcba9876543210";
inline const std::string kAppOpenUnit = "00112233aabbccdd";
inline const std::string kBannerUnit = "a1b2c3d4e5f60718";
inline const std::string kMrecUnit = "99887766554433ff";

inline AdSimProfile ControllerProfile() {
  AdSimProfile p;
  p.initLatencyMin = p.initLatencyMax = 0.5;
  for (AdFormatProfile* f : {&p.interstitial, &p.rewarded, &p.appOpen, &p.banner, &p.mrec}) {
    f->fillRate = 1.0;
    f->latencyMin = f->latencyMax = 1.0;
  }
  p.errorRate = 0.0;
  p.displayLatency = 0.2;
  p.rewardedDuration = 5.0;
  p.rewardMissingProbability = 0.0;
  p.rewardBeforeCloseProbability = 1.0;
  return p;
}

inline void ResetAdStatics() {
  AdController::ResetStatics();
  AdConstants::ResetToDefaults();
  QXRemoteConfig::ResetToDefaults();
  QXRemoteConfig::deviceUniqueIdentifier = nullptr;
  NativePopups::ClearRequests();
}

class AdControllerFixture : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    ResetAdStatics();
    AdsIds::Set({kInterUnit, kRewardedUnit, kAppOpenUnit, kBannerUnit, kMrecUnit, "", ""});
    sdk = SimulatedAdMediationSdk::Create(ControllerProfile());
    AdSdks::InstallMediation(sdk);
    device = std::make_shared<SimulatedDeviceBridge>();
    ServiceSdks::InstallDevice(device);
  }
  void TearDown() override {
    // The stand-ins post into the engine's queue: they go first.
    AdSdks::Reset();
    ServiceSdks::Reset();
    sdk.reset();
    device.reset();
    EngineFixture::TearDown();
    ResetAdStatics();
    AdsIds::Set({});
  }

  // The controller on its own object, with `setup` run on it before it wakes.
  AdController* Make(const std::function<void(AdController&)>& setup = {}) {
    controller = Build([&] {
      auto* c = GameObject::Create("AdController")->AddComponent<AdController>();
      if (setup) setup(*c);
      return c;
    });
    Log::SetFilter(LogType::Log);
    return controller;
  }

  // Starts the controller and waits until the SDK is up, the first loads have answered and the
  // rewarded ad's 2 s minimum delay after start-up has passed.
  void StartAndLoad() {
    controller->StartAdController();
    ASSERT_TRUE(StepUntil([&] { return controller->isSdkInitialized; }, 2.0));
    StepSeconds(2.2);
  }

  bool StepUntil(const std::function<bool()>& done, double seconds) {
    int frames = static_cast<int>(seconds * 60.0 + 0.5);
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      Step(1);
    }
    return done();
  }

  const OnScreenAd* OnScreen() { return AdSdks::Stage().Current(); }

  // Closes the full-screen ad and lets the close notices arrive.
  void CloseAd() {
    ASSERT_TRUE(AdSdks::Stage().ForceClose());
    Step(2);
  }

  // The controller's main-thread answer to a dialog button arrives on a following frame.
  void PressOldestDialog(DialogButton which, const std::string& text = "") {
    device->WaitForUiThread();
    auto open = device->openDialogs();
    ASSERT_FALSE(open.empty()) << "no dialog is open";
    device->PressDialogButton(open.front().id, which, text);
    device->WaitForUiThread();
    Step(1);
  }

  std::shared_ptr<SimulatedAdMediationSdk> sdk;
  std::shared_ptr<SimulatedDeviceBridge> device;
  AdController* controller = nullptr;
};

}  // namespace cs::test
