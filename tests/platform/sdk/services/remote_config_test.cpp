// Remote configuration: fetching from a real local HTTP server and from files, the cache expiry,
// the server's throttling, offline failures, refused documents and timeouts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/sdk/config.h"
#include "platform/sdk/services/curl_http_client.h"
#include "platform/sdk/services/reachability.h"
#include "platform/sdk/services/simulated_services_sdk.h"
#include "services_fixture.h"
#include "tiny_http_server.h"

namespace cs {
namespace {

using namespace std::chrono_literals;

// Checks the remote configuration half of SimulatedServicesSdk: fetch a JSON document, hold it,
// and make its values visible only on activation. Make builds an SDK for a source, Fetch and
// Activate start an operation and step frames until its continuation has run, and GetValue and
// Info show the outcome. Two clocks matter: stepped frames drive latency and simulated timeouts,
// while ShiftDateTime moves the date that cache expiry and throttling go by. Documents come from a
// local server, a file or ServeRemoteDocument.
constexpr const char* kDocument =
    R"({"Inter_timer_ad": 45.9, "show_vehicle_slct_scrns": true, "deviceIds": ["a", "b"],
        "banner_text": "hello"})";

class RemoteConfigTest : public test::ServicesFixture {
 protected:
  // The SDK is built per test and torn down before the engine: its threads post to the
  // engine's queue.
  void Make(ServicesSdkSettings s) {
    // Ends the old SDK before the new one is built; the assignment alone would construct the
    // second while the first was still alive.
    sdk.reset();
    sdk = std::make_unique<SimulatedServicesSdk>(std::move(s), http, reachability, nullptr);
  }
  void TearDown() override {
    sdk.reset();
    // Comes after the SDK, which shares this client. Once both have let go, the client is
    // destroyed while the engine still exists.
    http.reset();
    ServicesFixture::TearDown();
  }
  // Fetches and steps frames until the continuation ran; the continuation's result.
  std::optional<TaskResult> Fetch(double expiry) {
    // Empty if the continuation never ran, which is why callers check r before they look inside
    // it.
    std::optional<TaskResult> r;
    sdk->FetchAsync(expiry, [&](const TaskResult& t) { r = t; });
    if (!PumpUntil([&] { return r.has_value(); })) ADD_FAILURE() << "the fetch never completed";
    return r;
  }
  // True if activation made newly fetched values visible, false if there was nothing new. No
  // answer at all also gives false, but fails the test as well.
  bool Activate() {
    std::optional<bool> r;
    sdk->ActivateAsync([&](bool a) { r = a; });
    EXPECT_TRUE(PumpUntil([&] { return r.has_value(); }));
    return r.value_or(false);
  }
  // Settings without simulated delays. An empty source means there is nothing to fetch from,
  // unless a test supplies a document with ServeRemoteDocument.
  static ServicesSdkSettings Quick(std::string source = "") {
    ServicesSdkSettings s;
    s.remoteSource = std::move(source);
    s.fetchLatencySeconds = 0;
    s.dependencyCheckSeconds = 0;
    return s;
  }

  std::shared_ptr<SimulatedReachability> reachability = std::make_shared<SimulatedReachability>();
  std::shared_ptr<CurlHttpClient> http = std::make_shared<CurlHttpClient>(reachability, 5.0);
  std::unique_ptr<SimulatedServicesSdk> sdk;
};

TEST_F(RemoteConfigTest, FetchesFromAnHttpServerOnTheMainThreadThenActivates) {
  test::TinyHttpServer server;
  server.SetReply({200, kDocument});
  ServicesSdkSettings s = Quick(server.Url("/remote/config.json"));
  s.fetchLatencySeconds = 0.25;
  Make(s);

  std::optional<TaskResult> result;
  std::thread::id ranOn;
  sdk->FetchAsync(0, [&](const TaskResult& r) {
    result = r;
    ranOn = std::this_thread::get_id();
  });
  EXPECT_FALSE(result.has_value()) << "the continuation ran inside FetchAsync";
  EXPECT_EQ(sdk->Info().lastFetchStatus, LastFetchStatus::Pending);
  // The real transfer is finished after this, so only the simulated latency can still hold the
  // result back during the next frames.
  sdk->WaitIdle();
  Step(3);
  EXPECT_FALSE(result.has_value()) << "delivered before the simulated latency passed";
  ASSERT_TRUE(PumpUntil([&] { return result.has_value(); }));

  EXPECT_TRUE(result->IsCompleted()) << result->error;
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  // The small margin allows for rounding in the sum of the frame times.
  EXPECT_GE(engine->time().unscaledTime, 0.25 - 1e-6);
  EXPECT_EQ(server.requests(), 1);
  EXPECT_EQ(server.paths().at(0), "/remote/config.json");
  ConfigInfo info = sdk->Info();
  EXPECT_EQ(info.lastFetchStatus, LastFetchStatus::Success);
  EXPECT_EQ(info.lastFetchFailureReason, FetchFailureReason::None);
  // The fetch is stamped with the test's clock, not with real time, which is what lets the expiry
  // tests shift it.
  EXPECT_EQ(info.fetchTime, clock.Now());

  // Fetched values stay inactive until activation.
  EXPECT_EQ(sdk->GetValue("Inter_timer_ad").source(), ValueSource::StaticValue);
  EXPECT_TRUE(Activate());
  ConfigValue timer = sdk->GetValue("Inter_timer_ad");
  EXPECT_EQ(timer.source(), ValueSource::RemoteValue);
  EXPECT_DOUBLE_EQ(timer.DoubleValue(), 45.9);
  EXPECT_EQ(timer.StringValue(), "45.9");
  EXPECT_TRUE(sdk->GetValue("show_vehicle_slct_scrns").BooleanValue());
  // An array is returned as compact JSON text, so the space after the comma in kDocument is gone.
  EXPECT_EQ(sdk->GetValue("deviceIds").StringValue(), R"(["a","b"])");
  EXPECT_EQ(sdk->GetValue("banner_text").StringValue(), "hello");
  EXPECT_EQ(sdk->AllValues().size(), 4u);
  EXPECT_FALSE(Activate()) << "nothing new to activate";
}

TEST_F(RemoteConfigTest, FetchesFromAFileByPathOrFileAddress) {
  auto dir = FreshDir("remote_config_file");
  auto path = (dir / "remote.json").string();
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the SDK reads it. The quoted "false" must still read as a boolean.
  std::ofstream(path) << R"({"Inter_revive": "false", "ApOpn_first_time": 1})";

  for (std::string source : {path, "file://" + path}) {
    SCOPED_TRACE(source);
    Make(Quick(source));
    // An expiry of 0 accepts no cached result, so the source is really read.
    auto r = Fetch(0);
    ASSERT_TRUE(r && r->IsCompleted()) << (r ? r->error : "");
    EXPECT_TRUE(Activate());
    EXPECT_FALSE(sdk->GetValue("Inter_revive").BooleanValue());
    EXPECT_EQ(sdk->GetValue("ApOpn_first_time").LongValue(), 1);
  }

  Make(Quick((dir / "missing.json").string()));
  auto r = Fetch(0);
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->IsFaulted());
  EXPECT_EQ(sdk->Info().lastFetchStatus, LastFetchStatus::Failure);
  EXPECT_EQ(sdk->Info().lastFetchFailureReason, FetchFailureReason::Error);
  EXPECT_TRUE(log.Contains("cannot read the remote configuration file"));
}

TEST_F(RemoteConfigTest, TheServerThrottlesAFetchBeyondFiveAnHour) {
  test::TinyHttpServer server;
  server.SetReply({200, kDocument});
  Make(Quick(server.Url("/c")));
  // The hour is counted from the first fetch, so its time is kept to check when throttling ends.
  const DateTime first = clock.Now();
  for (int i = 0; i < 5; ++i) {
    auto r = Fetch(0);
    ASSERT_TRUE(r && r->IsCompleted()) << "fetch " << i;
    ShiftDateTime(60);  // a minute between fetches
  }
  // Five fetches at minutes 0 to 4 have used up the limit, and the clock now stands at minute 5.
  auto sixth = Fetch(0);
  ASSERT_TRUE(sixth);
  EXPECT_TRUE(sixth->IsFaulted());
  EXPECT_EQ(server.requests(), 5) << "a throttled fetch must not reach the server";
  ConfigInfo info = sdk->Info();
  EXPECT_EQ(info.lastFetchStatus, LastFetchStatus::Failure);
  EXPECT_EQ(info.lastFetchFailureReason, FetchFailureReason::Throttled);
  // The next fetch is allowed when the oldest one leaves the window, 3600 seconds after the first,
  // and not an hour after the refused attempt.
  EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(info.throttledEndTime - first).count(),
            3600);
  EXPECT_TRUE(log.Contains("fetch throttled until 2026-01-01T13:00:00"));

  // Once the first fetch leaves the hour, one more is allowed.
  ShiftDateTime(3600 - 5 * 60 + 1);
  // The clock was at 300 seconds and moved on by 3600 - 300 + 1, to 3601. Only the fetches at 60,
  // 120, 180 and 240 remain in the hour; the refused one does not count, or there would still be
  // five.
  auto later = Fetch(0);
  ASSERT_TRUE(later);
  EXPECT_TRUE(later->IsCompleted()) << later->error;
  EXPECT_EQ(server.requests(), 6);
  EXPECT_EQ(sdk->Info().lastFetchStatus, LastFetchStatus::Success);
}

TEST_F(RemoteConfigTest, MinimumFetchIntervalServesTheCacheUntilItExpires) {
  test::TinyHttpServer server;
  server.SetReply({200, kDocument});
  Make(Quick(server.Url("/c")));
  ASSERT_DOUBLE_EQ(sdk->configSettings().minimumFetchIntervalSeconds, 12 * 3600.0);

  // Uses the overload without an expiry, which falls back on the configured minimum interval; the
  // Fetch helper always passes its own.
  auto fetchDefault = [&] {
    std::optional<TaskResult> r;
    sdk->FetchAsync([&](const TaskResult& t) { r = t; });
    EXPECT_TRUE(PumpUntil([&] { return r.has_value(); }));
    return r;
  };
  ASSERT_TRUE(fetchDefault()->IsCompleted());
  const DateTime fetched = sdk->Info().fetchTime;
  // One minute short of the twelve hours, so the cached result still answers.
  ShiftDateTime(12 * 3600 - 60);
  auto cached = fetchDefault();
  EXPECT_TRUE(cached->IsCompleted());
  EXPECT_EQ(server.requests(), 1) << "a fresh cache must answer without the server";
  // An answer from the cache is a success but leaves the fetch time alone, so reading the cache
  // does not extend its life.
  EXPECT_EQ(sdk->Info().fetchTime, fetched);
  // From 60 seconds before the expiry to 60 seconds after it.
  ShiftDateTime(120);
  EXPECT_TRUE(fetchDefault()->IsCompleted());
  EXPECT_EQ(server.requests(), 2);
  EXPECT_GT(sdk->Info().fetchTime, fetched);

  // The test profile asks the server every time.
  Config config;
  // The raw string is closed and reopened around the server's address, because its port is known
  // only at run time.
  ASSERT_TRUE(config.LoadText(R"({"services": {"profile": "test",
                                   "remoteConfig": {"source": ")" +
                              server.Url("/c") + R"("}}})"));
  Make(ServicesSdkSettings::FromConfig(config));
  EXPECT_DOUBLE_EQ(sdk->configSettings().minimumFetchIntervalSeconds, 0.0);
  ASSERT_TRUE(fetchDefault()->IsCompleted());
  ASSERT_TRUE(fetchDefault()->IsCompleted());
  // Two requests from the first SDK and two from this one: with an interval of 0 the second fetch
  // is not answered from the cache.
  EXPECT_EQ(server.requests(), 4);
}

TEST_F(RemoteConfigTest, NoSourceOrNoNetworkFailsAsOffline) {
  Make(Quick(""));
  auto r = Fetch(0);
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->IsFaulted());
  EXPECT_NE(r->error.find("offline"), std::string::npos) << r->error;
  EXPECT_EQ(sdk->Info().lastFetchFailureReason, FetchFailureReason::Error);
  EXPECT_EQ(sdk->serverFetches(), 0);

  test::TinyHttpServer server;
  server.SetReply({200, kDocument});
  Make(Quick(server.Url("/c")));
  // The SDK and its HTTP client hold this same object, so forcing it after Make still takes
  // effect.
  reachability->Force(NetworkReachability::NotReachable);
  r = Fetch(0);
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->IsFaulted());
  EXPECT_EQ(server.requests(), 0);
  EXPECT_EQ(sdk->Info().lastFetchStatus, LastFetchStatus::Failure);
}

TEST_F(RemoteConfigTest, ARefusedDocumentKeepsTheActiveValues) {
  // No source is needed here, since the documents are handed over directly.
  Make(Quick(""));
  sdk->ServeRemoteDocument(R"({"Inter_timer_ad": 30})");
  ASSERT_TRUE(Fetch(0)->IsCompleted());
  ASSERT_TRUE(Activate());

  // 200 arrays inside one another: well-formed JSON, but nested too deeply to be accepted.
  const std::string deep = std::string(200, '[') + std::string(200, ']');
  // Empty text, text that is not JSON, an array and a string where an object is required, an
  // object cut short, and one nested too deeply.
  const std::string bad[] = {"",         "not json",  "[1, 2]",
                             "\"text\"", "{\"a\": 1", "{\"a\": " + deep + "}"};
  for (const auto& doc : bad) {
    SCOPED_TRACE(doc.substr(0, 20));
    // Cleared on each round so that the refusal found below belongs to this document.
    log.Clear();
    sdk->ServeRemoteDocument(doc);
    auto r = Fetch(0);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->IsFaulted());
    EXPECT_EQ(sdk->Info().lastFetchFailureReason, FetchFailureReason::Error);
    EXPECT_TRUE(log.Contains("the remote document was refused"));
    // A refused document leaves nothing waiting, so activation has no effect and the earlier 30
    // stays.
    EXPECT_FALSE(Activate());
    EXPECT_EQ(sdk->GetValue("Inter_timer_ad").LongValue(), 30);
    ShiftDateTime(3600);  // keep clear of the throttle
  }
}

TEST_F(RemoteConfigTest, AFetchThatTakesTooLongTimesOut) {
  // A real server that answers after the timeout.
  test::TinyHttpServer server;
  server.SetReply({200, kDocument, 3.0});
  ServicesSdkSettings s = Quick(server.Url("/slow"));
  s.config.fetchTimeoutSeconds = 0.4;
  Make(s);
  double start = WallSeconds();
  auto r = Fetch(0);
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->IsFaulted());
  EXPECT_NE(r->error.find("timeout"), std::string::npos) << r->error;
  // The server answers after 3 seconds, so finishing within 2.5 means the 0.4 second timeout ended
  // the wait.
  EXPECT_LT(WallSeconds() - start, 2.5);

  // A simulated source slower than the timeout fails when the timeout passes, not before.
  s = Quick("");
  s.config.fetchTimeoutSeconds = 30;
  Make(s);
  sdk->ServeRemoteDocument(kDocument);
  sdk->SetFetchLatency(45);
  std::optional<TaskResult> late;
  double asked = engine->time().unscaledTime;
  sdk->FetchAsync(0, [&](const TaskResult& t) { late = t; });
  // Frames of a quarter second reach the 30 second timeout in about 120 steps instead of 1800,
  // well within the real-time limit.
  ASSERT_TRUE(PumpUntil([&] { return late.has_value(); }, 10.0, 0.25));
  EXPECT_TRUE(late->IsFaulted());
  EXPECT_NE(late->error.find("timed out"), std::string::npos) << late->error;
  // Near 30 and not 45: the timeout decides, not the latency. The tolerance is two of the long
  // frames.
  EXPECT_NEAR(engine->time().unscaledTime - asked, 30.0, 0.5);
}

TEST_F(RemoteConfigTest, DefaultsAnswerUntilRemoteValuesAreActive) {
  Make(Quick(""));
  sdk->SetDefaults({{"Inter_timer_ad", "60"}, {"only_default", "yes"}});
  EXPECT_EQ(sdk->GetValue("Inter_timer_ad").source(), ValueSource::DefaultValue);
  // Defaults are given as text and converted when read.
  EXPECT_EQ(sdk->GetValue("Inter_timer_ad").LongValue(), 60);
  EXPECT_EQ(sdk->GetValue("absent").source(), ValueSource::StaticValue);
  sdk->ServeRemoteDocument(R"({"Inter_timer_ad": 45})");
  ASSERT_TRUE(Fetch(0)->IsCompleted());
  ASSERT_TRUE(Activate());
  EXPECT_EQ(sdk->GetValue("Inter_timer_ad").LongValue(), 45);
  auto all = sdk->AllValues();
  // The two sets are merged by key: the remote value replaces the default for Inter_timer_ad, and
  // only_default keeps its own.
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all.at("Inter_timer_ad").source(), ValueSource::RemoteValue);
  EXPECT_EQ(all.at("only_default").source(), ValueSource::DefaultValue);
}

}  // namespace
}  // namespace cs
