// A headless run repeats exactly, however the machine schedules the SDK stand-ins' threads: the
// real binary plays start-up, menu and gameplay with the ads, the remote configuration, the
// analytics, the device's dialogs and a country lookup against a local web server, once calm
// and then with every background task delayed by a random real time under several seeds. Each
// run must give the same summary, the same analytics events in the same order and the same log.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/sdk/services/tiny_http_server.h"

namespace cs {
namespace {

namespace fs = std::filesystem;

struct RunRecord {
  int exitCode = -1;
  std::string summary;  // the JSON summary without its wall-clock time
  std::vector<std::string> analytics;
  std::vector<std::string> log;  // without the wall-clock timestamps
  std::string errors;
};

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) out.push_back(line);
  return out;
}

// "[2026-12-24 13:30:23.144] [info] text" -> "[info] text". Durations the game measures on the
// wall clock (how long the navigation mesh took to build) are timestamps too.
std::string WithoutTimes(const std::string& line) {
  static const std::regex stamp(R"(^\[[0-9-]+ [0-9:.]+\] )");
  static const std::regex took(R"( in [0-9.]+ s$)");
  return std::regex_replace(std::regex_replace(line, stamp, ""), took, " in <time> s");
}

class RepeatableRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An error answers with a line the log keeps before the remote configuration turns every
    // line on.
    country.SetReply({503, "busy", 0.05});
    root = fs::path(testing::TempDir()) / ("repeatable_run_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  RunRecord Play(const std::string& name, uint64_t jitterSeed) {
    fs::path dir = root / name;
    fs::create_directories(dir);
    std::string cmd =
        std::string("'") + CS_BINARY_DIR + "/city-sandbox' --headless --summary" + " --script '" +
        CS_SOURCE_DIR + "/tests/scenarios/start_to_gameplay_with_services.txt'" + " --config '" +
        CS_SOURCE_DIR + "/app/config/game.json'" + " --data-dir '" + dir.string() + "'" +
        " --set services.countryCheckUrl=" + country.Url("/country/") +
        " --set engine.jitter.maxMilliseconds=30" + " --jitter " + std::to_string(jitterSeed) +
        " > '" + (dir / "summary.json").string() + "' 2> '" + (dir / "stderr.txt").string() + "'";
    RunRecord r;
    int status = std::system(cmd.c_str());
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.errors = ReadText(dir / "stderr.txt");
    nlohmann::json summary = nlohmann::json::parse(ReadText(dir / "summary.json"), nullptr, false);
    if (summary.is_object()) summary.erase("wallSeconds");
    r.summary = summary.dump(2);
    r.analytics = Lines(ReadText(dir / "analytics.jsonl"));
    for (const auto& l : Lines(ReadText(dir / "game.log"))) r.log.push_back(WithoutTimes(l));
    return r;
  }

  static bool Has(const std::vector<std::string>& lines, const std::string& fragment) {
    for (const auto& l : lines)
      if (l.find(fragment) != std::string::npos) return true;
    return false;
  }

  test::TinyHttpServer country;
  fs::path root;
};

TEST_F(RepeatableRunTest, ShakenThreadsGiveTheSameRunAsCalmOnes) {
  RunRecord calm = Play("calm", 0);
  ASSERT_EQ(calm.exitCode, 0) << calm.errors << calm.summary;
  // The run did use every service it is meant to shake.
  EXPECT_TRUE(Has(calm.log, "Error fetching country: HTTP/1.1 503"))
      << "the lookup's answer is waited for";
  EXPECT_TRUE(Has(calm.log, "Remote Config key 'Inter_timer_ad' found its value'20'"));
  EXPECT_TRUE(Has(calm.log, "No internet connection"));
  EXPECT_TRUE(Has(calm.log, "device: the system asks the player for 1 permission(s)"));
  EXPECT_TRUE(Has(calm.analytics, R"("ad_format":"APPOPEN")"));
  EXPECT_TRUE(Has(calm.analytics, R"("ad_format":"INTER")"));
  EXPECT_TRUE(Has(calm.analytics, R"("name":"In_House_Gameplay_start")"));
  EXPECT_GE(country.requests(), 1);

  for (uint64_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE("jitter seed " + std::to_string(seed));
    RunRecord shaken = Play("seed" + std::to_string(seed), seed);
    EXPECT_EQ(shaken.exitCode, 0) << shaken.errors;
    EXPECT_EQ(shaken.summary, calm.summary);
    EXPECT_EQ(shaken.analytics, calm.analytics);
    EXPECT_EQ(shaken.log, calm.log);
  }
}

}  // namespace
}  // namespace cs
