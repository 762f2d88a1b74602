/*
 * Checks how settings from the shipped configuration, a user's file and the command line combine,
 * and what happens to bad values. LoadAppConfig is run on a partial file written to a temporary
 * folder, and its result is compared with the shipped file loaded on its own. The other tests fill
 * a Config directly to check number parsing and the resolving of paths. A LogCapture has to exist
 * before the call whose warnings are checked.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/app.h"
#include "platform/core/log.h"
#include "platform/sdk/config.h"

namespace cs {
namespace {

namespace fs = std::filesystem;

class AppConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsole(false);
    // mkdtemp writes the chosen name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/app-config-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  void TearDown() override {
    // With an error code the removal reports failure without throwing, so a leftover folder cannot
    // fail a test.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  std::string Write(const std::string& text) {
    const std::string path = dir + "/partial.json";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // path is handed out.
    std::ofstream(path) << text;
    return path;
  }
  std::string dir;
};

// A partial --config file changes only what it names: the shipped ad units and the rest stay.
// A misspelt key or a value of the wrong kind is a warning that names the key.
TEST_F(AppConfigTest, ConfigFileIsLaidOverTheShippedOneAndItsMistakesAreNamed) {
  Config shipped;
  ASSERT_TRUE(shipped.LoadFile(DefaultConfigPath("")));
  // An empty list would let the comparison loop below pass without checking anything.
  ASSERT_FALSE(shipped.Keys("ads.").empty());

  AppOptions opt;
  opt.configPath = Write(R"({"game": {"title": "Mine", "frameRat": 30, "frameRate": "fast"}})");
  // The title is set in all three layers to show their order: the file's "Mine" replaces the
  // shipped one, and "Ours" from the command line replaces that.
  opt.overrides = {"sim.ads.rewarded.duration=abc", "sim.ads.rewardedd.duration=5",
                   "game.title=Ours"};
  LogCapture log;
  Config config;
  std::string error;
  ASSERT_TRUE(LoadAppConfig(opt, config, error)) << error;

  EXPECT_EQ(config.GetString("game.title"), "Ours");
  for (const std::string& key : shipped.Keys("ads."))
    EXPECT_EQ(config.GetString(key), shipped.GetString(key)) << key;
  EXPECT_TRUE(log.Contains("'game.frameRat', which the game does not know"));
  EXPECT_TRUE(log.Contains("'game.frameRate' to a text where a number is expected"));
  EXPECT_TRUE(log.Contains("--set sim.ads.rewarded.duration wants a number"));
  EXPECT_TRUE(log.Contains("--set sim.ads.rewardedd.duration names a key the game does not know"));
  // A known key with a value of the right kind must bring no warning, even when it is set twice.
  EXPECT_FALSE(log.Contains("game.title"));
  // The wrong-kind values read as their defaults.
  EXPECT_EQ(config.GetDouble("game.frameRate", 60.0), 60.0);
}

TEST_F(AppConfigTest, NanAndInfinityReadAsTheDefault) {
  Config config;
  // The last text is a plain number too large for a double, which ends near 1.8e308, so overflow
  // must give the default just as the spelled-out forms do.
  for (const char* text : {"nan", "NaN", "inf", "-inf", "1e999"}) {
    config.Set("x", text);
    EXPECT_EQ(config.GetDouble("x", 2.5), 2.5) << text;
  }
}

// Files the configuration names are written inside the data folder; only the user's own --set
// may point one elsewhere.
TEST_F(AppConfigTest, PathSettingsStayInsideTheDataFolderUnlessGivenOnTheCommandLine) {
  struct Case {
    const char* value;
    bool commandLine;
    std::string expected;
  };
  // What counts is where the path ends up, not whether it contains "..": the second value steps
  // out of logs but stays under /data and is accepted. A refused value gives way to the fallback
  // name inside the folder.
  const Case cases[] = {
      {"events.jsonl", false, "/data/events.jsonl"},
      {"logs/../events.jsonl", false, "/data/events.jsonl"},
      {"../../etc/cron.d/x", false, "/data/analytics.jsonl"},
      {"/etc/passwd", false, "/data/analytics.jsonl"},
      {"/tmp/mine.jsonl", true, "/tmp/mine.jsonl"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    LogCapture log;
    Config conf;
    conf.Set("services.analytics.sink", "analytics.jsonl");
    if (c.commandLine) {
      ASSERT_TRUE(conf.ApplyCheckedOverride(std::string("services.analytics.sink=") + c.value));
    } else {
      conf.Set("services.analytics.sink", c.value);
    }
    EXPECT_EQ(conf.DataPath("services.analytics.sink", "analytics.jsonl", "/data"), c.expected);
    // The warning must appear exactly when the fallback is used, so the accepted command-line path
    // outside the folder brings none.
    EXPECT_EQ(log.Contains("points outside the data folder"),
              c.expected == "/data/analytics.jsonl");
  }
}

}  // namespace
}  // namespace cs
