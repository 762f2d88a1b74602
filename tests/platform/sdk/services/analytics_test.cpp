// Analytics events: the services SDK's checks, the distinct-name cap, the JSON-lines sink, and
// the engine analytics service's limits.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/sdk/services/analytics_sink.h"
#include "platform/sdk/services/simulated_engine_analytics.h"
#include "platform/sdk/services/simulated_services_sdk.h"
#include "services_fixture.h"

namespace cs {
namespace {

class AnalyticsTest : public test::ServicesFixture {
 protected:
  std::string SinkPath(const std::string& name) { return (FreshDir("analytics") / name).string(); }
  // A file that cannot be opened gives an empty list and no failure, so callers check the count
  // before indexing. A newline at the end of the file adds no extra line.
  static std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
};

// One event and its expected fate; `refusal` is a piece of the warning's text, not the whole of
// it.
struct EventCase {
  std::string name;
  std::vector<AnalyticsParameter> parameters;
  const char* refusal;  // nullptr: accepted
};

TEST_F(AnalyticsTest, EventsAreCheckedAsTheServiceChecksThem) {
  std::vector<AnalyticsParameter> tooMany;
  // One more than the limit of 25; `enough` takes the first 25 of them, so both sides of the limit
  // are tried.
  for (int i = 0; i < 26; ++i) tooMany.emplace_back("p" + std::to_string(i), 1.0);
  std::vector<AnalyticsParameter> enough(tooMany.begin(), tooMany.begin() + 25);
  const std::string name40(40, 'a');

  // Limits are tested at the last accepted and the first refused size: names of 40 and 41
  // characters, 25 and 26 parameters, text values of 100 and 101 characters.
  const EventCase cases[] = {
      {"Play_btn_clk", {}, nullptr},
      {"QX_Firebase_Event2", {}, nullptr},
      {name40, {}, nullptr},
      {"ad_impression",
       {{"ad_platform", "AppLovin"}, {"value", 0.0125}, {"currency", "USD"}},
       nullptr},
      {"many", enough, nullptr},
      {"text", {{"t", std::string(100, 'x')}}, nullptr},
      {"accents",
       {{"t", std::string(99, 'x') + "\xC3\xA9"}},
       nullptr},  // 100 characters, 101 bytes
      {"", {}, "is empty"},
      {name40 + "b", {}, "longer than 40"},
      {"1st_event", {}, "must start with a letter"},
      {"_event", {}, "must start with a letter"},
      {"bad-name", {}, "only letters, digits and underscores"},
      {"with space", {}, "only letters, digits and underscores"},
      {"firebase_open", {}, "reserved prefix 'firebase_'"},
      {"google_thing", {}, "reserved prefix 'google_'"},
      {"ga_session", {}, "reserved prefix 'ga_'"},
      {"session_start", {}, "is reserved"},
      {"too_many", tooMany, "at most 25"},
      {"param", {{"", "x"}}, "parameter name is empty"},
      {"param", {{"9lives", "x"}}, "must start with a letter"},
      {"param", {{"firebase_x", "x"}}, "reserved prefix"},
      {"param", {{"long", std::string(101, 'x')}}, "longer than 100"},
      {"param", {{"nan", std::nan("")}}, "not a finite number"},
  };
  // No sink is passed, so the accepted events are read back from loggedEvents(). One SDK serves
  // the whole table, which lets its drop count be compared with the total at the end.
  SimulatedServicesSdk sdk({}, nullptr, nullptr, nullptr);
  int dropped = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, so that the single warning expected below can only come from this
    // event.
    log.Clear();
    size_t before = sdk.loggedEvents().size();
    sdk.LogEvent(c.name, c.parameters);
    if (c.refusal) {
      ++dropped;
      EXPECT_EQ(sdk.loggedEvents().size(), before);
      auto lines = log.Lines();
      ASSERT_EQ(lines.size(), 1u) << "a dropped event must say why, once";
      EXPECT_EQ(lines[0].type, LogType::Warning);
      EXPECT_NE(lines[0].text.find("event dropped"), std::string::npos);
      EXPECT_NE(lines[0].text.find(c.refusal), std::string::npos) << lines[0].text;
    } else {
      ASSERT_EQ(sdk.loggedEvents().size(), before + 1);
      EXPECT_EQ(sdk.loggedEvents().back().name, c.name);
      EXPECT_TRUE(log.Lines().empty());
    }
  }
  // 16 of the 23 rows are refused, and each has to be counted exactly once.
  EXPECT_EQ(sdk.droppedEvents(), dropped);
}

TEST_F(AnalyticsTest, AtMostFiveHundredDistinctNamesAreAccepted) {
  SimulatedServicesSdk sdk({}, nullptr, nullptr, nullptr);
  // Fills the cap exactly with event_0, event_1 and so on. The loop follows the constant, but the
  // warning checked below spells out 500, so a change of the cap has to be made there too.
  for (int i = 0; i < kMaxDistinctAnalyticsEvents; ++i) sdk.LogEvent("event_" + std::to_string(i));
  EXPECT_EQ(sdk.droppedEvents(), 0);
  // A valid name that is refused only because it is new: the cap counts distinct names, not
  // events.
  sdk.LogEvent("one_too_many");
  EXPECT_EQ(sdk.droppedEvents(), 1);
  EXPECT_TRUE(log.Contains("500 distinct event names"));
  sdk.LogEvent("event_7");  // a known name still goes through
  EXPECT_EQ(sdk.droppedEvents(), 1);
  EXPECT_EQ(sdk.loggedEvents().back().name, "event_7");
}

TEST_F(AnalyticsTest, TheSinkHoldsOneParseableLinePerAcceptedEvent) {
  std::string path = SinkPath("events.jsonl");
  // Both services write to this one sink, so their lines share a file in call order and `source`
  // tells them apart.
  auto sink = std::make_shared<AnalyticsSink>(path);
  SimulatedServicesSdk sdk({}, nullptr, nullptr, sink);
  SimulatedEngineAnalytics engineAnalytics(sink);

  sdk.LogEvent("MainMenu");
  // Moves only the clock, and shows up as the difference between the first two timestamps,
  // 12:00:00.000 and 12:00:01.500.
  ShiftDateTime(1.5);
  sdk.LogEvent("ad_impression", {{"ad_platform", "AppLovin"},
                                 {"value", 0.0125},
                                 {"currency", "USD"},
                                 {"ad_platform", "Max"}});
  sdk.LogEvent("bad name");  // dropped: no line
  EXPECT_EQ(
      engineAnalytics.CustomEvent("Ads_Analysis", {{"1.0.3", std::string("ad_interstitial")}}),
      AnalyticsResult::Ok);

  // The sink is still open at this point, so each line has to reach the file when its event is
  // logged, not when the sink is destroyed.
  auto lines = ReadLines(path);
  ASSERT_EQ(lines.size(), 3u);
  std::vector<nlohmann::json> j;
  for (auto& l : lines) {
    // With exceptions turned off, a line that does not parse becomes a discarded value, and the
    // check below can print it.
    j.push_back(nlohmann::json::parse(l, nullptr, false));
    ASSERT_FALSE(j.back().is_discarded()) << l;
    ASSERT_TRUE(j.back().is_object());
  }
  EXPECT_EQ(j[0]["time"], "2026-01-01T12:00:00.000Z");
  EXPECT_EQ(j[0]["source"], "services");
  EXPECT_EQ(j[0]["name"], "MainMenu");
  EXPECT_TRUE(j[0]["parameters"].is_object() && j[0]["parameters"].empty());

  EXPECT_EQ(j[1]["time"], "2026-01-01T12:00:01.500Z");
  EXPECT_EQ(j[1]["name"], "ad_impression");
  const auto& p = j[1]["parameters"];
  EXPECT_EQ(p.size(), 3u);
  EXPECT_EQ(p["ad_platform"], "Max") << "a repeated parameter keeps its last value";
  // The number has to stay a JSON number and not become text, which also makes the get<double>()
  // below valid.
  ASSERT_TRUE(p["value"].is_number());
  EXPECT_DOUBLE_EQ(p["value"].get<double>(), 0.0125);
  EXPECT_EQ(p["currency"], "USD");

  EXPECT_EQ(j[2]["source"], "engine");
  EXPECT_EQ(j[2]["name"], "Ads_Analysis");
  EXPECT_EQ(j[2]["parameters"]["1.0.3"], "ad_interstitial");
  EXPECT_EQ(engineAnalytics.recordedEvents().size(), 1u);
}

TEST_F(AnalyticsTest, EngineAnalyticsRefusesWhatTheEngineServiceRefuses) {
  SimulatedEngineAnalytics a;
  std::map<std::string, AnalyticsValue> eleven;
  for (int i = 0; i < 11; ++i) eleven["k" + std::to_string(i)] = 1.0;
  // An empty event name and an empty parameter key give the same result, InvalidData.
  EXPECT_EQ(a.CustomEvent("", {}), AnalyticsResult::InvalidData);
  EXPECT_EQ(a.CustomEvent("e", {{"", std::string("v")}}), AnalyticsResult::InvalidData);
  EXPECT_EQ(a.CustomEvent("e", eleven), AnalyticsResult::TooManyItems);
  EXPECT_EQ(a.CustomEvent("e", {{"k", std::string(600, 'x')}}), AnalyticsResult::SizeLimitReached);
  EXPECT_TRUE(log.Contains("refused (SizeLimitReached)"));
  a.SetEnabled(false);
  EXPECT_EQ(a.CustomEvent("e", {}), AnalyticsResult::AnalyticsDisabled);
  a.SetEnabled(true);
  // None of the five refused calls is recorded. They do not use up the hourly allowance either,
  // since the loop below still gets all kMaxPerHour events accepted.
  EXPECT_TRUE(a.recordedEvents().empty());

  for (int i = 0; i < SimulatedEngineAnalytics::kMaxPerHour; ++i)
    ASSERT_EQ(a.CustomEvent("tick", {}), AnalyticsResult::Ok) << i;
  EXPECT_EQ(a.CustomEvent("tick", {}), AnalyticsResult::TooManyRequests);
  // An hour later the earlier events no longer count against the limit.
  ShiftDateTime(3600);
  EXPECT_EQ(a.CustomEvent("tick", {}), AnalyticsResult::Ok);
}

TEST_F(AnalyticsTest, ConsentCrashSwitchAndAThrowingCallAreRecorded) {
  SimulatedServicesSdk sdk({}, nullptr, nullptr, nullptr);
  sdk.SetConsent({{ConsentType::AdUserData, ConsentStatus::Granted},
                  {ConsentType::AnalyticsStorage, ConsentStatus::Denied}});
  // A second call merges into the first: AnalyticsStorage changes from Denied to Granted, while
  // AdUserData, not named here, keeps its value.
  sdk.SetConsent({{ConsentType::AnalyticsStorage, ConsentStatus::Granted}});
  ConsentMap expected{{ConsentType::AdUserData, ConsentStatus::Granted},
                      {ConsentType::AnalyticsStorage, ConsentStatus::Granted}};
  EXPECT_EQ(sdk.consent(), expected);
  // No value until the game sets one, which keeps "never set" apart from "switched off".
  EXPECT_FALSE(sdk.crashCollectionEnabled().has_value());
  sdk.SetCrashCollectionEnabled(true);
  EXPECT_EQ(sdk.crashCollectionEnabled(), true);

  // Applies to one call only. The call that throws is not logged, so a single event remains after
  // the second.
  sdk.ThrowOnNextLogEvent("analytics unavailable");
  EXPECT_THROW(sdk.LogEvent("Play_btn_clk"), std::runtime_error);
  EXPECT_NO_THROW(sdk.LogEvent("Play_btn_clk"));
  EXPECT_EQ(sdk.loggedEvents().size(), 1u);
}

}  // namespace
}  // namespace cs
