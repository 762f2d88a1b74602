// The second ad network's wrapper on the network's stand-in, beside the real mediation
// controller: its queue, its banner with the mediation fallback, and its app-open ad.
#include "ads/qx_admob.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "../controller/ad_controller_fixture.h"
#include "ads/ad_constants.h"
#include "ads/banner_ad_controller.h"
#include "ads/tenjin_sdk_initializer.h"
#include "platform/core/time.h"
#include "platform/sdk/ads/simulated_attribution_sdk.h"
#include "platform/sdk/ads/simulated_second_ad_network_sdk.h"
#include "platform/sdk/services/device_profile.h"
#include "services/country_checker.h"

namespace cs {
namespace {

// Distinctive values, because tests search the log for each of these three to prove that it is
// never printed.
const std::string kNetworkBanner = "ca-app-pub-1111222233334444/5555666677";
const std::string kNetworkAppOpen = "ca-app-pub-1111222233334444/8888999900";
const std::string kTenjinKey = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";

// Gives every answer a fixed delay, 0.3 s for the start and 0.5 s for a banner or app-open load,
// so that tests can calculate when things happen. With the error rate at zero, failures come only
// from those a test orders.
AdSimProfile NetworkProfile() {
  AdSimProfile p = test::ControllerProfile();
  p.secondInitLatencyMin = p.secondInitLatencyMax = 0.3;
  p.secondErrorRate = 0.0;
  p.secondBannerRefreshSeconds = 0.0;
  p.secondBanner = {1.0, 0.5, 0.5, 0.0005};
  p.secondAppOpen = {1.0, 0.5, 0.5, 0.007};
  return p;
}

// Runs two ad networks side by side: sdk from the base fixture is the mediation, net is the second
// network. Fallback tests compare the calls recorded by both.
class QxAdmobTest : public test::AdControllerFixture {
 protected:
  void SetUp() override {
    AdControllerFixture::SetUp();
    AdsIds::Set({test::kInterUnit, test::kRewardedUnit, test::kAppOpenUnit, test::kBannerUnit,
                 test::kMrecUnit, "", kTenjinKey});
    net = SimulatedSecondAdNetworkSdk::Create(NetworkProfile());
    AdSdks::InstallSecondNetwork(net);
  }
  void TearDown() override {
    net.reset();
    AdControllerFixture::TearDown();
    // These pointers are static and outlive the engine, so they are cleared lest the next test
    // find this one's objects.
    QxAdmob::Instance = nullptr;
    TenjinSdkInitializer::initializer = nullptr;
  }

  // Only creates and configures the wrapper. The test then chooses between Init for the whole
  // start-up and LoadBanner or ShowAppOpenAd for a single path.
  QxAdmob* MakeAdmob(QxAdmob::BannerType size = QxAdmob::BannerType::SimpleBanner) {
    admob = Build([&] {
      auto* a = GameObject::Create("QxAdmob")->AddComponent<QxAdmob>();
      a->bannerId = kNetworkBanner;
      a->appOpenID = kNetworkAppOpen;
      a->bannerSize = size;
      return a;
    });
    return admob;
  }

  // Frames in which every answer the network's worker has been handed reaches the main thread.
  void Frames(int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) {
      Step(1, dt);
      // Waiting after each frame keeps the timing independent of how fast the worker thread
      // happens to run.
      net->WaitForCallbacks();
    }
  }
  // Adding 0.5 rounds to the nearest frame instead of truncating: 8.5 s gives 510 frames.
  void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }
  // Tests the condition before each frame and once more after the last, so a change in the final
  // frame still counts.
  bool Until(const std::function<bool()>& done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0 + 0.5); ++i) {
      if (done()) return true;
      Frames(1);
    }
    return done();
  }

  // The mediation controller with its banner created and loaded, hidden.
  void StartMediation() {
    Make();
    StartAndLoad();
  }
  // A view that does not exist counts as not visible.
  bool MediationBannerVisible() const {
    auto v = sdk->View(test::kBannerUnit);
    return v && v->visible;
  }
  // Returns the newest view, or nothing if there is none. It is a snapshot, so a test has to call
  // again after stepping frames to see a change.
  std::optional<NetworkBannerSnapshot> NetworkBanner() const {
    auto all = net->Banners();
    if (all.empty()) return std::nullopt;
    return all.back();
  }

  std::shared_ptr<SimulatedSecondAdNetworkSdk> net;
  QxAdmob* admob = nullptr;
};

TEST_F(QxAdmobTest, ABannerThatAlwaysFailsShowsTheMediationBannerAndAsksAgainEveryFiveGameSeconds) {
  StartMediation();
  // Far more failures than the test can use up, so no banner request ever succeeds.
  net->FailNextLoads(NetworkAdFormat::Banner, 1000, NetworkErrorCode::NoFill, 0.5);
  MakeAdmob();
  admob->Init();

  // Time of every banner request and of every mediation banner show, frame by frame.
  std::vector<double> requests, fallbacks;
  // Compares the call counts around each single frame and notes the time when one rises, which
  // makes the times accurate to a frame.
  auto watch = [&](double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0 + 0.5); ++i) {
      int r = net->calls().Count("CreateBannerView");
      int f = sdk->calls().Count("ShowBanner");
      Frames(1);
      if (net->calls().Count("CreateBannerView") > r)
        requests.push_back(Time::unscaledTimeAsDouble());
      if (sdk->calls().Count("ShowBanner") > f) fallbacks.push_back(Time::unscaledTimeAsDouble());
    }
  };
  watch(20.0);
  EXPECT_TRUE(log.Contains("AdMob initialized."));
  // The first request follows the 0.3 s start, and the others come about 5.5 s apart: roughly 0.3,
  // 5.9, 11.4 and 17 s. A fifth would fall after 22 s.
  ASSERT_EQ(requests.size(), 4u);
  // One fallback per failure, each 0.5 s after its request.
  ASSERT_GE(fallbacks.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(fallbacks[i] - requests[i], 0.5, 0.1) << i;
  for (size_t i = 1; i < requests.size(); ++i) {
    double gap = requests[i] - requests[i - 1];
    EXPECT_GE(gap, 5.5) << i;   // load latency + 5 s of game time
    EXPECT_LE(gap, 5.62) << i;  // + at most one turn of the queue
  }
  EXPECT_TRUE(MediationBannerVisible());
  EXPECT_TRUE(log.Contains("AdMob Ad Load Failed"));
  EXPECT_TRUE(
      log.Contains("[GMA][BANNER] Failed code=3 domain=com.google.android.gms.ads msg=No fill."));

  // Paused: the failure that is due still falls back, but no new request comes.
  Time::SetTimeScale(0.0f);
  requests.clear();
  fallbacks.clear();
  // Thirty real seconds would hold five more requests if the retry counted unscaled time.
  watch(30.0);
  EXPECT_TRUE(requests.empty());
  EXPECT_LE(fallbacks.size(), 1u);
  Time::SetTimeScale(1.0f);
  // The last failure came at about 17.5 s, so around 2.5 s of the retry delay were left when the
  // pause began. One request fits into these 6 s; the next would need another 5.5 s.
  watch(6.0);
  EXPECT_EQ(requests.size(), 1u);

  EXPECT_FALSE(log.Contains(kNetworkBanner));
}

TEST_F(QxAdmobTest, ALateBannerLoadHidesTheMediationBanner) {
  StartMediation();
  // Just one failure is ordered, so the retry succeeds.
  net->FailNextLoads(NetworkAdFormat::Banner, 1, NetworkErrorCode::NetworkError, 0.5);
  MakeAdmob();
  admob->Init();
  ASSERT_TRUE(Until([&] { return MediationBannerVisible(); }, 3.0));
  auto failed = NetworkBanner();
  // The failed view stays in the network's list until the retry replaces it.
  ASSERT_TRUE(failed && !failed->loaded);

  // Seven seconds cover the 5 s retry delay plus the 0.5 s load.
  ASSERT_TRUE(Until([&] { return log.Contains("AdMob Ad Loaded"); }, 7.0));
  EXPECT_FALSE(MediationBannerVisible());
  auto banner = NetworkBanner();
  ASSERT_TRUE(banner);
  EXPECT_TRUE(banner->loaded && banner->visible);
  EXPECT_EQ(net->Banners().size(), 1u) << "the failed view is destroyed before the next request";
  EXPECT_TRUE(log.Contains("Banner Height in pixels: "));

  // Hide and show go to the network's view.
  admob->HideBanner();
  // Show and hide pass through the wrapper's queue, which runs one action per twentieth of a
  // second. Six frames are 0.1 s, enough for the call to reach the view.
  Frames(6);
  EXPECT_FALSE(NetworkBanner()->visible);
  admob->ShowBanner();
  Frames(6);
  EXPECT_TRUE(NetworkBanner()->visible);
}

TEST_F(QxAdmobTest, BannerHeightIsTheDensityTimesTheUnitsRoundedHalfToEven) {
  struct Case {
    float density;
    int dp;
    int expected;
  };
  // These densities are exact in binary, so the halves are true ties: 2.25 x 10 = 22.5 gives 22
  // and 2.5 x 3 = 7.5 gives 8. Rounding halves up would give 23 for the first.
  for (Case k : {Case{2.25f, 10, 22}, Case{2.25f, 2, 4}, Case{2.5f, 3, 8}, Case{2.5f, 1, 2},
                 Case{3.0f, 50, 150}, Case{2.625f, 100, 262}, Case{1.75f, 0, 0}}) {
    SCOPED_TRACE(std::to_string(k.density) + " x " + std::to_string(k.dp));
    DeviceProfile p;
    p.displayDensity = k.density;
    ServiceSdks::InstallDevice(std::make_shared<SimulatedDeviceBridge>(p));
    QxAdmob* a = MakeAdmob();
    EXPECT_EQ(a->GetBannerHeightDp(k.dp), k.expected);
    Destroy(a->gameObject());
    Frames(1);
  }
}

TEST_F(QxAdmobTest, EveryBannerTypeRequestsItsSizeAndTellsAttributionItsKind) {
  DeviceProfile dp;
  dp.displayDensity = 2.25f;
  ServiceSdks::InstallDevice(std::make_shared<SimulatedDeviceBridge>(dp));
  auto attribution = std::make_shared<SimulatedAttributionSdk>();
  AdSdks::InstallAttribution(attribution);
  Build([] { return GameObject::Create("Tenjin")->AddComponent<TenjinSdkInitializer>(); });
  Frames(1);
  // Asked from the network rather than written down, since the adaptive size is the network's to
  // decide.
  AdSize adaptive = net->AnchoredAdaptiveBannerSize(AdSize::FullWidth);
  using B = QxAdmob::BannerType;
  struct Case {
    B type;
    AdSize size;
    const char* kind;
  };
  // The custom height is 22 because 10 units at density 2.25 make 22.5, which rounds to even. The
  // last row casts 9 to the enum and expects the plain banner.
  for (Case k : {Case{B::SimpleBanner, AdSize::Banner(), "Banner"},
                 Case{B::MediumRectangleBanner, AdSize::MediumRectangle(), "Banner"},
                 Case{B::IABBanner, AdSize::IABBanner(), "Banner"},
                 Case{B::leaderBoardBanner, AdSize::Leaderboard(), "Banner"},
                 Case{B::AnchoredBannerAutoHeight, adaptive, "AdaptiveBanner"},
                 Case{B::AnchoredBannerCustomHeight, AdSize(adaptive.width, 22), "AdaptiveBanner"},
                 Case{static_cast<B>(9), AdSize::Banner(), "Banner"}}) {
    SCOPED_TRACE(static_cast<int>(k.type));
    // The attribution record grows over all cases, so only calls after this point belong to the
    // current one.
    size_t before = attribution->calls().Calls().size();
    QxAdmob* a = MakeAdmob(k.type);
    a->anchoredBannerHeight = 10.9f;  // truncated to 10 units
    log.Clear();
    a->LoadBanner();
    // These 0.1 s are shorter than the 0.5 s load, so size and subscription are checked on a view
    // that has been requested but has not loaded.
    Frames(6);
    auto b = NetworkBanner();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->size.width, k.size.width);
    EXPECT_EQ(b->size.height, k.size.height);
    EXPECT_EQ(b->size.kind, k.size.kind);
    // Compares two booleans, so the line must appear for the custom height and be absent for every
    // other type.
    EXPECT_EQ(log.Contains("Final Height: 22"), k.type == B::AnchoredBannerCustomHeight);
    auto calls = attribution->calls().Calls();
    std::vector<AdSdkCall> views;
    for (size_t i = before; i < calls.size(); ++i)
      if (calls[i].method == "SubscribeNetworkAdView") views.push_back(calls[i]);
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0].adUnitId, kNetworkBanner);
    EXPECT_EQ(views[0].detail, k.kind);
    Destroy(a->gameObject());
    Frames(1);
    EXPECT_TRUE(net->Banners().empty()) << "the wrapper's view goes with it";
  }
}

TEST_F(QxAdmobTest,
       QueuedActionsRunOnePerTwentiethOfASecondInOrderAndAFailingOneDoesNotStopTheLoop) {
  MakeAdmob();
  std::vector<std::pair<int, double>> ran;
  for (int i = 0; i < 8; ++i) {
    // Queued just before action 3, so the throwing action sits between actions 2 and 3.
    if (i == 3) admob->EnqueueOnMainThread([] { throw std::runtime_error("queued boom"); });
    admob->EnqueueOnMainThread([&, i] { ran.push_back({i, Time::unscaledTimeAsDouble()}); });
  }
  // 0.6 s in all. Nine turns of at most 0.06 s take 0.54 s, so the whole queue fits.
  Frames(60, 0.01);
  ASSERT_EQ(ran.size(), 8u);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(ran[i].first, i);
  for (size_t i = 1; i < ran.size(); ++i) {
    double gap = ran[i].second - ran[i - 1].second;
    double turns = i == 3 ? 2.0 : 1.0;  // the throwing action took a turn of its own
    EXPECT_GE(gap, 0.05 * turns - 1e-6) << i;
    // A turn falls due after 0.05 s but is noticed only on a frame, so it can be up to one 0.01 s
    // frame late.
    EXPECT_LE(gap, 0.06 * turns + 1e-6) << i;
  }
  bool logged = false;
  // The exception must be reported in the log, not just swallowed by the loop.
  for (auto& l : log.Lines())
    logged |= l.type == LogType::Exception && l.text.find("queued boom") != std::string::npos;
  EXPECT_TRUE(logged);
}

TEST_F(QxAdmobTest, ManyShowBannerCallsInOneFrameReachTheViewOneByOne) {
  MakeAdmob();
  admob->LoadBanner();
  ASSERT_TRUE(Until([&] { return NetworkBanner() && NetworkBanner()->loaded; }, 2.0));
  // Taken after the load has finished, so the calls that created the view are not counted.
  size_t before = net->calls().Calls().size();
  for (int i = 0; i < 5; ++i) {
    admob->ShowBanner();
    admob->HideBanner();
  }
  std::vector<std::string> seen;
  for (int turn = 0; turn < 10; ++turn) {
    // Five frames of 0.0105 s make 0.0525 s, so each pass leaves room for exactly one queued
    // action.
    Frames(5, 0.0105);  // a little more than one turn of the queue
    std::vector<std::string> now;
    auto calls = net->calls().Calls();
    for (size_t i = before; i < calls.size(); ++i) now.push_back(calls[i].method);
    // The count must grow by one per pass. Running the queue in a burst, or merging a show with
    // the hide after it, would break this.
    ASSERT_EQ(now.size(), static_cast<size_t>(turn + 1)) << turn;
    seen = now;
  }
  for (size_t i = 0; i < seen.size(); ++i)
    EXPECT_EQ(seen[i], i % 2 == 0 ? "BannerView.Show" : "BannerView.Hide");
  EXPECT_FALSE(NetworkBanner()->visible);
}

TEST_F(QxAdmobTest, TheShowFailureBackOffDoublesUpToItsCap) {
  struct Case {
    int failures;
    float delay;
  };
  // The delay is two to the power of the failure count, capped at 64: 5 gives 32, 6 gives 64 and 7
  // stays there. The huge counts make sure the power does not overflow before the cap applies.
  for (Case k : {Case{1, 2}, Case{2, 4}, Case{3, 8}, Case{5, 32}, Case{6, 64}, Case{7, 64},
                 Case{40, 64}, Case{1000000, 64}})
    EXPECT_EQ(QxAdmob::AppOpenRetryDelay(k.failures), k.delay) << k.failures;
}

TEST_F(QxAdmobTest,
       AppOpenShowFailuresReloadAfterTwoFourAndEightSecondsAndAnOpeningResetsTheCount) {
  StartMediation();
  // Keeps banner traffic out, so the calls seen below belong to the app-open ad.
  QXRemoteConfig::use_admob_banner = false;
  QXRemoteConfig::use_admob_appOpen = true;
  MakeAdmob();
  admob->Init();
  ASSERT_TRUE(Until([&] { return admob->IsAppOpenAvailable(); }, 2.0));
  EXPECT_TRUE(log.Contains("App open ad loaded with response : "));
  EXPECT_EQ(net->calls().Count("CreateBannerView"), 0);
  net->FailNextShows(3);

  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    // Set by hand before each attempt, so the check below proves that the failure clears it.
    AdConstants::IsAdWasShowing = true;
    admob->ShowAppOpenAd();
    // The rising counter is the sign that the failure has reached the main thread, and the delay
    // is measured from here.
    ASSERT_TRUE(Until([&] { return admob->appOpenRetryCount == n; }, 1.0));
    double failedAt = Time::unscaledTimeAsDouble();
    EXPECT_FALSE(AdConstants::IsAdWasShowing);
    EXPECT_TRUE(log.Contains("  Retrying app open in " + std::to_string(1 << n) + "s..."));
    int loads = net->calls().Count("LoadAppOpenAd");
    ASSERT_TRUE(Until([&] { return net->calls().Count("LoadAppOpenAd") > loads; }, 10.0));
    double wait = Time::unscaledTimeAsDouble() - failedAt;
    // 1 << n gives 2, 4 and 8 s. The margins allow for whole frames and for the queue.
    EXPECT_GE(wait, (1 << n) - 0.02);
    EXPECT_LE(wait, (1 << n) + 0.1);
    // The reloaded ad must be ready before the next round, or the show call would take the path
    // for a missing ad and count no failure.
    ASSERT_TRUE(Until([&] { return admob->IsAppOpenAvailable(); }, 1.0));
  }

  // The three ordered failures are used up, so this show succeeds, and the opening sets the retry
  // count back to zero.
  admob->ShowAppOpenAd();
  ASSERT_TRUE(Until([&] { return log.Contains("App open ad full screen content opened."); }, 1.0));
  EXPECT_TRUE(net->stage().IsShowing());
  EXPECT_EQ(admob->appOpenRetryCount, 0);
  EXPECT_TRUE(log.Contains("Showing app open ad."));
  EXPECT_TRUE(log.Contains("App open ad full screen content opened."));
  int loads = net->calls().Count("LoadAppOpenAd");
  // Closing the ad is what triggers the load of the next one.
  ASSERT_TRUE(net->stage().ForceClose());
  ASSERT_TRUE(Until([&] { return net->calls().Count("LoadAppOpenAd") > loads; }, 1.0));
  EXPECT_TRUE(log.Contains("App open ad full screen content closed."));
  EXPECT_FALSE(log.Contains(kNetworkAppOpen));
}

TEST_F(QxAdmobTest, ShowingWithoutAnAdLoadsOneAndAFailedLoadIsOnlyLogged) {
  MakeAdmob();
  net->FailNextLoads(NetworkAdFormat::AppOpen, 1, NetworkErrorCode::NoFill, 0.2);
  admob->ShowAppOpenAd();
  Seconds(1.0);
  EXPECT_TRUE(log.Contains("App open ad is not ready yet."));
  EXPECT_EQ(net->calls().Count("LoadAppOpenAd"), 1);
  bool error = false;
  for (auto& l : log.Lines())
    error |= l.type == LogType::Error &&
             l.text.starts_with("app open ad failed to load an ad with error : ");
  EXPECT_TRUE(error);
  // Well beyond the 2 s that the first retry after a failed show would take, so a retry of the
  // load would be visible.
  Seconds(10.0);
  EXPECT_EQ(net->calls().Count("LoadAppOpenAd"), 1) << "no retry after a failed load";
  EXPECT_FALSE(admob->appOpenAd);
}

TEST_F(QxAdmobTest,
       TheSimpleBannerControllerStaysInertUntilStartedAndThenShowsAfterNineGameSeconds) {
  auto* simple =
      Build([] { return GameObject::Create("Banner")->AddComponent<BannerAdController>(); });
  EXPECT_EQ(BannerAdController::Instance(), simple);
  // Longer than the nine-second delay, so the silence shows that nothing starts by itself.
  Seconds(15.0);
  EXPECT_TRUE(net->calls().Calls().empty());

  CountryCheck::CountryChecker::russiaCountry = true;
  // With the country flag set, this call must not reach the network at all.
  simple->InitializeAdMob();
  Seconds(2.0);
  EXPECT_TRUE(net->calls().Calls().empty());
  // The flag is static, and it also has to be off again for the second call to get through.
  CountryCheck::CountryChecker::russiaCountry = false;

  simple->adUnitId = kNetworkBanner;
  simple->InitializeAdMob();
  ASSERT_TRUE(Until([&] { return log.Contains("AdMob initialized."); }, 2.0));
  // Still short of nine seconds after the start, so no view may exist. The view then comes about
  // 0.5 s later and needs 0.5 s to load, which fits the 2 s allowed next.
  Seconds(8.5);
  EXPECT_EQ(net->calls().Count("CreateBannerView"), 0);
  ASSERT_TRUE(Until([&] { return log.Contains("Banner loaded."); }, 2.0));
  auto b = NetworkBanner();
  ASSERT_TRUE(b);
  EXPECT_EQ(b->size.kind, AdSize::Kind::AnchoredAdaptive);
  simple->HideBanner();
  // Checked without stepping a frame: this controller hides its view directly, whereas QxAdmob
  // puts the call in its queue.
  EXPECT_FALSE(NetworkBanner()->visible);
  simple->DestroyBanner();
  EXPECT_TRUE(net->Banners().empty());
}

// Hands every ad object it is given back to the test.
class RecordingAttribution : public IAttributionSdk, public IAttributionClient {
 public:
  // The object is both the SDK and its client, so returning itself collects everything in one
  // place.
  IAttributionClient& GetInstance(const std::string& key) override {
    keys.push_back(key);
    return *this;
  }
  void SetAppStoreType(AppStoreType s) override { store = s; }
  void Connect() override { ++connects; }
  bool IsConnected() const override { return connects > 0; }
  void SubscribeMediationImpressions() override { ++mediation; }
  void SubscribeNetworkAdView(const std::shared_ptr<INetworkBannerView>& view,
                              const std::string& id, NetworkAdObjectKind kind) override {
    // Stores a bare pointer for comparing identity only. It keeps nothing alive and must not be
    // dereferenced later.
    views.push_back({view.get(), id, kind});
  }
  void SubscribeNetworkFullScreenAd(const std::shared_ptr<INetworkFullScreenAd>& ad,
                                    const std::string& id, NetworkAdObjectKind kind) override {
    ads.push_back({ad.get(), id, kind});
  }
  template <typename T>
  struct Seen {
    T* object;
    std::string id;
    NetworkAdObjectKind kind;
  };
  std::vector<std::string> keys;
  AppStoreType store = AppStoreType::Unspecified;
  int connects = 0, mediation = 0;
  std::vector<Seen<INetworkBannerView>> views;
  std::vector<Seen<INetworkFullScreenAd>> ads;
};

TEST_F(QxAdmobTest, AttributionConnectsWithTheKeyAndReceivesTheSameAdObjects) {
  auto rec = std::make_shared<RecordingAttribution>();
  // The second argument is the pointer that is exposed, while ownership is shared with rec, so the
  // test can go on reading the recorder after installing it.
  AdSdks::InstallAttribution(std::shared_ptr<IAttributionSdk>(rec, rec.get()));
  auto* tenjin =
      Build([] { return GameObject::Create("Tenjin")->AddComponent<TenjinSdkInitializer>(); });
  // Forwarding before the start does nothing.
  tenjin->AdmobBannerSubscription(nullptr, "x");
  EXPECT_TRUE(rec->views.empty());
  // The component connects on its first frame, not when it is built.
  Frames(1);
  EXPECT_EQ(TenjinSdkInitializer::initializer.get(), tenjin);
  ASSERT_FALSE(rec->keys.empty());
  EXPECT_EQ(rec->keys.front(), kTenjinKey);
  EXPECT_EQ(rec->store, AppStoreType::GooglePlay);
  EXPECT_EQ(rec->connects, 1);
  EXPECT_EQ(rec->mediation, 1);

  QXRemoteConfig::use_admob_appOpen = true;
  MakeAdmob();
  admob->Init();
  // Waits for both ads, because each is forwarded on its own path.
  ASSERT_TRUE(Until(
      [&] { return admob->IsAppOpenAvailable() && NetworkBanner() && NetworkBanner()->loaded; },
      3.0));
  ASSERT_EQ(rec->views.size(), 1u);
  // Comparing addresses proves that the very object held by the wrapper was forwarded, not a copy
  // or another view.
  EXPECT_EQ(rec->views[0].object, admob->bannerView.get());
  EXPECT_EQ(rec->views[0].id, kNetworkBanner);
  EXPECT_EQ(rec->views[0].kind, NetworkAdObjectKind::Banner);
  ASSERT_EQ(rec->ads.size(), 1u);
  EXPECT_EQ(rec->ads[0].object, admob->appOpenAd.get());
  EXPECT_EQ(rec->ads[0].id, kNetworkAppOpen);
  EXPECT_EQ(rec->ads[0].kind, NetworkAdObjectKind::AppOpen);

  // Every new banner view is forwarded again.
  admob->LoadBanner();
  Frames(6);
  // Loading again replaces the view, so a subscription made for the old one would not cover the
  // new one.
  ASSERT_EQ(rec->views.size(), 2u);
  EXPECT_EQ(rec->views[1].object, admob->bannerView.get());

  // The forwarding operations without a caller in the game pass their objects on unchanged.
  struct Case {
    // A pointer to a member function lets one loop run four methods that share a signature.
    void (TenjinSdkInitializer::*op)(const TenjinSdkInitializer::FullScreen&, const std::string&);
    NetworkAdObjectKind kind;
  };
  // One app-open ad serves all four cases, because the reported kind must come from the method
  // called and not from the ad.
  auto ad = admob->appOpenAd;
  for (Case k :
       {Case{&TenjinSdkInitializer::AdmobInterstitialStaticSubscription,
             NetworkAdObjectKind::InterstitialStatic},
        Case{&TenjinSdkInitializer::AdmobInterstitialVideoSubscription,
             NetworkAdObjectKind::InterstitialVideo},
        Case{&TenjinSdkInitializer::AdmobRewardedSubscription, NetworkAdObjectKind::Rewarded},
        Case{&TenjinSdkInitializer::AdmobRewardedInterstitialSubscription,
             NetworkAdObjectKind::RewardedInterstitial}}) {
    (tenjin->*k.op)(ad, "unit-x");
    EXPECT_EQ(rec->ads.back().object, ad.get());
    EXPECT_EQ(rec->ads.back().id, "unit-x");
    EXPECT_EQ(rec->ads.back().kind, k.kind);
  }
  // Takes a banner view instead of a full-screen ad, so it does not fit the table above and is
  // checked separately.
  tenjin->AdmobMRecSubscription(admob->bannerView, "unit-m");
  EXPECT_EQ(rec->views.back().object, admob->bannerView.get());
  EXPECT_EQ(rec->views.back().kind, NetworkAdObjectKind::MRec);
  EXPECT_FALSE(log.Contains(kTenjinKey));
}

}  // namespace
}  // namespace cs
