// A recorded session plays again exactly. The real binary runs a session driven by a seeded
// random-input generator (walking, boarding a car, driving, shooting, a gameplay ad break with
// its interstitial) and records it with --record; replaying the recording headless gives the
// same summary (frames, scenes, events, the player's place, the stored preferences), the same
// analytics file and the same log. A recording cut short by SIGKILL holds exactly what the full
// one holds up to the kill, and its replay reaches the state of that frame.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace cs {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<std::string> Lines(const std::string& text, bool skipComments = false) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && !(skipComments && line[0] == '#')) out.push_back(line);
  return out;
}

// Log lines without their wall-clock stamp and the measured navigation-mesh build time.
std::vector<std::string> LogLines(const fs::path& p) {
  static const std::regex stamp(R"(^\[[0-9-]+ [0-9:.]+\] )");
  static const std::regex took(R"( in [0-9.]+ s$)");
  std::vector<std::string> out;
  for (const auto& l : Lines(ReadText(p)))
    out.push_back(std::regex_replace(std::regex_replace(l, stamp, ""), took, " in <time> s"));
  return out;
}

bool IsPrefix(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  return a.size() <= b.size() && std::equal(a.begin(), a.end(), b.begin());
}

// A session of random input around a fixed plan: walk to the parked car, get in, drive it with
// random throttle and steering, get out, wander and shoot, then sit out the gameplay ad break.
std::string RandomSession(uint32_t seed) {
  std::mt19937 rng(seed);
  auto uniform = [&](double a, double b) { return std::uniform_real_distribution<>(a, b)(rng); };
  auto frames = [&](int a, int b) { return std::uniform_int_distribution<>(a, b)(rng); };
  std::ostringstream s;
  s << "fresh-start\n"
       "set-remote deviceIds [\"5d41c8a9e2b3470f9c6a1e8d2b7f4a03\"]\n"
       "set-remote Inter_timer_ad 25\n"
       "ad-fail-next appopen 3 NoFill\n"
       "ad-fill-next interstitial 5 0.5\n"
       "wait-until-scene MainMenu 5\n"
       "load-scene GamePlay\n"
       "wait-until-scene GamePlay 10\n"
       "wait frames 2\n"
       "axis Vertical 1\n"
       "axis Horizontal -0.25\n"
       "wait-until-active GameCanvas/EnterBtn 10\n"
       "axis Vertical 0\n"
       "axis Horizontal 0\n"
       "key E\n"
       "wait seconds 2\n";
  for (int i = 0; i < 4; ++i)
    s << "axis Vertical " << uniform(0.3, 1.0) << "\naxis Horizontal " << uniform(-1, 1)
      << "\nwait frames " << frames(30, 80) << "\n";
  s << "axis Vertical 0\naxis Horizontal 0\nkey R\nwait seconds 2\n"
       "log the car is left behind\n";
  for (int i = 0; i < 5; ++i) {
    s << "axis Vertical " << uniform(-1, 1) << "\naxis Horizontal " << uniform(-1, 1)
      << "\naxis Horizontal1 " << uniform(-1, 1) << "\n";
    if (rng() % 2) s << "press Shoot\n";
    if (rng() % 3 == 0) s << "press Jump\n";
    s << "wait frames " << frames(10, 40) << "\n";
  }
  s << "axis Vertical 0\naxis Horizontal 0\naxis Horizontal1 0\n"
       "wait-until-active GameCanvas/AdBreakPanel 40\n"
       "click GameCanvas/AdBreakPanel/ContinueBtn\n"
       "wait-until-ad interstitial 5\n"
       "wait realtime 1\n"
       "ad-close\n"
       // The first timed break also asks for a rating, which holds the game until answered.
       "wait-until-active GameCanvas/RateUs/RateUsBG 2\n"
       "click GameCanvas/RateUs/RateUsBG/Card/NoThanksBtn\n"
       "wait seconds 1\n";
  return s.str();
}

class RecordReplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::path(testing::TempDir()) / ("record_replay_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    std::ofstream(root / "session.txt") << RandomSession(20261224);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  std::vector<std::string> Command(const std::string& name, const fs::path& script,
                                   const std::string& record) {
    fs::path dir = root / name;
    fs::create_directories(dir);
    std::vector<std::string> args = {std::string(CS_BINARY_DIR) + "/city-sandbox",
                                     "--headless",
                                     "--summary",
                                     "--script",
                                     script.string(),
                                     "--data-dir",
                                     dir.string(),
                                     "--config",
                                     std::string(CS_SOURCE_DIR) + "/app/config/game.json",
                                     "--set",
                                     "services.countryCheckUrl="};
    if (!record.empty()) {
      args.push_back("--record");
      args.push_back(record);
    }
    return args;
  }
  // Starts the binary with stdout in <dir>/summary.json; returns its process id.
  pid_t Spawn(const std::string& name, const std::vector<std::string>& args) {
    fs::path out = root / name / "summary.json";
    pid_t pid = ::fork();
    if (pid == 0) {
      std::FILE* f = std::freopen(out.c_str(), "w", stdout);
      (void)f;
      std::vector<char*> argv;
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    return pid;
  }
  int Run(const std::string& name, const fs::path& script, const std::string& record = "") {
    pid_t pid = Spawn(name, Command(name, script, record));
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  nlohmann::json Summary(const std::string& name) {
    nlohmann::json j =
        nlohmann::json::parse(ReadText(root / name / "summary.json"), nullptr, false);
    if (j.is_object()) j.erase("wallSeconds");
    return j;
  }

  fs::path root;
};

TEST_F(RecordReplayTest, ARecordedRandomSessionReplaysToTheSameState) {
  const fs::path recording = root / "recording.txt";
  ASSERT_EQ(Run("original", root / "session.txt", recording.string()), 0)
      << Summary("original").dump(2);
  ASSERT_EQ(Run("replay", recording), 0) << Summary("replay").dump(2);

  nlohmann::json original = Summary("original"), replay = Summary("replay");
  ASSERT_TRUE(original.contains("player")) << original.dump(2);
  EXPECT_EQ(replay, original);
  EXPECT_EQ(ReadText(root / "replay" / "analytics.jsonl"),
            ReadText(root / "original" / "analytics.jsonl"));
  EXPECT_EQ(LogLines(root / "replay" / "game.log"), LogLines(root / "original" / "game.log"));

  // The session did what the generator meant: the player got into the car, the drive took them
  // well away from where they got in (-74.35, 5.9), the ad break's interstitial was shown, and
  // the first launch stored its counters.
  EXPECT_NE(ReadText(root / "original" / "game.log").find("simple vehicle trigger"),
            std::string::npos);
  auto& p = original["player"];
  EXPECT_GT(std::hypot(p[0].get<double>() + 74.35, p[2].get<double>() - 5.9), 5.0);
  EXPECT_NE(ReadText(root / "original" / "analytics.jsonl").find(R"("ad_format":"INTER")"),
            std::string::npos);
  EXPECT_FALSE(original["prefs"].empty());
  // What the recording holds: frames, sampled input and the script's outside commands, but no
  // waits for conditions and no expectations.
  std::string rec = ReadText(recording);
  EXPECT_NE(rec.find("\nkey E\n"), std::string::npos);
  EXPECT_NE(rec.find("\nclick GameCanvas/AdBreakPanel/ContinueBtn\n"), std::string::npos);
  EXPECT_EQ(rec.find("wait-until"), std::string::npos);
}

TEST_F(RecordReplayTest, ARecordingCutShortByAKillReplaysUpToItsLastFrame) {
  const fs::path full = root / "full.txt";
  ASSERT_EQ(Run("full", root / "session.txt", full.string()), 0);

  const fs::path cut = root / "cut.txt";
  pid_t pid = Spawn("killed", Command("killed", root / "session.txt", cut.string()));
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (ReadText(cut).find("log the car is left behind") == std::string::npos &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the run ended before it could be killed";

  // Everything the killed run wrote is what the full run wrote, line for line.
  std::vector<std::string> cutLines = Lines(ReadText(cut), true);
  std::vector<std::string> fullLines = Lines(ReadText(full), true);
  ASSERT_TRUE(IsPrefix(cutLines, fullLines));
  ASSERT_LT(cutLines.size(), fullLines.size());
  ASSERT_NE(ReadText(cut).find("log the car is left behind"), std::string::npos);

  uint64_t recorded = 0;
  for (const auto& l : cutLines)
    if (l.rfind("wait frames ", 0) == 0) recorded += std::stoull(l.substr(12));
  ASSERT_EQ(Run("replay", cut), 0) << Summary("replay").dump(2);
  nlohmann::json replay = Summary("replay");
  EXPECT_EQ(replay["frames"].get<uint64_t>(), recorded);
  EXPECT_EQ(replay["scenesVisited"], Summary("full")["scenesVisited"]);
  // The replay stops at the killed run's last recorded frame: what it sent and logged is what
  // the killed run had sent and logged by then.
  std::vector<std::string> sent = Lines(ReadText(root / "replay" / "analytics.jsonl"));
  std::vector<std::string> killedSent = Lines(ReadText(root / "killed" / "analytics.jsonl"));
  EXPECT_TRUE(IsPrefix(sent, killedSent));
  EXPECT_FALSE(sent.empty());
  std::vector<std::string> logged = LogLines(root / "replay" / "game.log");
  std::vector<std::string> killedLogged = LogLines(root / "killed" / "game.log");
  size_t common = std::min(logged.size(), killedLogged.size());
  EXPECT_GT(common, 20u);
  EXPECT_TRUE(
      std::equal(logged.begin(), logged.begin() + static_cast<long>(common), killedLogged.begin()));
}

}  // namespace
}  // namespace cs
