/*
 * Gives the rating tests an engine with a simulated review SDK, and builders for the objects the
 * prompts talk to. SetUp installs the SDK first; a test then adds the controller or the analytics
 * only if its case needs them, and builds its own prompt last. Results are read back from the
 * SDK's counters, the recorded event names and the lit stars. TearDown clears the static pointers,
 * settings and time scale that would otherwise reach the next test.
 */
#pragma once
// The rating prompts' world: a panel with five stars, an ad controller whose review component
// talks to the simulated review SDK, and an analytics manager that records its events.

#include <string>
#include <vector>

#include "ads/ad_controller.h"
#include "ads/facade/fake_ad_controller.h"
#include "ads/inapp_review_manager.h"
#include "ads/remote_config.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/sdk/ads/ad_sdks.h"
#include "platform/sdk/ads/simulated_in_app_review_sdk.h"
#include "services/qx_analysis_manager.h"
#include "support/engine_fixture.h"

namespace cs::test {

class RecordingAnalytics : public QXAnalysisManager {
 public:
  std::vector<std::string> events;
  // Takes the static slot, so code that reports through QXAnalysisManager::Instance lands in
  // `events`.
  void Awake() override { Instance = this; }
  // Left empty to keep the real manager's start-up out of the rating tests.
  void Start() override {}
  void CustomEvent(const std::string& name) override { events.push_back(name); }
  int Count(const std::string& name) const {
    int n = 0;
    // Adds one for each exact match; a name that merely contains `name` does not count.
    for (const auto& e : events) n += e == name;
    return n;
  }
};

class RatingFixture : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    QXRemoteConfig::ResetToDefaults();
    AdSimProfile profile;
    // Equal bounds leave no random spread, so tests can rely on a 0.2 s latency.
    profile.reviewLatencyMin = profile.reviewLatencyMax = 0.2;
    review = SimulatedInAppReviewSdk::Create(profile);
    AdSdks::InstallReview(review);
  }
  void TearDown() override {
    // The gameplay panel sets the scale to zero while open, and a test may end with it open.
    Time::SetTimeScale(1);
    EngineFixture::TearDown();
    AdSdks::Reset();
    QXRemoteConfig::ResetToDefaults();
    // Both pointers lead to objects of the engine that has just been torn down.
    QXAnalysisManager::Instance = nullptr;
    AdController::instance = nullptr;
  }

  void AddAdController() {
    controller = Build([] {
      auto* go = GameObject::Create("AdController");
      auto* c = go->AddComponent<FakeAdController>();
      // The prompts reach the review flow through this field; without AddAdController a rating is
      // stored but no sheet appears.
      c->iapInstance = go->AddComponent<InappReviewManager>();
      return c;
    });
  }
  void AddAnalytics() {
    analytics =
        Build([] { return GameObject::Create("Analytics")->AddComponent<RecordingAnalytics>(); });
  }
  // Five star images under `parent`, all off.
  std::vector<Ref<GameObject>> Stars(GameObject* parent) {
    std::vector<Ref<GameObject>> stars;
    for (int i = 0; i < 5; ++i) {
      auto* s = GameObject::Create("Star" + std::to_string(i), parent->transform());
      s->SetActive(false);
      stars.emplace_back(s);
    }
    return stars;
  }
  // Element i tells whether star i is on, so a rating of three reads true, true, true, false,
  // false.
  static std::vector<bool> Lit(const std::vector<Ref<GameObject>>& stars) {
    std::vector<bool> on;
    for (const auto& s : stars) on.push_back(s->activeSelf());
    return on;
  }

  std::shared_ptr<SimulatedInAppReviewSdk> review;
  FakeAdController* controller = nullptr;
  RecordingAnalytics* analytics = nullptr;
};

}  // namespace cs::test
