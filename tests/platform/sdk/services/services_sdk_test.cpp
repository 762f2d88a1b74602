// The services SDK's start-up: the dependency check, the default app and messaging.
#include <gtest/gtest.h>

#include <optional>

#include "platform/sdk/config.h"
#include "platform/sdk/services/simulated_services_sdk.h"
#include "services_fixture.h"

namespace cs {
namespace {

// Covers how SimulatedServicesSdk becomes ready and what depends on it.
// CheckAndFixDependenciesAsync answers through engine frames after a configurable delay; only an
// Available result sets the default app name and lets tokens and messages through to listeners.
// The tests register listeners, start the check, step frames until it answers, and compare the
// state before and after. The last test checks how the settings are read from configuration.
class ServicesSdkTest : public test::ServicesFixture {
 protected:
  void TearDown() override {
    // The SDK goes first, while the engine that its answers are delivered through still exists.
    sdk.reset();
    ServicesFixture::TearDown();
  }
  // The null arguments leave out the HTTP client and the reachability object, which these tests
  // can do without because they fetch nothing.
  void Make(ServicesSdkSettings s = {}) {
    sdk = std::make_unique<SimulatedServicesSdk>(std::move(s), nullptr, nullptr, nullptr);
  }
  std::unique_ptr<SimulatedServicesSdk> sdk;
};

TEST_F(ServicesSdkTest, DependencyCheckAnswersOnTheMainThreadAfterItsDelay) {
  ServicesSdkSettings s;
  s.dependencyCheckSeconds = 2.0;
  s.messagingToken = "token-123";
  Make(s);
  std::vector<std::string> tokens;
  sdk->AddTokenReceivedListener([&](const std::string& t) { tokens.push_back(t); });

  std::optional<DependencyStatus> status;
  std::thread::id ranOn;
  sdk->CheckAndFixDependenciesAsync([&](DependencyStatus st) {
    status = st;
    ranOn = std::this_thread::get_id();
  });
  EXPECT_FALSE(status);
  // Once the SDK's own work is done, only the 2 second delay on the frame clock can hold the
  // answer back; one second of frames is not enough.
  sdk->WaitIdle();
  StepSeconds(1.0);
  EXPECT_FALSE(status) << "answered before its delay";
  // An empty name marks an SDK that is not ready.
  EXPECT_EQ(sdk->DefaultAppName(), "");
  EXPECT_TRUE(tokens.empty()) << "no token before the SDK is ready";
  ASSERT_TRUE(PumpUntil([&] { return status.has_value(); }));
  EXPECT_EQ(*status, DependencyStatus::Available);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  // The delay runs on stepped time; 0.05 allows for about three frames at 60 a second.
  EXPECT_NEAR(engine->time().unscaledTime, 2.0, 0.05);
  EXPECT_EQ(sdk->DefaultAppName(), "[DEFAULT]");
  // The listener was added before the SDK was ready and still gets the token, exactly once.
  EXPECT_EQ(tokens, std::vector<std::string>{"token-123"});
  EXPECT_FALSE(log.Contains("token-123")) << "the token must stay out of the log";

  // A listener added later gets the token too, on a later frame; the first one not again.
  std::vector<std::string> late;
  sdk->AddTokenReceivedListener([&](const std::string& t) { late.push_back(t); });
  EXPECT_TRUE(late.empty());
  Step(1);
  EXPECT_EQ(late, std::vector<std::string>{"token-123"});
  EXPECT_EQ(tokens.size(), 1u);
}

TEST_F(ServicesSdkTest, AFailingOrSilentDependencyCheckLeavesTheSdkUnready) {
  ServicesSdkSettings s;
  s.dependencyCheckSeconds = 0;
  Make(s);
  int tokens = 0;
  sdk->AddTokenReceivedListener([&](const std::string&) { ++tokens; });
  // Has to be set before the check starts in order to decide its result.
  sdk->SetDependencyStatus(DependencyStatus::UnavailableMissing);
  std::optional<DependencyStatus> status;
  sdk->CheckAndFixDependenciesAsync([&](DependencyStatus st) { status = st; });
  // A failing check still answers; only the hanging one further down stays silent.
  ASSERT_TRUE(PumpUntil([&] { return status.has_value(); }));
  EXPECT_EQ(*status, DependencyStatus::UnavailableMissing);
  EXPECT_EQ(sdk->DefaultAppName(), "");
  EXPECT_TRUE(log.Contains("dependencies unavailable (UnavailableMissing)"));
  // A few more frames, in case a token was on its way through the queue.
  Step(5);
  EXPECT_EQ(tokens, 0);

  sdk->SetDependencyCheckHangs(true);
  // Emptied so that the earlier answer cannot pass for a new one.
  status.reset();
  sdk->CheckAndFixDependenciesAsync([&](DependencyStatus st) { status = st; });
  // Here false is the wanted result: no answer within 0.3 seconds of real time.
  EXPECT_FALSE(PumpUntil([&] { return status.has_value(); }, 0.3));
}

TEST_F(ServicesSdkTest, MessagesReachListenersOnTheMainThreadOnceReady) {
  ServicesSdkSettings s;
  s.dependencyCheckSeconds = 0;
  Make(s);
  std::vector<MessagingMessage> got;
  int id = sdk->AddMessageReceivedListener([&](const MessagingMessage& m) { got.push_back(m); });

  // A message that comes too early is dropped with a log line and not kept: got holds only the
  // later one at the end.
  sdk->DeliverMessage({});
  Step(1);
  EXPECT_TRUE(got.empty());
  EXPECT_TRUE(log.Contains("before the SDK was ready"));

  std::optional<DependencyStatus> status;
  sdk->CheckAndFixDependenciesAsync([&](DependencyStatus st) { status = st; });
  ASSERT_TRUE(PumpUntil([&] { return status.has_value(); }));

  MessagingMessage m;
  m.notification = MessagingNotification{"Title", "Body"};
  m.data = {{"k", "v"}};
  std::thread pusher([&] { sdk->DeliverMessage(m); });  // the service pushes from its own thread
  // After the join the message has been handed over, so an empty got shows that it is waiting for
  // a frame, and reading got cannot race with the pusher.
  pusher.join();
  EXPECT_TRUE(got.empty()) << "delivered off the main thread";
  Step(1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].notification->title, "Title");
  EXPECT_EQ(got[0].data.at("k"), "v");

  // Takes the id returned when the listener was added; the message that follows no longer reaches
  // it.
  sdk->RemoveMessagingListener(id);
  sdk->DeliverMessage(m);
  Step(1);
  EXPECT_EQ(got.size(), 1u);
}

TEST_F(ServicesSdkTest, ConfigurationSetsTheSimulatedBehaviour) {
  Config c;
  ASSERT_TRUE(c.LoadText(R"({"services": {"dependencies": "updaterequired",
      "dependencyCheck": {"seconds": 0.5},
      "remoteConfig": {"source": "https://config.example/remote.json",
                       "minimumFetchIntervalSeconds": 60, "fetchTimeoutSeconds": 5,
                       "throttleLimit": 3, "throttleWindowSeconds": 600},
      "messaging": {"token": "abc"}}})"));
  ServicesSdkSettings s = ServicesSdkSettings::FromConfig(c);
  // The configured word names the status without its "Unavailable" prefix, in lower case.
  EXPECT_EQ(s.dependencyStatus, DependencyStatus::UnavailableUpdaterequired);
  EXPECT_DOUBLE_EQ(s.dependencyCheckSeconds, 0.5);
  EXPECT_EQ(s.remoteSource, "https://config.example/remote.json");
  EXPECT_DOUBLE_EQ(s.config.minimumFetchIntervalSeconds, 60);
  EXPECT_DOUBLE_EQ(s.config.fetchTimeoutSeconds, 5);
  EXPECT_EQ(s.throttleLimit, 3);
  EXPECT_DOUBLE_EQ(s.throttleWindowSeconds, 600);
  EXPECT_EQ(s.messagingToken, "abc");

  Config hang;
  ASSERT_TRUE(hang.LoadText(R"({"services": {"dependencies": "hang"}})"));
  // "hang" is accepted in the same key but is not a status: it sets the flag that keeps the check
  // from answering.
  EXPECT_TRUE(ServicesSdkSettings::FromConfig(hang).dependencyCheckHangs);
  // An empty configuration shows the defaults: dependencies available, a twelve hour fetch
  // interval and no remote source.
  Config none;
  ServicesSdkSettings d = ServicesSdkSettings::FromConfig(none);
  EXPECT_EQ(d.dependencyStatus, DependencyStatus::Available);
  EXPECT_DOUBLE_EQ(d.config.minimumFetchIntervalSeconds, 12 * 3600.0);
  EXPECT_EQ(d.remoteSource, "");
}

}  // namespace
}  // namespace cs
