// The start-up country lookup and the notification-permission request.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ads/ad_constants.h"
#include "ads/ads_startup.h"
#include "platform/core/game_object.h"
#include "platform/core/prefs_store.h"
#include "platform/sdk/config.h"
#include "platform/sdk/services/curl_http_client.h"
#include "platform/sdk/services/device_bridge.h"
#include "platform/sdk/services/reachability.h"
#include "platform/sdk/services/service_sdks.h"
#include "platform/sdk/services/simulated_device_bridge.h"
#include "services/country_checker.h"
#include "services/qx_notification_permission.h"
#include "support/engine_fixture.h"

namespace cs {
namespace {

using CountryCheck::CountryChecker;

// The .test domain is reserved and does not resolve publicly; answers come from canned responses
// stored under this exact string.
constexpr const char* kUrl = "https://country.example.test/country";

// Hands out operations that never finish and remembers them, to see when they are released.
class HeldHttpClient : public IHttpClient {
 public:
  // The callback is dropped, so the caller never hears back and its request stays open.
  std::shared_ptr<HttpOperation> Get(std::string url, std::function<void(const HttpResponse&)>,
                                     double) override {
    auto op = std::make_shared<HttpOperation>(std::move(url));
    last = op;
    return op;
  }
  HttpResponse GetBlocking(const std::string&, double, const std::atomic<bool>*) override {
    return {};
  }
  // Weak, so that this client does not keep the operation alive itself: expired() turns true once
  // the last outside owner lets go.
  std::weak_ptr<HttpOperation> last;
};

class CountryCheckerTest : public test::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // The flag and the address are statics that outlive a test, so they are set here and put back
    // in TearDown.
    CountryChecker::russiaCountry = false;
    CountryChecker::endpointUrl = kUrl;
    reachability = std::make_shared<SimulatedReachability>();
    http = std::make_shared<CurlHttpClient>(reachability, 5.0);
    ServiceSdks::InstallHttp(http);
  }
  void TearDown() override {
    // The client posts into the engine's queue: it goes first.
    ServiceSdks::Reset();
    // Reset() drops only the registry's share; the fixture's own pointer must go too, or the
    // client would outlive the engine's queue.
    http.reset();
    EngineFixture::TearDown();
    CountryChecker::russiaCountry = false;
    CountryChecker::endpointUrl.clear();
  }

  // Runs one complete lookup with a new component. The answer arrives through the engine's queue,
  // so each turn steps a frame and then sleeps 2 ms of real time, for at most 400 turns. A timeout
  // is reported with EXPECT because ASSERT cannot be used in a function that returns a value.
  CountryChecker* Check() {
    auto* c = Build([] { return GameObject::Create("Country")->AddComponent<CountryChecker>(); });
    for (int i = 0; i < 400 && !c->done(); ++i) {
      Step(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(c->done()) << "the request did not answer";
    return c;
  }

  std::shared_ptr<SimulatedReachability> reachability;
  std::shared_ptr<CurlHttpClient> http;
};

TEST_F(CountryCheckerTest, OnlyATrimmedUpperCaseRuRaisesTheFlag) {
  struct Case {
    const char* body;
    bool russia;
    const char* line;
  };
  // The body is trimmed before the comparison, but its case is kept: " RU\r\n" counts as Russia
  // and "ru" does not.
  const Case cases[] = {
      {"DE", false, "Current country: DE"},
      {"ru", false, "Current country: ru"},
      {" RU\r\n", true, "Current country: RU"},
      {"", false, "Current country: "},
      // An answer cannot forge a line of the log: controls are written as escapes.
      {"DE\n[error] forged\x1b[2J", false, R"(Current country: DE\n[error] forged\x1b[2J)"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.body);
    // A lookup does not lower the flag, so without this the result of the RU case would carry over
    // into the ones after it.
    CountryChecker::russiaCountry = false;
    log.Clear();
    http->SetCannedResponse(kUrl, HttpResponse{true, 200, k.body, ""});
    Check();
    EXPECT_EQ(CountryChecker::russiaCountry, k.russia);
    EXPECT_TRUE(log.Contains(k.line));
    EXPECT_TRUE(log.Contains(k.russia ? "My country is Russia" : "My country is not Russia"));
    // Looks at the whole log, not just the expected line, for a raw line break or escape
    // character.
    for (const auto& line : log.Lines())
      EXPECT_EQ(line.text.find_first_of("\n\x1b"), std::string::npos);
  }
  EXPECT_EQ(http->requestedUrls(), std::vector<std::string>(5, kUrl)) << "one GET per check";
}

TEST_F(CountryCheckerTest, ALaterAnswerDoesNotClearAFlagAlreadyRaised) {
  // Raised beforehand, as if by an earlier lookup; the FR answer must leave it up.
  CountryChecker::russiaCountry = true;
  http->SetCannedResponse(kUrl, HttpResponse{true, 200, "FR", ""});
  Check();
  EXPECT_TRUE(CountryChecker::russiaCountry);
}

TEST_F(CountryCheckerTest, AFailedRequestWritesTheErrorAndLeavesTheFlag) {
  // The body says RU on purpose: reading it despite the failure would raise the flag.
  http->SetCannedResponse(kUrl, HttpResponse{false, 503, "RU", "HTTP 503"});
  Check();
  EXPECT_FALSE(CountryChecker::russiaCountry) << "a failed answer's body is not read";
  EXPECT_TRUE(log.Contains("Error fetching country: HTTP 503"));

  log.Clear();
  // The canned 503 is still in place, yet the error logged is now the missing network.
  reachability->Force(NetworkReachability::NotReachable);
  Check();
  EXPECT_FALSE(CountryChecker::russiaCountry);
  EXPECT_TRUE(
      log.Contains(std::string("Error fetching country: ") + CurlHttpClient::kNoNetworkError));
  // One entry for each of the two checks; the attempt without a network is recorded as well.
  EXPECT_EQ(http->requestedUrls().size(), 2u) << "no retry";
}

TEST_F(CountryCheckerTest, NoAddressMeansNoRequest) {
  CountryChecker::endpointUrl.clear();
  // Check() also proves that the component reports done when there is nothing to ask.
  Check();
  EXPECT_TRUE(http->requestedUrls().empty());
  EXPECT_TRUE(log.Contains("Country check skipped"));

  Config config;
  config.Set(CountryChecker::kConfigKey, kUrl);
  // Configure copies the address from the config into the static that lookups read.
  CountryChecker::Configure(config);
  EXPECT_EQ(CountryChecker::endpointUrl, kUrl);
}

TEST_F(CountryCheckerTest, ARequestStillRunningIsReleasedWithItsComponent) {
  auto held = std::make_shared<HeldHttpClient>();
  ServiceSdks::InstallHttp(held);
  auto* c = Build([] { return GameObject::Create("Country")->AddComponent<CountryChecker>(); });
  Step(3);
  ASSERT_FALSE(held->last.expired());
  EXPECT_FALSE(c->done());
  // From here c is not touched again; only the weak pointer tells whether the request was let go.
  Destroy(c->gameObject());
  Step(1);
  EXPECT_TRUE(held->last.expired());
  EXPECT_FALSE(CountryChecker::russiaCountry);
}

class NotificationPermissionTest : public test::EngineFixture {
 protected:
  void TearDown() override {
    ServiceSdks::Reset();
    device.reset();
    EngineFixture::TearDown();
    // Asking for the permission raises this static, and the ad code of a later test would still
    // see it.
    AdConstants::IsAdWasShowing = false;
  }

  // Gives the test a simulated phone with the chosen API level. Android asks for notification
  // permission at run time from level 33 on, which is why the tests use 32, 33 and 34.
  void UseDevice(int apiLevel) {
    AdsStartup::ListenToServices();
    DeviceProfile p;
    p.apiLevel = apiLevel;
    device = std::make_shared<SimulatedDeviceBridge>(p);
    ServiceSdks::InstallDevice(device);
  }

  // One start of the game: the component is created and started.
  void StartGame() {
    auto* go = Build([] {
      auto* g = GameObject::Create("Permission");
      g->AddComponent<QX_NotificationPermission>();
      return g;
    });
    Step(1);
    // Destroying the object lets the next call start a new component, while the stored count
    // carries on from one start to the next.
    Destroy(go);
    Step(1);
  }

  std::shared_ptr<SimulatedDeviceBridge> device;
};

TEST_F(NotificationPermissionTest, AskedOnTheFirstStartAndEveryFifthOneAfter) {
  UseDevice(33);
  std::vector<int> askedOn;
  // Twelve starts cover three requests, on 1, 6 and 11, and one quiet start after the last.
  for (int start = 1; start <= 12; ++start) {
    // Lowered before each start, so its value afterwards tells about this start alone.
    AdConstants::IsAdWasShowing = false;
    size_t before = device->permissionRequests().size();
    StartGame();
    if (device->permissionRequests().size() > before) {
      askedOn.push_back(start);
      EXPECT_TRUE(AdConstants::IsAdWasShowing) << "the resume from the dialog shows no ad";
      auto req = device->permissionRequests().back();
      EXPECT_EQ(req.permissions, std::vector<std::string>{kPostNotificationsPermission});
      EXPECT_EQ(req.requestCode, 0);
      // Refused, so the permission stays missing and a later start has reason to ask again.
      device->AnswerPermissionRequest(false);
    } else {
      EXPECT_FALSE(AdConstants::IsAdWasShowing);
    }
    // The count rises on quiet starts too; it is not a count of requests.
    EXPECT_EQ(QX_NotificationPermission::PremissionCount(), start);
  }
  EXPECT_EQ(askedOn, (std::vector<int>{1, 6, 11}));
}

TEST_F(NotificationPermissionTest, OldAndroidVersionsNeitherAskNorCount) {
  UseDevice(32);
  for (int i = 0; i < 3; ++i) StartGame();
  EXPECT_TRUE(device->permissionRequests().empty());
  // The key must not even be created, so a later system upgrade would begin at a first start.
  EXPECT_FALSE(PlayerPrefs::HasKey(QX_NotificationPermission::kCountKey));
}

TEST_F(NotificationPermissionTest, AGrantedPermissionShowsNothingButTheCountGoesOn) {
  UseDevice(34);
  device->SetPermission(kPostNotificationsPermission, true);
  // Six starts include 1 and 6, the two on which a missing permission would be requested.
  for (int i = 0; i < 6; ++i) StartGame();
  EXPECT_TRUE(device->permissionRequests().empty());
  EXPECT_FALSE(AdConstants::IsAdWasShowing);
  EXPECT_EQ(QX_NotificationPermission::PremissionCount(), 6);
}

TEST_F(NotificationPermissionTest, ADamagedStoredCountCountsAsAFirstStart) {
  UseDevice(33);
  // A negative count is treated like no count: this start becomes number 1 and asks.
  PlayerPrefs::SetInt(QX_NotificationPermission::kCountKey, -7);
  StartGame();
  EXPECT_EQ(device->permissionRequests().size(), 1u);
  EXPECT_EQ(QX_NotificationPermission::PremissionCount(), 1);
}

}  // namespace
}  // namespace cs
