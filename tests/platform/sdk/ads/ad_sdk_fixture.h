#pragma once
// A world for the ad SDK stand-ins: an engine on the virtual clock, a fixed profile (every load
// fills after exactly one second unless a test says otherwise), a behaviour that records the
// application's pause notices, and thread-safe recorders for listeners on any thread.

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/sdk/ads/ad_sdks.h"
#include "platform/sdk/ads/ad_sim_profile.h"
#include "support/engine_fixture.h"

namespace cs::test {

// Event names in arrival order, with the thread each came on. Safe from any thread.
class Recorder {
 public:
  void Add(std::string what) {
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(what));
    threads_.push_back(std::this_thread::get_id());
  }
  std::vector<std::string> Events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }
  std::vector<std::thread::id> Threads() const {
    std::lock_guard lock(mutex_);
    return threads_;
  }
  int Count(const std::string& what) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (auto& e : events_) n += e == what ? 1 : 0;
    return n;
  }
  bool Has(const std::string& what) const { return Count(what) > 0; }
  void Clear() {
    std::lock_guard lock(mutex_);
    events_.clear();
    threads_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> events_;
  std::vector<std::thread::id> threads_;
};

// Writes "pause:true" / "pause:false" into a recorder when the application pauses or resumes.
class PauseProbe : public Behaviour {
 public:
  void OnApplicationPause(bool paused) override {
    if (recorder) recorder->Add(paused ? "pause:true" : "pause:false");
  }
  Recorder* recorder = nullptr;
};

inline AdSimProfile FixedProfile() {
  AdSimProfile p;
  p.initLatencyMin = p.initLatencyMax = 0.5;
  for (AdFormatProfile* f : {&p.interstitial, &p.rewarded, &p.appOpen, &p.banner, &p.mrec,
                             &p.secondBanner, &p.secondAppOpen, &p.secondNative}) {
    f->fillRate = 1.0;
    f->latencyMin = f->latencyMax = 1.0;
  }
  p.errorRate = 0.0;
  p.secondErrorRate = 0.0;
  p.displayLatency = 0.2;
  p.rewardedDuration = 5.0;
  p.rewardMissingProbability = 0.0;
  p.rewardBeforeCloseProbability = 1.0;
  p.secondInitLatencyMin = p.secondInitLatencyMax = 0.5;
  p.reviewLatencyMin = p.reviewLatencyMax = 0.5;
  return p;
}

class AdSdkFixture : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    main = std::this_thread::get_id();
    probe = Build([&] {
      auto* p = GameObject::Create("PauseProbe")->AddComponent<PauseProbe>();
      p->recorder = &order;
      return p;
    });
  }
  void TearDown() override {
    // The SDKs go before the engine they post to.
    AdSdks::Reset();
    EngineFixture::TearDown();
  }

  // Steps frames of 1/60 s until `done` holds or `seconds` have passed; `sync` runs after
  // every frame (a second network waits for its worker there).
  bool StepUntil(const std::function<bool()>& done, double seconds,
                 const std::function<void()>& sync = {}) {
    int frames = static_cast<int>(seconds * 60.0 + 0.5);
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      Step(1);
      if (sync) sync();
    }
    return done();
  }

  std::thread::id main;
  Recorder order;
  PauseProbe* probe = nullptr;
};

}  // namespace cs::test
