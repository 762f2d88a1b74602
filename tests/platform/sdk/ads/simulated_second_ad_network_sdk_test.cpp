/*
 * Checks the simulated second ad network, which runs its callbacks on a worker thread of its own
 * while the tests advance frames on the main thread. Until() keeps the two in step by letting the
 * worker deliver after each frame. Worker listeners record event names with their threads in
 * `events` and store results under `mutex`; banner listeners also post to the main thread, which
 * fills `onMain`. App-open ads are shown on a full-screen stage, which one test shares with the
 * mediation SDK to make the two compete.
 */
#include "platform/sdk/ads/simulated_second_ad_network_sdk.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "ad_sdk_fixture.h"
#include "platform/core/engine.h"
#include "platform/sdk/ads/simulated_ad_mediation_sdk.h"

namespace cs::test {
namespace {

const std::string kBannerUnit = "ca-app-pub-3940256099942544/6300978111";
const std::string kAppOpenUnit = "ca-app-pub-3940256099942544/9257395921";

class SecondNetworkTest : public AdSdkFixture {
 protected:
  void SetUp() override {
    AdSdkFixture::SetUp();
    sdk = SimulatedSecondAdNetworkSdk::Create(FixedProfile());
  }
  void TearDown() override {
    {
      // The load callback writes appOpen on the worker, hence the lock. The inner block has to end
      // before sdk.reset(), which joins the worker: with the mutex still held, a callback waiting
      // for it could never finish and the join would hang.
      std::lock_guard lock(mutex);
      appOpen.reset();
    }
    sdk.reset();
    AdSdkFixture::TearDown();
  }

  // Frames until `done`, letting the worker deliver after each one.
  bool Until(const std::function<bool()>& done, double seconds) {
    return StepUntil(done, seconds, [this] { sdk->WaitForCallbacks(); });
  }

  // Subscribes the way the game's wrapper must: the listener runs on the SDK's thread and only
  // records; the game's part is handed to the main thread.
  void Watch(INetworkBannerView& view) {
    auto add = [this](std::string what) {
      events.Add(what);
      // `what` is copied because the main thread runs this after add() has returned on the worker.
      engine->mainThread().Post([this, what] { onMain.Add("main:" + what); });
    };
    view.events().loaded.AddListener([add] { add("loaded"); });
    view.events().loadFailed.AddListener([this, add](const NetworkAdError& e) {
      {
        // The error is stored before the event is recorded, so a test that has seen "failed:N" in
        // `events` finds the matching error here. The lock is released before add(), which does
        // not need it.
        std::lock_guard lock(mutex);
        error = e;
      }
      add("failed:" + std::to_string(e.code));
    });
    view.events().impression.AddListener([add] { add("impression"); });
    view.events().paid.AddListener([this, add](const AdValue& v) {
      {
        // Same order as for errors: the value is in place before "paid" reaches either recorder.
        std::lock_guard lock(mutex);
        value = v;
      }
      add("paid");
    });
  }

  // Starts a load, waits up to 2 s for the worker to deliver, then subscribes to the ad's events.
  // Returns null if no ad came, so callers assert on the result first. It serves one load per
  // test, because the wait ends as soon as appOpen is set.
  std::shared_ptr<INetworkAppOpenAd> LoadAppOpen() {
    sdk->LoadAppOpenAd(kAppOpenUnit, AdRequest{},
                       [this](std::shared_ptr<INetworkAppOpenAd> ad, const NetworkAdError* e) {
                         std::lock_guard lock(mutex);
                         appOpen = ad;
                         if (e) error = *e;
                         loadThread = std::this_thread::get_id();
                       });
    EXPECT_TRUE(Until(
        [this] {
          // Locked inside the predicate and not around Until(): the callback needs the same mutex,
          // and Until() waits for callbacks between frames.
          std::lock_guard lock(mutex);
          return appOpen != nullptr;
        },
        2.0));
    std::lock_guard lock(mutex);
    auto ad = appOpen;
    if (ad) {
      // Subscribing after the load misses nothing, as these events follow from Show(), which the
      // caller has yet to call.
      ad->events().fullScreenOpened.AddListener([this] { events.Add("opened"); });
      ad->events().impression.AddListener([this] { events.Add("impression"); });
      ad->events().paid.AddListener([this](const AdValue&) { events.Add("paid"); });
      ad->events().fullScreenClosed.AddListener([this] { events.Add("closed"); });
      ad->events().fullScreenFailed.AddListener(
          [this](const NetworkAdError& e) { events.Add("failed:" + std::to_string(e.code)); });
    }
    return ad;
  }

  std::thread::id worker() const { return sdk->callbackThreadId(); }

  std::shared_ptr<SimulatedSecondAdNetworkSdk> sdk;
  Recorder events;  // on the SDK's thread
  Recorder onMain;  // what the listeners handed to the main thread
  // Held by the worker's callbacks while they write error, value, appOpen and loadThread.
  std::mutex mutex;
  NetworkAdError error;
  AdValue value;
  std::shared_ptr<INetworkAppOpenAd> appOpen;
  std::thread::id loadThread;
};

TEST_F(SecondNetworkTest, StartUpCompletesOnTheSdksOwnThread) {
  NetworkInitializationStatus status;
  sdk->Initialize([&](const NetworkInitializationStatus& s) {
    // Copied before "init" is recorded, so the test can read the status once it has seen that
    // event.
    status = s;
    events.Add("init");
  });
  // Draining the worker without stepping a frame delivers nothing yet: the answer to Initialize()
  // also needs game time to pass.
  sdk->WaitForCallbacks();
  EXPECT_FALSE(events.Has("init"));
  ASSERT_TRUE(Until([&] { return events.Has("init"); }, 1.0));
  EXPECT_TRUE(sdk->IsInitialized());
  EXPECT_NE(events.Threads().front(), main);
  EXPECT_EQ(events.Threads().front(), worker());
  ASSERT_FALSE(status.adapters.empty());
  EXPECT_TRUE(status.adapters.begin()->second.ready);
  // Asking again answers again, on the same thread.
  sdk->Initialize([&](const NetworkInitializationStatus&) { events.Add("init"); });
  EXPECT_TRUE(Until([&] { return events.Count("init") == 2; }, 0.5));
  EXPECT_EQ(events.Threads().back(), worker());
}

TEST_F(SecondNetworkTest, BannerEventsArriveOnTheWorkerAndOnlyTheQueuedPartRunsOnTheMainThread) {
  auto view = sdk->CreateBannerView(kBannerUnit, AdSize::Banner(), NetworkAdPosition::Bottom);
  Watch(*view);
  view->LoadAd(AdRequest{});
  // "main:paid" is the last link of the chain, so once it is there the worker's three events are
  // complete and can be compared as an exact list.
  ASSERT_TRUE(Until([&] { return onMain.Has("main:paid"); }, 2.0));
  EXPECT_EQ(events.Events(), (std::vector<std::string>{"loaded", "impression", "paid"}));
  for (auto id : events.Threads()) EXPECT_EQ(id, worker());
  EXPECT_NE(worker(), main);
  for (auto id : onMain.Threads()) EXPECT_EQ(id, main);
  {
    std::lock_guard lock(mutex);
    EXPECT_GT(value.valueMicros, 0);
    EXPECT_EQ(value.currencyCode, "USD");
  }
  EXPECT_EQ(view->GetHeightInPixels(), 131.0f);  // 50 units at density 2.625
  EXPECT_FALSE(view->GetResponseInfo().mediationAdapterClassName.empty());
  auto banners = sdk->Banners();
  ASSERT_EQ(banners.size(), 1u);
  EXPECT_TRUE(banners[0].visible && banners[0].loaded);
  // The layout is in density-independent units: a 2340 pixel high screen at density 2.625 is about
  // 891.4 units, and a bottom banner's lower edge lies exactly there.
  EXPECT_FLOAT_EQ(banners[0].layout.yMax(), 2340.0f / 2.625f);
}

TEST_F(SecondNetworkTest, LoadFailuresCarryCodeDomainMessageAndResponse) {
  // `code` is both the error code expected from the load and the number in the recorded
  // "failed:N".
  struct Row {
    int code;
    std::string unit;
    std::function<void()> arrange;
  };
  const Row rows[] = {
      {0, kBannerUnit,
       [&] { sdk->FailNextLoads(NetworkAdFormat::Banner, 1, NetworkErrorCode::Internal); }},
      {1, "ca-app-pub-123/456", [] {}},
      {2, kBannerUnit, [&] { sdk->SetOnline(false); }},
      {3, kBannerUnit,
       [&] { sdk->FailNextLoads(NetworkAdFormat::Banner, 1, NetworkErrorCode::NoFill); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.code);
    // Earlier rows' events would otherwise satisfy or spoil the checks on this row.
    events.Clear();
    row.arrange();
    auto view = sdk->CreateBannerView(row.unit, AdSize::Banner(), NetworkAdPosition::Bottom);
    Watch(*view);
    view->LoadAd(AdRequest{});
    std::string expected = "failed:" + std::to_string(row.code);
    ASSERT_TRUE(Until([&] { return events.Has(expected); }, 2.0));
    std::lock_guard lock(mutex);
    EXPECT_EQ(error.domain, "com.google.android.gms.ads");
    EXPECT_FALSE(error.message.empty());
    EXPECT_NE(error.ToString().find("Response Info"), std::string::npos);
    EXPECT_FALSE(events.Has("loaded"));
    // Undoes the offline row, so the next one starts online and fails only for its own reason.
    sdk->SetOnline(true);
    view->Destroy();
  }
  EXPECT_EQ(NetworkErrorCodeName(NetworkErrorCode::NoFill), "ERROR_CODE_NO_FILL");
}

TEST_F(SecondNetworkTest, BannerSizesAndTheirPixelHeights) {
  struct Row {
    const char* name;
    AdSize size;
    int width, height;
    // Height times density, rounded to the nearest whole pixel: 50 gives 131.25 and so 131, 60
    // gives 157.5 and so 158, and 22 gives 57.75 and so 58.
    float pixelHeight;  // density 2.625
  };
  // FullWidth is a request that gets resolved to the real width, 411 units here, with a height of
  // 64. The custom row reuses that width with a height of its own.
  const AdSize adaptive = sdk->AnchoredAdaptiveBannerSize(AdSize::FullWidth);
  const Row rows[] = {
      {"standard", AdSize::Banner(), 320, 50, 131},
      {"medium rectangle", AdSize::MediumRectangle(), 300, 250, 656},
      {"IAB", AdSize::IABBanner(), 468, 60, 158},
      {"leaderboard", AdSize::Leaderboard(), 728, 90, 236},
      {"anchored adaptive", adaptive, 411, 64, 168},
      {"custom height", AdSize(adaptive.width, 22), 411, 22, 58},
      {"full width", AdSize(AdSize::FullWidth, 50), 411, 50, 131},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Nothing is loaded in this test: size and pixel height have to be known as soon as the view
    // exists.
    auto view = sdk->CreateBannerView(kBannerUnit, row.size, NetworkAdPosition::Bottom);
    EXPECT_EQ(view->size().width, row.width);
    EXPECT_EQ(view->size().height, row.height);
    EXPECT_EQ(view->GetHeightInPixels(), row.pixelHeight);
  }
  EXPECT_EQ(adaptive.kind, AdSize::Kind::AnchoredAdaptive);
}

TEST_F(SecondNetworkTest, AVisibleBannerRefreshesAndAHiddenOneWaitsToBeShown) {
  auto view = sdk->CreateBannerView(kBannerUnit, AdSize::Banner(), NetworkAdPosition::Top);
  Watch(*view);
  view->Hide();
  view->LoadAd(AdRequest{});
  ASSERT_TRUE(Until([&] { return events.Has("loaded"); }, 2.0));
  // 70 s is longer than the refresh interval, which the 62 s wait below bounds, so a hidden banner
  // that did refresh would show up as a second "loaded".
  StepSeconds(70);
  sdk->WaitForCallbacks();
  EXPECT_EQ(events.Events(), (std::vector<std::string>{"loaded"}))
      << "no impression and no refresh while hidden";
  view->Show();
  // The ad loaded while hidden is the one that now earns its impression and payment; no new load
  // is needed.
  ASSERT_TRUE(Until([&] { return events.Has("paid"); }, 0.5));
  ASSERT_TRUE(Until([&] { return events.Count("loaded") == 2; }, 62.0));
  EXPECT_TRUE(Until([&] { return events.Count("paid") == 2; }, 0.5));
  view->Destroy();
  // Again longer than one refresh interval: a destroyed view must not load a third time.
  StepSeconds(70);
  sdk->WaitForCallbacks();
  EXPECT_EQ(events.Count("loaded"), 2);
  EXPECT_TRUE(sdk->Banners().empty());
}

TEST_F(SecondNetworkTest, AnAppOpenAdShowsOncePausingTheApplicationFromTheMainThread) {
  auto ad = LoadAppOpen();
  ASSERT_TRUE(ad);
  EXPECT_EQ(loadThread, worker());
  EXPECT_TRUE(ad->CanShowAd());
  ad->Show();
  ASSERT_TRUE(Until([&] { return sdk->stage().IsShowing(); }, 0.2));
  EXPECT_EQ(sdk->stage().Current()->source, FullScreenAdSource::SecondNetwork);
  EXPECT_EQ(sdk->stage().Current()->format, "APPOPEN");
  EXPECT_FALSE(ad->CanShowAd());
  // Both conditions are awaited because the ad events come from the worker and the pause notice
  // from the main thread, and the test assumes no order between them.
  ASSERT_TRUE(Until([&] { return events.Has("paid") && order.Has("pause:true"); }, 0.5));
  EXPECT_EQ(events.Events(), (std::vector<std::string>{"opened", "impression", "paid"}));
  EXPECT_TRUE(engine->applicationPaused());

  ASSERT_TRUE(sdk->stage().Close());
  ASSERT_TRUE(Until([&] { return events.Has("closed") && order.Has("pause:false"); }, 0.5));
  EXPECT_FALSE(engine->applicationPaused());
  for (auto id : events.Threads()) EXPECT_EQ(id, worker());
  for (auto id : order.Threads())
    EXPECT_EQ(id, main) << "the pause notices reach the game on the main thread";

  ad->Show();
  EXPECT_TRUE(Until([&] { return events.Has("failed:1"); }, 0.5)) << "an app-open ad is shown once";
}

TEST_F(SecondNetworkTest, AnAppOpenAdCannotBeShownFourHoursAfterLoading) {
  auto ad = LoadAppOpen();
  ASSERT_TRUE(ad);
  // The clock moves to 14390 s and then 14410 s, either side of the 14400 s limit. The 10 s margin
  // absorbs the time that LoadAppOpen() itself takes.
  ShiftDateTime(4 * 3600 - 10);
  EXPECT_TRUE(ad->CanShowAd());
  ShiftDateTime(20);
  EXPECT_FALSE(ad->CanShowAd());
  ad->Show();
  // The codes tell the refusals apart: 1 for an ad already shown, 2 for one too old, 3 for another
  // ad on screen.
  EXPECT_TRUE(Until([&] { return events.Has("failed:2"); }, 0.5));
  EXPECT_FALSE(sdk->stage().IsShowing());
}

TEST_F(SecondNetworkTest, AnAppOpenAdIsRefusedWhileTheOtherSdksAdIsOnScreen) {
  // Both SDKs get the same stage, which is how each can see that the other's ad is on screen. The
  // fixture's SDK is dropped first, since it was created without this stage.
  auto stage = std::make_shared<FullScreenAdStage>();
  sdk.reset();
  sdk = SimulatedSecondAdNetworkSdk::Create(FixedProfile(), stage);
  auto mediation = SimulatedAdMediationSdk::Create(FixedProfile(), stage);
  mediation->InitializeSdk();
  StepSeconds(0.6);
  mediation->LoadInterstitial("0123456789abcdef");
  StepSeconds(1.2);
  auto ad = LoadAppOpen();
  ASSERT_TRUE(ad);
  mediation->ShowInterstitial("0123456789abcdef", "x");
  ad->Show();
  ASSERT_TRUE(Until([&] { return events.Has("failed:3"); }, 0.5));
  EXPECT_EQ(stage->Current()->source, FullScreenAdSource::Mediation);
  EXPECT_TRUE(ad->CanShowAd()) << "a refused show does not use the ad up";
  StepSeconds(0.3);
  ASSERT_TRUE(stage->Close());
  ad->Show();
  EXPECT_TRUE(Until([&] { return events.Has("opened"); }, 0.5));
  stage->ForceClose();
  Step(2);
}

TEST_F(SecondNetworkTest, ListenersMayCallTheSdkFromItsThread) {
  auto view = sdk->CreateBannerView(kBannerUnit, AdSize::Banner(), NetworkAdPosition::Bottom);
  // Two failures and then a success: the first LoadAd() plus two retries from the listener make
  // the three calls counted at the end.
  sdk->FailNextLoads(NetworkAdFormat::Banner, 2, NetworkErrorCode::NoFill, 0.1);
  // The view owns its events, so a listener holding a shared_ptr to the view would keep it alive
  // for good.
  std::weak_ptr<INetworkBannerView> weak = view;
  view->events().loadFailed.AddListener([this, weak](const NetworkAdError&) {
    events.Add("failed");
    if (auto v = weak.lock()) {
      // Both calls run inside a callback, so the SDK must not hold a non-recursive lock that they
      // need while it runs listeners.
      if (v->GetHeightInPixels() > 0) v->LoadAd(AdRequest{});  // straight from the worker
    }
  });
  view->events().loaded.AddListener([this] { events.Add("loaded"); });
  view->LoadAd(AdRequest{});
  ASSERT_TRUE(Until([&] { return events.Has("loaded"); }, 3.0));
  EXPECT_EQ(events.Count("failed"), 2);
  EXPECT_EQ(sdk->calls().Count("BannerView.LoadAd"), 3);
}

TEST_F(SecondNetworkTest, DroppingTheSdkWithCallbacksOutstandingIsSafe) {
  auto view = sdk->CreateBannerView(kBannerUnit, AdSize::Banner(), NetworkAdPosition::Bottom);
  view->events().loaded.AddListener([this] {
    // The sleep makes it likely that the worker is still inside this listener when the SDK is
    // dropped.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    events.Add("loaded");
  });
  view->events().paid.AddListener([this](const AdValue&) { events.Add("paid"); });
  view->LoadAd(AdRequest{});
  StepSeconds(1.1);  // the answer has been handed to the worker
  sdk.reset();       // joins the worker; what it had not run yet is dropped
  // The view outlives its SDK here, and calls on it must return without bringing another load.
  view->Show();
  view->LoadAd(AdRequest{});
  StepSeconds(2);
  // One or none, depending on how far the worker got before the join; a second would mean that the
  // later LoadAd() was still answered.
  EXPECT_LE(events.Count("loaded"), 1);
}

}  // namespace
}  // namespace cs::test
