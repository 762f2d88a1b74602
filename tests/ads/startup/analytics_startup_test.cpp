/*
 * Runs the analytics manager, with the ads start-up and the remote settings around it, on
 * simulated SDKs and a stepped clock. SetUp installs the mediation and engine analytics SDKs; a
 * test then calls MakeServices with its own settings and, where it needs the whole start-up
 * object, Make. It pumps the engine until a flag, a value or a listener shows how far the start
 * has come, then reads the log, the events the SDKs recorded and the static settings. Those
 * statics outlive an engine, so Reset runs before and after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/ad_constants.h"
#include "ads/ad_controller.h"
#include "ads/ads_ids.h"
#include "ads/ads_manager.h"
#include "ads/ads_startup.h"
#include "ads/device_settings_manager.h"
#include "ads/qx_admob.h"
#include "ads/remote_config.h"
#include "platform/core/prefs_store.h"
#include "platform/core/time.h"
#include "platform/sdk/ads/ad_sdks.h"
#include "platform/sdk/ads/simulated_ad_mediation_sdk.h"
#include "platform/sdk/services/service_sdks.h"
#include "platform/sdk/services/services_fixture.h"
#include "services/native_popups.h"
#include "services/qx_analysis_manager.h"

namespace cs {
namespace {

constexpr const char* kInterUnit = "0123456789abcdef";
constexpr const char* kRewardedUnit = "fedcba9876543210";

// Records when the analytics manager starts the second network.
class RecordingAdmob : public QxAdmob {
 public:
  // Replaces the real start of the network with a time stamp. Unscaled time is used because the
  // start is also tested with the game paused.
  void Init() override { initAt = Time::unscaledTimeAsDouble(); }
  // Empty until Init has run, which tells "never started" from a start at time zero.
  std::optional<double> initAt;
};

class QXAnalysisManagerTest : public test::ServicesFixture {
 protected:
  void SetUp() override {
    ServicesFixture::SetUp();
    Reset();
    // Has to follow Reset, which empties the ids.
    AdsIds::Set({kInterUnit, kRewardedUnit, "", "", "", "", ""});
    AdSimProfile p;
    // Equal bounds fix the latency, and the zero error rate below removes random failures, so the
    // tests can count on exact times.
    p.initLatencyMin = p.initLatencyMax = 0.5;
    p.interstitial = {1.0, 1.0, 1.0, 0.012};
    p.rewarded = {1.0, 1.0, 1.0, 0.02};
    p.errorRate = 0.0;
    p.displayLatency = 0.2;
    mediation = SimulatedAdMediationSdk::Create(p);
    AdSdks::InstallMediation(mediation);
    engineAnalytics = std::make_shared<SimulatedEngineAnalytics>();
    ServiceSdks::InstallEngineAnalytics(engineAnalytics);
  }
  void TearDown() override {
    AdSdks::Reset();
    ServiceSdks::Reset();
    services.reset();
    mediation.reset();
    ServicesFixture::TearDown();
    // Runs after the engine is down, so the static pointers to its objects are cleared once
    // nothing uses them any more.
    Reset();
  }
  static void Reset() {
    AdController::ResetStatics();
    AdConstants::ResetToDefaults();
    QXRemoteConfig::ResetToDefaults();
    QXAnalysisManager::Instance = nullptr;
    QxAdmob::Instance = nullptr;
    NativePopups::ClearRequests();
    AdsIds::Set({});
  }

  void MakeServices(ServicesSdkSettings s) {
    // The fixture keeps a shared pointer to the installed SDK, through which tests serve
    // documents, deliver messages and read events.
    services = std::make_shared<SimulatedServicesSdk>(std::move(s), nullptr, nullptr, nullptr);
    ServiceSdks::InstallServices(services);
  }
  static ServicesSdkSettings Quick() {
    ServicesSdkSettings s;
    // Dependency check and fetch take 0.4 s together, well inside the one second the ads wait, so
    // the remote values can arrive first.
    s.dependencyCheckSeconds = 0.2;
    s.fetchLatencySeconds = 0.2;
    return s;
  }

  // The start-up object: controller, second network, analytics manager.
  void Make(QXAnalysisManager::AnalyticsType type = QXAnalysisManager::AnalyticsType::FIREBASE) {
    Build([&] {
      auto* go = GameObject::Create("AdController");
      controller = go->AddComponent<AdController>();
      admob = go->AddComponent<RecordingAdmob>();
      manager = go->AddComponent<QXAnalysisManager>();
      go->AddComponent<AdsStartup>()->adController = controller;
      // The type and the listeners are set while the object is being built, so no event of the
      // start can be missed.
      manager->analyticsType = type;
      manager->OnFirebaseInitialized.AddListener(
          [this] { order.push_back("firebase initialized"); });
      manager->OnRemoteConfigInitialized.AddListener([this] { order.push_back("remote config"); });
      return go;
    });
    Log::SetFilter(LogType::Log);
  }

  // Index of the first captured line containing `text`, or -1.
  int LineOf(const std::string& text) {
    auto lines = log.Lines();
    // Stops at the first match, so indices of different lines can be compared to prove the order
    // in which they were logged.
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].text.find(text) != std::string::npos) return static_cast<int>(i);
    return -1;
  }

  // Fetches and activates `document` straight through the SDK.
  void ActivateRemote(const std::string& document) {
    services->ServeRemoteDocument(document);
    // Set by the callbacks while PumpUntil steps the engine. Activation begins only after the
    // fetch has ended, as it puts the fetched document into use. A failed ASSERT leaves this
    // helper, not the calling test.
    bool fetched = false, activated = false;
    services->FetchAsync(0, [&](const TaskResult&) { fetched = true; });
    ASSERT_TRUE(PumpUntil([&] { return fetched; }));
    services->ActivateAsync([&](bool) { activated = true; });
    ASSERT_TRUE(PumpUntil([&] { return activated; }));
  }

  std::shared_ptr<SimulatedAdMediationSdk> mediation;
  std::shared_ptr<SimulatedServicesSdk> services;
  std::shared_ptr<SimulatedEngineAnalytics> engineAnalytics;
  AdController* controller = nullptr;
  RecordingAdmob* admob = nullptr;
  QXAnalysisManager* manager = nullptr;
  std::vector<std::string> order;
};

// The ads start 1 s of real time after the manager starts, even with the game paused, whatever
// the services SDK does; the services start in parallel and the remote values follow them.
TEST_F(QXAnalysisManagerTest, StartsTheAdsAndTheServicesInOrderThenAppliesTheRemoteValues) {
  MakeServices(Quick());
  services->ServeRemoteDocument(R"({"Inter_timer_ad": 20, "deviceIds": ["x", "y"]})");
  Make();
  // With the scale at zero scaled time stands still, so whatever proceeds from here runs on real
  // time.
  Time::SetTimeScale(0.0f);
  const double start = Time::unscaledTimeAsDouble();
  Step();
  ASSERT_TRUE(admob->initAt.has_value());
  // The second network starts with the manager, without the one second delay of the mediation SDK.
  EXPECT_NEAR(*admob->initAt, start, 0.05);
  EXPECT_TRUE(log.Contains("Checking Dependencies"));
  ConsentMap consent = services->consent();
  EXPECT_EQ(consent.size(), 4u);
  for (auto& [kind, status] : consent) EXPECT_EQ(status, ConsentStatus::Granted);

  // The compiled default is 60, so reading 20 means the remote document has been fetched,
  // activated and applied.
  ASSERT_TRUE(PumpUntil([&] { return QXRemoteConfig::Inter_timer_ad == 20; }));
  EXPECT_EQ(mediation->calls().Count("InitializeSdk"), 0) << "the remote values came first here";
  EXPECT_TRUE(manager->sendAnalytics);
  EXPECT_EQ(services->crashCollectionEnabled(), std::optional<bool>(true));
  EXPECT_EQ(QXRemoteConfig::deviceIds, (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(order, (std::vector<std::string>{"firebase initialized", "remote config"}));
  int ready = LineOf("=================> Firebase Initialized Successfully =================>");
  int fetch = LineOf("FetchFireBase Start");
  int done = LineOf("Fetch completed successfully!");
  int loaded = LineOf("Remote data loaded and ready (last fetch time ");
  int custom = LineOf("<color=Green><b>Custom Firebase Fetched</b></color>");
  // LineOf gives -1 for a missing line, which would pass a "less than" check. With `ready` known
  // to be at least 0, the rising chain also proves that the other four lines exist.
  EXPECT_GE(ready, 0);
  EXPECT_LT(ready, fetch);
  EXPECT_LT(fetch, done);
  EXPECT_LT(done, loaded);
  EXPECT_LT(loaded, custom);

  while (Time::unscaledTimeAsDouble() < start + 0.95) Step();
  // The wait above goes by absolute time because PumpUntil has already used an unknown part of the
  // second. The count is still zero at 0.95 s, and the 0.1 s step crosses the mark.
  EXPECT_EQ(mediation->calls().Count("InitializeSdk"), 0);
  StepSeconds(0.1);
  EXPECT_EQ(mediation->calls().Count("InitializeSdk"), 1) << "StartAdController 1 s after start";
  // The time scale is static, so the pause is undone before the test ends.
  Time::SetTimeScale(1.0f);
}

TEST_F(QXAnalysisManagerTest, UnavailableServicesSendNothingButTheFetchIsStillTried) {
  ServicesSdkSettings s = Quick();
  s.dependencyStatus = DependencyStatus::UnavailableMissing;
  MakeServices(s);
  services->ServeRemoteDocument(R"({"Inter_timer_ad": 30})");
  Make();
  // Waits for two listener calls: the start still runs to its end when the dependency check fails,
  // and the value of 30 below comes from that fetch.
  ASSERT_TRUE(PumpUntil([&] { return order.size() == 2; }));
  EXPECT_FALSE(manager->sendAnalytics);
  EXPECT_TRUE(log.Contains("=================> Firebase Initialization Failed =================>"));
  EXPECT_TRUE(log.Contains("FetchFireBase Start"));
  EXPECT_EQ(QXRemoteConfig::Inter_timer_ad, 30);

  Log::SetFilter(LogType::Log);
  // Emptied first, so the log can show that the three calls leave no line at all while
  // sendAnalytics is false.
  log.Clear();
  manager->CustomEvent("Play_btn");
  manager->AdAnalysis(AdController::AnalyticsName(AdController::AdType::INTERSTITIAL));
  manager->PaidAdAnalytics("Interstitial", MediationAdInfo{});
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_TRUE(services->loggedEvents().empty());
}

TEST_F(QXAnalysisManagerTest, AThrottledFetchKeepsTheDefaultsAndSaysUntilWhen) {
  ServicesSdkSettings s = Quick();
  s.throttleLimit = 1;
  MakeServices(s);
  ActivateRemote(R"({"Inter_timer_ad": 5})");  // this launch's one allowed fetch, used up
  // The second document is served but never fetched, since the limit of one was used above.
  services->ServeRemoteDocument(R"({"Inter_timer_ad": 25})");
  Make();
  ASSERT_TRUE(PumpUntil([&] { return order.size() == 2; }));
  // Neither 25 nor the 5 that ActivateRemote made active: after a throttled fetch the manager
  // leaves the settings at their compiled 60.
  EXPECT_EQ(QXRemoteConfig::Inter_timer_ad, 60);
  int red = LineOf("<color=Red><b>Firebase Local Json Activated</b></color>");
  int until = LineOf("Fetch throttled until ");
  // Guards the comparison below, which a missing first line at -1 would otherwise pass.
  EXPECT_GE(red, 0);
  EXPECT_LT(red, until);
  EXPECT_EQ(order.back(), "remote config");
  EXPECT_TRUE(log.Contains("Fetch encountered an error."));
}

TEST_F(QXAnalysisManagerTest, OfflineTheFetchFailsAndTheCompiledDefaultsStay) {
  MakeServices(Quick());  // no remote source: the device is offline for the service
  Make();
  // Both listeners are called even though the fetch fails, so code waiting for the remote settings
  // is not left hanging.
  ASSERT_TRUE(PumpUntil([&] { return order.size() == 2; }));
  EXPECT_TRUE(log.Contains("Fetch failed for unknown reason"));
  EXPECT_EQ(QXRemoteConfig::Inter_timer_ad, 60);
  EXPECT_TRUE(QXRemoteConfig::show_vehicle_slct_scrns);
}

TEST_F(QXAnalysisManagerTest, FetchValueReadsEachTypeTheWayTheDefaultAsks) {
  // No manager is built: FetchValue is static and reads whatever the installed services SDK has
  // active.
  MakeServices(Quick());
  ActivateRemote(R"({"Inter_timer_ad": 45.9, "negative": -3.7, "huge": 1e12, "flag": "true",
                     "word": "hello", "deviceIds": ["5d41c8a9", "another"], "badList": "[oops",
                     "numberText": "abc"})");
  struct IntCase {
    const char* key;
    int fallback, expected;
    const char* line;
  };
  // Numbers are cut toward zero, so 45.9 gives 45 and -3.7 gives -3, where rounding down would
  // give -4. 1e12 does not fit and becomes the largest int. A key that exists with unreadable text
  // gives 0, not the fallback 7; only a missing key returns the fallback.
  for (IntCase k : {IntCase{"Inter_timer_ad", 60, 45,
                            "Remote Config key 'Inter_timer_ad' found its value'45.9'."},
                    IntCase{"negative", 0, -3, "found its value'-3.7'."},
                    IntCase{"huge", 0, std::numeric_limits<int>::max(), "out of the integer range"},
                    IntCase{"numberText", 7, 0, "found its value'0'."},
                    IntCase{"missing", 7, 7, "Remote Config key 'missing' not found."}}) {
    SCOPED_TRACE(k.key);
    log.Clear();
    EXPECT_EQ(QXAnalysisManager::FetchValue(k.key, k.fallback), k.expected);
    EXPECT_TRUE(log.Contains(k.line));
  }
  // Floating defaults get whole numbers as well: the document holds 45.9, yet the result is 45.0.
  EXPECT_FLOAT_EQ(QXAnalysisManager::FetchValue("Inter_timer_ad", 1.5f), 45.0f);
  EXPECT_DOUBLE_EQ(QXAnalysisManager::FetchValue("negative", 0.0), -3.0);

  log.Clear();
  // The text "true" is accepted as a boolean, and the log writes it back as 'True'.
  EXPECT_TRUE(QXAnalysisManager::FetchValue("flag", false));
  EXPECT_TRUE(log.Contains("Remote Config key 'flag' found its value'True'."));
  // The fallback is true, so the false can only come from the stored text.
  EXPECT_FALSE(QXAnalysisManager::FetchValue("word", true))
      << "a text that is no boolean reads false";
  EXPECT_EQ(QXAnalysisManager::FetchValue("word", std::string("x")), "hello");
  // A string literal as default has to be read as text and not turn into a boolean, which a
  // pointer converts to easily.
  EXPECT_EQ(QXAnalysisManager::FetchValue("word", "literal default"), "hello");
  EXPECT_TRUE(log.Contains("Remote Config key 'word' found its value'hello'."));

  std::vector<std::string> ids =
      QXAnalysisManager::FetchValue("deviceIds", std::vector<std::string>{"old"});
  EXPECT_EQ(ids, (std::vector<std::string>{"5d41c8a9", "another"}));
  log.Clear();
  // A list that cannot be parsed returns the caller's default whole, with no partial result.
  EXPECT_EQ(QXAnalysisManager::FetchValue("badList", std::vector<std::string>{"old"}),
            std::vector<std::string>{"old"});
  EXPECT_TRUE(log.Contains("is not a JSON array of texts"));

  log.Clear();
  // Unsupported types never look at the stored value: the unsigned default 9 comes back although
  // the key holds 45.9, and a null text pointer gives an empty text. Both calls log the same line.
  EXPECT_EQ(QXAnalysisManager::FetchValue("Inter_timer_ad", 9u), 9u);
  EXPECT_EQ(QXAnalysisManager::FetchValue("word", static_cast<const char*>(nullptr)), "");
  EXPECT_EQ(log.Count("Unsupported type requested for Remote Config value."), 2);
}

TEST_F(QXAnalysisManagerTest, RemoteSettingsFetchWithAMissingKeyKeepsTheCompiledDefault) {
  MakeServices(Quick());
  ActivateRemote(R"({"Inter_timer_ad": 45.9, "Imm_All": false, "deviceIds": "not a list"})");
  // Every setting is handled by itself, so one bad or missing key does not stop the others: the
  // timer and Imm_All take their remote values, Rate_us_popup has no key and keeps 60, and the
  // text given for deviceIds leaves the list at its empty default.
  QXRemoteConfig::FetchRemoteVariables();
  EXPECT_EQ(QXRemoteConfig::Inter_timer_ad, 45);
  EXPECT_FALSE(QXRemoteConfig::Imm_All);
  EXPECT_EQ(QXRemoteConfig::Rate_us_popup, 60);
  EXPECT_TRUE(QXRemoteConfig::deviceIds.empty());
}

// A remote number the game cannot live with falls back to its compiled default with a warning;
// the floor itself and values above it are taken as they come.
TEST_F(QXAnalysisManagerTest, RemoteNumbersOutOfTheirRangeFallBackToTheCompiledDefault) {
  MakeServices(Quick());
  struct Case {
    const char* document;
    int interTimer;
    int health;
    bool warned;
  };
  // The floor of the timer is 10, which is accepted, while 1, 0 and -5 go back to 60. They are
  // replaced by the default, not raised to the floor. The last row shows that the numbers are
  // checked one by one: 25 stays although the health of -1 returns to 400.
  const Case cases[] = {
      {R"({"Inter_timer_ad": 1})", 60, 400, true},
      {R"({"Inter_timer_ad": 0})", 60, 400, true},
      {R"({"Inter_timer_ad": -5})", 60, 400, true},
      {R"({"Inter_timer_ad": 10, "character_health_max": 900})", 10, 900, false},
      {R"({"Inter_timer_ad": 25, "character_health_max": -1})", 25, 400, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document);
    // Without this a value left by the row before could pass for the fallback.
    QXRemoteConfig::ResetToDefaults();
    ActivateRemote(c.document);
    // Cleared after the activation, so the warning looked for can only come from
    // FetchRemoteVariables.
    log.Clear();
    QXRemoteConfig::FetchRemoteVariables();
    EXPECT_EQ(QXRemoteConfig::Inter_timer_ad, c.interTimer);
    EXPECT_EQ(QXRemoteConfig::character_health_max, c.health);
    EXPECT_EQ(log.Contains("is outside"), c.warned);
  }
}

// Which back end receives the ad-show and the revenue events.
TEST_F(QXAnalysisManagerTest, AnalyticsTypeChoosesTheBackEndOfShowsAndRevenue) {
  using Type = QXAnalysisManager::AnalyticsType;
  MakeServices(Quick());
  MediationAdInfo info;
  info.adUnitIdentifier = kInterUnit;
  info.adFormat = "INTER";
  info.networkName = "Google AdMob";
  info.revenue = 0.0125;
  // The revenue goes to the services for FIREBASE and the shows go to the engine for ENGINE. NONE
  // logs that nothing was sent, while FACEBOOK sends nothing to these two back ends and logs no
  // such line.
  struct Case {
    Type type;
    bool serviceRevenue, engineShow;
    int noAnalyticsLines;
  };
  for (Case k : {Case{Type::FIREBASE, true, false, 0}, Case{Type::ENGINE, false, true, 0},
                 Case{Type::NONE, false, false, 3}, Case{Type::FACEBOOK, false, false, 0}}) {
    SCOPED_TRACE(static_cast<int>(k.type));
    // Both SDKs keep their events over the rows, so only the growth since here belongs to this
    // row.
    auto servicesBefore = services->loggedEvents().size();
    auto engineBefore = engineAnalytics->recordedEvents().size();
    // The first row builds the object and later rows only switch its type, as a second manager
    // would be destroyed.
    if (!manager) {
      Make(k.type);
    } else {
      manager->analyticsType = k.type;
    }
    Log::SetFilter(LogType::Log);
    // Opens the gate by hand instead of waiting for the dependency check to do it.
    manager->sendAnalytics = true;
    log.Clear();
    // Three shows and one revenue report do not give one entry per call: ENGINE ends with two
    // events and NONE with three lines.
    manager->AdAnalysis(AdController::AnalyticsName(AdController::AdType::INTERSTITIAL));
    manager->AdAnalysis(AdController::AnalyticsName(AdController::BannerAdTypes::IDLE_NATIVE));
    manager->AdAnalysis(AdController::AnalyticsName(AdController::BannerAdTypes::NATIVE));
    manager->PaidAdAnalytics("Interstitial", info);

    auto servicesEvents = services->loggedEvents();
    auto engineEvents = engineAnalytics->recordedEvents();
    // Fatal, because the blocks below take events from the back of these lists and would otherwise
    // read an older row or an empty list.
    ASSERT_EQ(servicesEvents.size() - servicesBefore, k.serviceRevenue ? 1u : 0u);
    ASSERT_EQ(engineEvents.size() - engineBefore, k.engineShow ? 2u : 0u);
    EXPECT_EQ(log.Count("No analytics sent"), k.noAnalyticsLines);
    if (k.serviceRevenue) {
      const AnalyticsEvent& e = servicesEvents.back();
      EXPECT_EQ(e.name, "ad_impression");
      std::vector<std::string> names;
      for (auto& p : e.parameters) names.push_back(p.name);
      // The order counts too, as the checks below pick the parameters by index.
      EXPECT_EQ(names, (std::vector<std::string>{"ad_platform", "ad_source", "ad_unit_name",
                                                 "ad_format", "value", "currency"}));
      EXPECT_EQ(ToText(e.parameters[0].value), "AppLovin");
      EXPECT_EQ(ToText(e.parameters[1].value), "Google AdMob");
      EXPECT_EQ(ToText(e.parameters[2].value), kInterUnit);
      // The revenue must travel as a number; std::get throws if the parameter holds a text.
      EXPECT_EQ(std::get<double>(e.parameters[4].value), 0.0125);
      EXPECT_EQ(ToText(e.parameters[5].value), "USD");
      // The event carries the full ad unit, but the log shows just its last four characters:
      // "0123456789abcdef" becomes "****cdef".
      EXPECT_TRUE(
          log.Contains("ad_impression [ad_platform: AppLovin, ad_source: Google AdMob, "
                       "ad_unit_name: ****cdef, ad_format: INTER"));
      EXPECT_FALSE(log.Contains(kInterUnit)) << "ad units stay out of the log";
    }
    if (k.engineShow) {
      EXPECT_EQ(engineEvents[engineEvents.size() - 2].name, "Ads_Analysis");
      ASSERT_EQ(engineEvents.back().parameters.size(), 1u);
      // The application version is the name of the parameter, and the kind of ad is its value.
      EXPECT_EQ(engineEvents[engineEvents.size() - 2].parameters[0].name,
                QXAnalysisManager::applicationVersion);
      EXPECT_EQ(ToText(engineEvents[engineEvents.size() - 2].parameters[0].value),
                "ad_interstitial");
      EXPECT_EQ(ToText(engineEvents.back().parameters[0].value), "ad_native");
    }
  }
}

TEST_F(QXAnalysisManagerTest, NamedEventsGoToTheServicesOnceTheyAreReady) {
  MakeServices(Quick());
  Make();
  // Sent before the services are ready, so it is dropped without a line.
  manager->CustomEvent("Too_early");
  EXPECT_FALSE(log.Contains("QX_Firebase_Too_early"));
  ASSERT_TRUE(PumpUntil([&] { return manager->sendAnalytics; }));
  Log::SetFilter(LogType::Log);
  // Spaces are removed to form the event name, "Play btn clk" becoming "Playbtnclk". The
  // QX_Firebase_ prefix appears in the log but not in the event sent.
  AdsManager::SendFirebaseEevents("Play btn clk");
  EXPECT_TRUE(log.Contains("QX_Firebase_Playbtnclk"));
  auto events = services->loggedEvents();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().name, "Playbtnclk");

  services->ThrowOnNextLogEvent("the SDK fell over");
  // An exception from the SDK must end in the log and not reach the game code that reported the
  // event.
  EXPECT_NO_THROW(manager->CustomEvent("Next"));
  EXPECT_TRUE(log.Contains("the SDK fell over"));
}

TEST_F(QXAnalysisManagerTest, MessagingIsLoggedWithoutTheToken) {
  ServicesSdkSettings s = Quick();
  // A text that occurs nowhere else, so finding it in the log could only mean that the token was
  // printed.
  s.messagingToken = "secret-registration-token";
  MakeServices(s);
  Make();
  ASSERT_TRUE(PumpUntil([&] { return manager->sendAnalytics; }));
  Log::SetFilter(LogType::Log);
  MessagingMessage m;
  // The message carries both a notification and data, so both branches of the logging are covered.
  m.notification = MessagingNotification{"Sale", "Everything half price"};
  m.data = {{"campaign", "spring"}};
  services->DeliverMessage(m);
  // Delivery needs engine steps. The pump ends at the data line, so title and body have to be
  // logged by then as well.
  ASSERT_TRUE(PumpUntil([&] { return log.Contains("campaign: spring"); }));
  EXPECT_TRUE(log.Contains("Received a new message"));
  EXPECT_TRUE(log.Contains("Title: Sale"));
  EXPECT_TRUE(log.Contains("Body: Everything half price"));
  EXPECT_TRUE(log.Contains("Message data:"));
  EXPECT_FALSE(log.Contains("secret-registration-token"));
}

TEST_F(QXAnalysisManagerTest, DeviceSettingsDescriptorsCarryTheSceneRecordsAsJson) {
  MakeServices(Quick());
  DeviceSettingsManager* device = nullptr;
  // Builds its own object instead of calling Make, because the device settings component has to
  // sit beside the manager, with its scene record linked before the first step.
  Build([&] {
    auto* go = GameObject::Create("AdController");
    auto* settings = go->AddComponent<AdsSettings>();
    settings->deviceSettings.allDevicesSettings.banner = true;
    device = go->AddComponent<DeviceSettingsManager>();
    device->_adsSettings = settings;
    manager = go->AddComponent<QXAnalysisManager>();
    go->AddComponent<AdsStartup>();
    return go;
  });
  Log::SetFilter(LogType::Log);
  Step();
  // The descriptors are created during the step above; the checks are fatal because both are
  // dereferenced next.
  ASSERT_TRUE(manager->remote_adsSettings);
  ASSERT_TRUE(manager->remote_LowEndDevices);
  EXPECT_EQ(manager->remote_adsSettings->name, "Device_Settings");
  EXPECT_EQ(manager->remote_adsSettings->type,
            QXAnalysisManager::FirebaseRemoteData::DataType::JSON);
  // rfind with position 0 matches only at the very start, which makes this a prefix test. The
  // local platform is written as the number 0, not as a name.
  EXPECT_EQ(manager->remote_adsSettings->DefaultValue_Json.rfind(R"({"platform":0,)", 0), 0u);
  EXPECT_EQ(manager->remote_LowEndDevices->DefaultValue_Json, R"({"Devices":[]})");
  EXPECT_TRUE(log.Contains("Defaul Device Json Settings {\"platform\":0"));
  EXPECT_TRUE(log.Contains("Defaul Low End Json Settings {\"Devices\":[]}"));

  QXAnalysisManager::FirebaseRemoteData remote;
  remote.DefaultValue_Json = R"({"platform":"Android"})";
  // Stands in for a finished fetch: the listener on the descriptor must pass the received text on
  // to the device settings component unchanged.
  manager->remote_adsSettings->onFetched.Invoke(remote);
  EXPECT_EQ(device->deviceSettingsJson, R"({"platform":"Android"})");
  EXPECT_TRUE(log.Contains(
      "<color=Green><b>Android Ads Settings Fetched Sucessfully Data: {\"platform\":\"Android\"}"));
}

TEST_F(QXAnalysisManagerTest, ASecondManagerDestroysItsObject) {
  MakeServices(Quick());
  Make();
  // A Ref turns false when its object is destroyed, which a raw pointer could not show.
  Ref<GameObject> second(Build([] {
    auto* go = GameObject::Create("Second");
    go->AddComponent<QXAnalysisManager>();
    return go;
  }));
  Step();
  EXPECT_FALSE(second);
  // The first manager keeps the slot; the later one gives way, and its whole object goes with it.
  EXPECT_EQ(QXAnalysisManager::Instance.get(), manager);
  QXAnalysisManager::Instance = nullptr;
  log.Clear();
  // With the slot empty the accessor returns null and logs it, so callers have to check the
  // result.
  EXPECT_EQ(QXAnalysisManager::instance(), nullptr);
  EXPECT_TRUE(log.Contains("QXAnalysisManager instance is null."));
}

// The controller reports shows and revenue to the manager, which sends them by type.
TEST_F(QXAnalysisManagerTest, ControllerRevenueReachesTheServicesAsAnImpression) {
  MakeServices(Quick());
  Make();
  ASSERT_TRUE(PumpUntil([&] { return manager->sendAnalytics; }));
  // Covers the one second before the ads start and the 0.5 s SDK initialisation, with the rest
  // left for loading the ad.
  StepSeconds(3.0);
  ASSERT_TRUE(controller->IsInterstitialAdAvailable());
  controller->ShowAd(AdController::AdType::INTERSTITIAL, "GamePlay_Timer_AD", nullptr);
  // Longer than the 0.2 s display latency from SetUp, so the ad has been shown and its revenue
  // reported.
  StepSeconds(0.5);
  auto events = services->loggedEvents();
  // Searched by name, since the position of the impression among the other events is not fixed.
  auto it = std::find_if(events.begin(), events.end(),
                         [](const AnalyticsEvent& e) { return e.name == "ad_impression"; });
  ASSERT_NE(it, events.end());
  // Index 3 is ad_format in the parameter order that the back end test above pins down.
  EXPECT_EQ(ToText(it->parameters[3].value), "INTER");
}

}  // namespace
}  // namespace cs
