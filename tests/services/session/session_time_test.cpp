// Play-time milestones: the analytics manager's minute events and the direct session thresholds.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/sdk/services/service_sdks.h"
#include "platform/sdk/services/simulated_services_sdk.h"
#include "services/qx_analysis_manager.h"
#include "services/qx_session_analytics_manager.h"
#include "services/qx_session_time_manager.h"
#include "support/engine_fixture.h"

namespace cs {
namespace {

using Milestone = QXSessionAnalyticsManager::SessionThreshold;

// Keeps the named events instead of sending them; never starts the services.
class RecordingAnalysis : public QXAnalysisManager {
 public:
  void CustomEvent(const std::string& eventName) override {
    // The time is real time since startup, not scaled game time, so it can be compared with the
    // milestone times directly.
    events.push_back({eventName, Time::realtimeSinceStartup()});
  }
  struct Sent {
    std::string name;
    float at;
  };
  std::vector<Sent> events;
};

class SessionAnalyticsTest : public test::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // The notifications are static and outlive an engine. A listener left by an earlier test would
    // refer to local variables that no longer exist, so they are cleared both before and after
    // each test.
    QXSessionAnalyticsManager::ResetStatics();
    QXAnalysisManager::Instance = nullptr;
  }
  void TearDown() override {
    EngineFixture::TearDown();
    QXSessionAnalyticsManager::ResetStatics();
    QXAnalysisManager::Instance = nullptr;
  }

  RecordingAnalysis* MakeAnalytics(bool send = true) {
    auto* a = Build([] {
      auto* m = GameObject::Create("Analytics")->AddComponent<RecordingAnalysis>();
      // Switched off in the call that creates it, before a frame can run. A direct call to
      // CustomEvent still works on a disabled component.
      m->set_enabled(false);
      return m;
    });
    a->sendAnalytics = send;
    return a;
  }

  // With allOn the switches keep their defaults, which the tests expect to be on. Otherwise all
  // fourteen are cleared inside Build, before the first pass, and a test turns on the ones it
  // wants.
  QXSessionAnalyticsManager* MakeSession(bool allOn) {
    return Build([&] {
      auto* s = GameObject::Create("Session")->AddComponent<QXSessionAnalyticsManager>();
      if (!allOn)
        for (bool* b :
             {&s->for1minutes, &s->for2minutes, &s->for3minutes, &s->for4minutes, &s->for5minutes,
              &s->for10minutes, &s->for15inutes, &s->for20inutes, &s->for25inutes, &s->for30inutes,
              &s->for35inutes, &s->for40inutes, &s->for45inutes, &s->for50inutes})
          *b = false;
      return s;
    });
  }

  // Leaves out the times, so one comparison covers names, order and number of events.
  static std::vector<std::string> Names(const RecordingAnalysis& a) {
    std::vector<std::string> out;
    for (auto& e : a.events) out.push_back(e.name);
    return out;
  }
};

TEST_F(SessionAnalyticsTest, AllMilestonesAreSentOnceInOrderAndRaiseTheirNotifications) {
  auto* analytics = MakeAnalytics();
  std::array<int, QXSessionAnalyticsManager::kMilestoneCount> raised{};
  // The index is captured by value because the listeners run long after this loop has ended. The
  // counters are captured by reference and read at the end of the test.
  for (int i = 0; i < QXSessionAnalyticsManager::kMilestoneCount; ++i)
    QXSessionAnalyticsManager::NotificationOf(static_cast<Milestone>(i)).AddListener([&, i] {
      // The event goes out before the notification.
      EXPECT_EQ(analytics->events.back().name,
                QXSessionAnalyticsManager::Name(static_cast<Milestone>(i)));
      ++raised[i];
    });
  auto* session = MakeSession(true);
  EXPECT_EQ(QXSessionAnalyticsManager::Instance.get(), session);

  // A milestone of n minutes is due at 60 * n + 1.5 seconds. The clock stops at 61.0 here and at
  // 62.5 after the next call, on either side of 61.5.
  StepSeconds(61.0, 0.25);
  EXPECT_TRUE(analytics->events.empty()) << "the first minute is tested 61.5 s after start";
  StepSeconds(1.5, 0.25);
  ASSERT_EQ(analytics->events.size(), 1u);
  EXPECT_NEAR(analytics->events[0].at, 61.5, 0.3);
  EXPECT_EQ(session->currentMinutes, 1);

  // This brings the clock to 3162.5 seconds, well past the last milestone at 50 * 60 + 1.5 =
  // 3001.5.
  StepSeconds(3100.0, 0.5);
  std::vector<std::string> expected = {
      "Session_1_Minutes",  "Session_2_Minutes",  "Session_3_Minutes",  "Session_4_Minutes",
      "Session_5_Minutes",  "Session_10_Minutes", "Session_15_Minutes", "Session_20_Minutes",
      "Session_25_Minutes", "Session_30_Minutes", "Session_35_Minutes", "Session_40_Minutes",
      "Session_45_Minutes", "Session_50_Minutes"};
  EXPECT_EQ(Names(*analytics), expected);
  EXPECT_NEAR(analytics->events.back().at, 3001.5, 2.0);
  EXPECT_EQ(session->currentMinutes, 50);
  EXPECT_TRUE(session->finished());
  for (int n : raised) EXPECT_EQ(n, 1);
}

// The passes keep to whole seconds from the start whatever the frame rate: at 60 frames a second
// the milestones come when they do with quarter-second frames, not a little later each time.
TEST_F(SessionAnalyticsTest, MilestonesKeepTheirTimesAtSixtyFramesASecond) {
  auto* analytics = MakeAnalytics();
  MakeSession(true);
  // If each one-second pass were timed from the frame that ran the one before, a delay of up to
  // 1/60 second would add up over 3000 passes to as much as 50 seconds.
  StepSeconds(3005.0, 1.0 / 60.0);
  ASSERT_EQ(analytics->events.size(), 14u);
  struct Case {
    size_t index;
    float at;
  };
  // The indexes stand for 1, 3, 20 and 50 minutes. Index 7, for example, is due at 20 * 60 + 1.5 =
  // 1201.5 seconds.
  for (Case c : {Case{0, 61.5f}, Case{2, 181.5f}, Case{7, 1201.5f}, Case{13, 3001.5f}}) {
    SCOPED_TRACE(analytics->events[c.index].name);
    EXPECT_NEAR(analytics->events[c.index].at, c.at, 2.5 / 60.0)
        << "two frames at most, never more";
  }
}

TEST_F(SessionAnalyticsTest, ASwitchedOffMilestoneSendsAndRaisesNothing) {
  auto* analytics = MakeAnalytics();
  auto* session = MakeSession(false);
  // Set after the build but before the first step, so no pass has run with the switch off.
  session->for10minutes = true;
  int fiveRaised = 0, tenRaised = 0;
  QXSessionAnalyticsManager::on5minuteMethod.AddListener([&] { ++fiveRaised; });
  QXSessionAnalyticsManager::on10minuteMethod.AddListener([&] { ++tenRaised; });
  StepSeconds(600.0, 0.5);
  EXPECT_TRUE(analytics->events.empty());
  // The field holds the last milestone reported, not the minutes played. Ten minutes have gone by,
  // but those up to five are switched off and ten is due only at 601.5 seconds.
  EXPECT_EQ(session->currentMinutes, 0);
  StepSeconds(2.5, 0.5);
  EXPECT_EQ(Names(*analytics), std::vector<std::string>{"Session_10_Minutes"});
  EXPECT_EQ(session->currentMinutes, 10);
  // The clock reaches 3102.5 seconds, past every later milestone, and none of them may show up.
  StepSeconds(2500.0, 1.0);
  EXPECT_EQ(Names(*analytics), std::vector<std::string>{"Session_10_Minutes"});
  EXPECT_EQ(session->currentMinutes, 10);
  EXPECT_EQ(fiveRaised, 0);
  EXPECT_EQ(tenRaised, 1);
}

TEST_F(SessionAnalyticsTest, WithoutAnAnalyticsManagerItStopsForGood) {
  auto* session = MakeSession(true);
  int raised = 0;
  QXSessionAnalyticsManager::on1minuteMethod.AddListener([&] { ++raised; });
  // One second is enough for the manager to look for analytics, find none and finish.
  StepSeconds(1.0, 0.25);
  EXPECT_TRUE(session->finished());
  // A manager that comes later is not used.
  auto* analytics = MakeAnalytics();
  // The total of 131 seconds would cover the milestones at 61.5 and 121.5 seconds if counting had
  // gone on.
  StepSeconds(130.0, 0.5);
  EXPECT_TRUE(analytics->events.empty());
  EXPECT_EQ(raised, 0);
}

TEST_F(SessionAnalyticsTest, AnalyticsSwitchedOffStillCountsAndNotifies) {
  // The switch holds back the event only. The minute is still counted and its notification still
  // raised.
  auto* analytics = MakeAnalytics(false);
  auto* session = MakeSession(true);
  int raised = 0;
  QXSessionAnalyticsManager::on1minuteMethod.AddListener([&] { ++raised; });
  StepSeconds(63.0, 0.5);
  EXPECT_TRUE(analytics->events.empty());
  EXPECT_EQ(session->currentMinutes, 1);
  EXPECT_EQ(raised, 1);
}

TEST_F(SessionAnalyticsTest, APausedGameKeepsCounting) {
  auto* analytics = MakeAnalytics();
  MakeSession(true);
  // A scale of 0 freezes game time. The 125 seconds that follow pass in real time and cover the
  // first two milestones.
  Time::SetTimeScale(0.0f);
  StepSeconds(125.0, 0.5);
  EXPECT_EQ(Names(*analytics),
            (std::vector<std::string>{"Session_1_Minutes", "Session_2_Minutes"}));
  Time::SetTimeScale(1.0f);
}

TEST(SessionNotificationTest, ListenersComeAndGoFromOtherThreadsWhileItIsRaised) {
  SessionNotification n;
  std::atomic<int> calls{0};
  // This listener stays for the whole run and gives the call count a firm lower bound.
  int keep = n.AddListener([&] { calls.fetch_add(1); });
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 500; ++i) {
        int id = n.AddListener([&] { calls.fetch_add(1); });
        n.RemoveListener(id);
      }
    });
  for (int i = 0; i < 2000; ++i) n.Raise();
  for (auto& th : threads) th.join();
  EXPECT_EQ(n.listenerCount(), 1);
  // Each of the 2000 raises reaches the kept listener. The short-lived ones add a number that
  // depends on thread timing, so no exact value can be expected until they are gone.
  EXPECT_GE(calls.load(), 2000);
  calls = 0;
  n.Raise();
  EXPECT_EQ(calls.load(), 1);
  n.RemoveListener(keep);
  n.RemoveListener(12345);  // unknown: nothing
  n.Raise();
  EXPECT_EQ(calls.load(), 1);

  // A listener may drop itself while it is being called.
  int once = 0;
  int self = 0;
  // The identifier is known only after AddListener returns, so the listener captures the variable
  // by reference. Removing itself from inside the call works only if Raise holds no lock that
  // RemoveListener needs and no iterator that the removal would break.
  self = n.AddListener([&] {
    ++once;
    n.RemoveListener(self);
  });
  n.Raise();
  n.Raise();
  EXPECT_EQ(once, 1);
}

class SessionTimeTest : public test::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    services =
        std::make_shared<SimulatedServicesSdk>(ServicesSdkSettings{}, nullptr, nullptr, nullptr);
    ServiceSdks::InstallServices(services);
  }
  void TearDown() override {
    ServiceSdks::Reset();
    services.reset();
    EngineFixture::TearDown();
  }

  // The fields are set inside the Build callback because the thresholds are derived from them and
  // are read as soon as Build returns, without a step.
  QXSessionTimeManager* Make(QXSessionTimeManager::SessionTimeMethods method, int max = 50) {
    return Build([&] {
      auto* m = GameObject::Create("SessionTime")->AddComponent<QXSessionTimeManager>();
      m->sessionTimeMethod = method;
      m->maxSessionThreshold = max;
      return m;
    });
  }

  std::vector<std::string> Sent() const {
    std::vector<std::string> out;
    for (auto& e : services->loggedEvents()) out.push_back(e.name);
    return out;
  }

  std::shared_ptr<SimulatedServicesSdk> services;
};

TEST_F(SessionTimeTest, ThresholdsAreBuiltFromTheLastMinute) {
  struct Case {
    int max;
    std::vector<int> minutes;
    const char* last;
  };
  // The first threshold is 2 minutes even when the maximum is 1. The others are multiples of five
  // up to the maximum, and they end at 50 even when 90 is asked for.
  const Case cases[] = {
      {50, {2, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50}, "Session_50_Plus"},
      {20, {2, 5, 10, 15, 20}, "Session_20_Minutes"},
      {1, {2}, "Session_2_Minutes"},
      // No name past the 50-plus one: longer sessions are not split further.
      {90, {2, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50}, "Session_50_Plus"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.max);
    auto* m = Make(QXSessionTimeManager::SessionTimeMethods::EveryFrame, k.max);
    std::vector<int> minutes;
    for (auto& t : m->sessionThresholds) minutes.push_back(t.SessionThreshold);
    EXPECT_EQ(minutes, k.minutes);
    EXPECT_STREQ(QXSessionTimeManager::Name(m->sessionThresholds.back().thresholdsState), k.last);
    // Removed at once, so managers from earlier cases are not around when the next one is built.
    Destroy(m->gameObject());
  }
  EXPECT_TRUE(log.Contains("thresholds from 55 minutes are not reported"));
}

TEST_F(SessionTimeTest, EachThresholdIsSentWhenItsMinuteIsReachedThenPollingStops) {
  auto* m = Make(QXSessionTimeManager::SessionTimeMethods::TimedSequence);
  EXPECT_TRUE(m->startSession);
  StepSeconds(119.0, 0.5);
  EXPECT_TRUE(Sent().empty());
  // The clock goes from 119.0 to 120.5 seconds and passes the two-minute mark at 120.
  StepSeconds(1.5, 0.5);
  EXPECT_EQ(Sent(), std::vector<std::string>{"Session_2_Minutes"});
  EXPECT_TRUE(log.Contains("QX_Event Session_2_Minutes"));
  EXPECT_TRUE(m->sessionThresholds[0].isDone);
  // The value is in whole minutes: 120.5 seconds still give exactly 2.
  EXPECT_EQ(m->sessionMinutes, 2.0f);
  // This ends at 298.5 seconds, just short of five minutes, and the next call takes the clock to
  // 300.5.
  StepSeconds(178.0, 0.5);
  EXPECT_EQ(Sent().size(), 1u);
  StepSeconds(2.0, 0.5);
  EXPECT_EQ(Sent(), (std::vector<std::string>{"Session_2_Minutes", "Session_5_Minutes"}));
  EXPECT_EQ(m->sessionSeconds, 0.0f);

  StepSeconds(2698.0, 1.0);  // 2998 s
  EXPECT_EQ(Sent().size(), 10u);
  EXPECT_EQ(Sent().back(), "Session_45_Minutes");
  // The clock passes 3000 seconds here. The eleven events are 2, 5 and the nine multiples of five
  // from 10 to 50.
  StepSeconds(3.0, 1.0);
  EXPECT_EQ(Sent().back(), "Session_50_Plus");
  EXPECT_EQ(Sent().size(), 11u);
  // The poll that sends the last threshold does not end the session by itself, so a little more
  // time is given for a later one to find nothing left.
  StepSeconds(2.0, 1.0);
  EXPECT_FALSE(m->startSession) << "nothing left to send";
  StepSeconds(600.0, 1.0);
  EXPECT_EQ(Sent().size(), 11u);
}

TEST_F(SessionTimeTest, MissedThresholdsAfterASuspensionComeOnePerPoll) {
  auto* timed = Make(QXSessionTimeManager::SessionTimeMethods::TimedSequence);
  Step(1);
  // A single frame of 700 seconds passes the marks at 120, 300 and 600 seconds together, yet only
  // the first is sent in it.
  Step(1, 700.0);  // back from the background after more than ten minutes
  EXPECT_EQ(Sent(), std::vector<std::string>{"Session_2_Minutes"});
  StepSeconds(0.9, 0.1);
  EXPECT_EQ(Sent().size(), 1u) << "one a second";
  // Together with the 0.9 seconds before, 2.1 seconds have gone by since the jump, which leaves
  // room for two more polls.
  StepSeconds(1.2, 0.1);
  EXPECT_EQ(Sent(), (std::vector<std::string>{"Session_2_Minutes", "Session_5_Minutes",
                                              "Session_10_Minutes"}));
  Destroy(timed->gameObject());
  Step(1);

  // Polled every frame, a manager created this late catches up one threshold per frame.
  Make(QXSessionTimeManager::SessionTimeMethods::EveryFrame);
  Step(1);
  // The new manager keeps its own done flags, so it sends 2, 5 and 10 minutes again on top of the
  // three events already there. Its time does not start at its own creation, or none of them would
  // be due yet.
  EXPECT_EQ(Sent().size(), 4u);
  Step(2);
  EXPECT_EQ(Sent().size(), 6u);
  EXPECT_EQ(Sent().back(), "Session_10_Minutes");
  Step(1);
  EXPECT_EQ(Sent().size(), 6u) << "15 minutes are not reached yet";
}

TEST_F(SessionTimeTest, APausedGameStillReachesTheThreshold) {
  Make(QXSessionTimeManager::SessionTimeMethods::TimedSequence);
  Time::SetTimeScale(0.0f);
  StepSeconds(122.0, 0.5);
  EXPECT_EQ(Sent(), std::vector<std::string>{"Session_2_Minutes"});
  Time::SetTimeScale(1.0f);
}

TEST_F(SessionTimeTest, AFailingAnalyticsServiceIsLoggedAndTheNextThresholdStillComes) {
  Make(QXSessionTimeManager::SessionTimeMethods::TimedSequence);
  // The failure is armed for one event only, which makes it hit the two-minute threshold.
  services->ThrowOnNextLogEvent("service down");
  StepSeconds(121.0, 0.5);
  EXPECT_TRUE(log.Contains("Session time: event Session_2_Minutes failed: service down"));
  StepSeconds(181.0, 0.5);
  // The failed event is not sent again: at 302 seconds the list holds the five-minute event alone.
  EXPECT_EQ(Sent(), std::vector<std::string>{"Session_5_Minutes"});
}

}  // namespace
}  // namespace cs
