#include "app/app.h"

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "ads/ads_ids.h"
#include "app/game_commands.h"
#include "app/replay_commands.h"
#include "app/scenario_runner.h"
#include "app/sdk_commands.h"
#include "app/session_recorder.h"
#include "platform/core/clock.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/prefs_store.h"
#include "platform/prefs/data_dir.h"
#include "platform/prefs/sqlite_prefs_store.h"
#include "platform/sdk/ads/ad_sdks.h"
#include "platform/sdk/config.h"
#include "platform/sdk/services/service_sdks.h"
#include "services/country_checker.h"

#if __has_include("content/scenes/build_list.h")
#include "content/scenes/build_list.h"
#define CS_HAVE_BUILD_LIST 1
#endif

#ifdef CS_HAVE_RENDER
#include <SDL.h>

#include "render/front_end.h"
#endif
#include "content/city/city_population_settings.h"
#include "game/main_menu.h"

namespace cs {
namespace fs = std::filesystem;

namespace {

std::string ExeDir(const std::string& argv0) {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec || self.empty()) self = fs::absolute(argv0, ec);
  return self.parent_path().string();
}

// The menu's privacy-policy button. Only web addresses are handed to the system browser; headless
// runs only log the request.
std::function<void(const std::string&)> OpenInBrowser(bool headless) {
  return [headless](const std::string& url) {
    bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
    if (!web) {
      Log::Warning("not opening '" + url + "': only web addresses are opened");
      return;
    }
    Log::Info("open in browser: " + url);
#ifdef CS_HAVE_RENDER
    if (!headless && SDL_OpenURL(url.c_str()) != 0)
      Log::Warning(std::string("the browser could not be opened: ") + SDL_GetError());
#else
    (void)headless;
#endif
  };
}

std::vector<SceneDefinition> GameBuildList() {
#ifdef CS_HAVE_BUILD_LIST
  return BuildList();
#else
  return {};
#endif
}

// A scenario script is a few hundred lines; anything past this is not one.
constexpr std::uintmax_t kMaxScriptBytes = 8u * 1024 * 1024;

bool ReadFile(const std::string& path, std::string& out) {
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(path, ec);
  if (ec || size > kMaxScriptBytes) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

// The background-task jitter: --jitter, else "engine.jitter.seed", else $CS_JITTER_SEED (so a
// whole test run can be shaken); "engine.jitter.maxMilliseconds" (or $CS_JITTER_MAX_MS) bounds
// each delay.
void ApplyJitter(const AppOptions& opt, const Config& config, Engine& engine) {
  const char* envSeed = std::getenv("CS_JITTER_SEED");
  const char* envMax = std::getenv("CS_JITTER_MAX_MS");
  uint64_t seed = opt.jitterSeed;
  if (seed == 0) seed = static_cast<uint64_t>(std::max(0, config.GetInt("engine.jitter.seed", 0)));
  if (seed == 0 && envSeed) seed = std::strtoull(envSeed, nullptr, 10);
  if (seed == 0) return;
  double maxMs = config.GetDouble("engine.jitter.maxMilliseconds",
                                  envMax ? std::strtod(envMax, nullptr) : 20.0);
  // Not in the log: a shaken run must log the same lines as a calm one.
  engine.mainThread().SetJitter(seed, std::max(0.0, maxMs) / 1000.0);
}

// Every stored preference as the recording's words: "int KEY VALUE", "float ...", "string ...".
// The store says no types, so each key is read as each type with two defaults: a read of the
// wrong type answers its default.
std::vector<std::string> StoredPrefs() {
  std::vector<std::string> keys;
  PrefsStore& store = PlayerPrefs::Store();
  if (auto* sql = dynamic_cast<SqlitePrefsStore*>(&store)) keys = sql->Keys();
  if (auto* mem = dynamic_cast<MemoryPrefsStore*>(&store)) keys = mem->Keys();
  std::vector<std::string> out;
  auto word = [](const std::string& w) {
    if (!w.empty() && w.find_first_of(" \t\"\\") == std::string::npos) return w;
    std::string q = "\"";
    for (char c : w) {
      if (c == '"' || c == '\\') q += '\\';
      q += c;
    }
    return q + "\"";
  };
  for (const auto& k : keys) {
    if (int a = store.GetInt(k, INT_MIN); a == store.GetInt(k, INT_MAX)) {
      out.push_back("int " + word(k) + " " + std::to_string(a));
    } else if (float f = store.GetFloat(k, -1.5e38f); f == store.GetFloat(k, 1.5e38f)) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(f));
      out.push_back("float " + word(k) + " " + buf);
    } else if (std::string t = store.GetString(k, "\x01"); t == store.GetString(k, "\x02")) {
      out.push_back("string " + word(k) + " " + word(t));
    }
  }
  return out;
}

// The summary with what a replay is checked against: the player's place and the stored
// preferences.
std::string SummaryWithState(const ScenarioRunner& runner) {
  nlohmann::json j = nlohmann::json::parse(runner.SummaryJson(), nullptr, false);
  if (!j.is_object()) return runner.SummaryJson();
  if (GameObject* player = Engine::Current().Find("Player")) {
    Vector3 p = player->transform()->position();
    j["player"] = {p.x, p.y, p.z};
  }
  nlohmann::json prefs = nlohmann::json::object();
  for (const auto& line : StoredPrefs()) {
    std::vector<std::string> w;
    if (SplitScenarioLine(line, w) && w.size() == 3) prefs[w[1]] = w[0] + " " + w[2];
  }
  j["prefs"] = prefs;
  return j.dump(2);
}

// Everything a run needs, torn down in the reverse order: the SDK stand-ins post into the
// engine's queue from their threads, so they go before it.
struct Game {
  std::unique_ptr<Clock> clock;
  std::unique_ptr<Engine> engine;
  Config config;
  std::string dataDir;
  SessionRecorder::Start recording;
  std::unique_ptr<SessionRecorder> recorder;

  ~Game() {
    if (!engine) return;
    recorder.reset();
    engine->Quit();
    AdSdks::Reset();
    ServiceSdks::Reset();
    PlayerPrefs::Save();
    engine.reset();
    PlayerPrefs::SetStore(std::make_shared<MemoryPrefsStore>());
  }
};

bool StartGame(const AppOptions& opt, bool freshStart, const ReplayStart& replay, Game& g,
               std::string& error) {
  // The configuration is read before the log file exists: its warnings go to the console at
  // once, whatever the console setting, and into the log once it is open.
  std::vector<LogLine> early;
  {
    LogCapture capture;
    const bool loaded = LoadAppConfig(opt, g.config, error);
    for (const LogLine& line : capture.Lines()) {
      if (line.type == LogType::Log) continue;
      early.push_back(line);
      if (!opt.verbose && opt.headless)
        std::fprintf(stderr, "city-sandbox: %s\n", line.text.c_str());
    }
    if (!loaded) return false;
  }
  g.dataDir = ResolveDataDir(opt.dataDir);
  Log::OpenSessionFile(g.dataDir);
  for (const LogLine& line : early) Log::Write(line.type, line.text);
  if (opt.headless) {
    // A recording of the window starts at the window's clock reading and date-time.
    DateTime start = VirtualClock::DefaultStart();
    if (replay.clockSeconds)
      start = DateTime{} + std::chrono::duration_cast<DateTime::duration>(
                               std::chrono::microseconds(replay.dateMicros) -
                               std::chrono::duration<double>(*replay.clockSeconds));
    auto vc = std::make_unique<VirtualClock>(start);
    if (replay.clockSeconds) vc->AdvanceTo(*replay.clockSeconds);
    g.clock = std::move(vc);
  } else {
    // Read once a frame, so a recording of the window replays frame for frame.
    g.clock = std::make_unique<LatchedWallClock>();
  }
  g.engine = std::make_unique<Engine>(*g.clock, opt.seed);
  ApplyJitter(opt, g.config, *g.engine);
  if (freshStart) {
    PlayerPrefs::SetStore(std::make_shared<MemoryPrefsStore>());
    for (const auto& p : replay.prefs) {
      if (p.type == "int") PlayerPrefs::SetInt(p.key, std::atoi(p.value.c_str()));
      if (p.type == "float") PlayerPrefs::SetFloat(p.key, std::strtof(p.value.c_str(), nullptr));
      if (p.type == "string") PlayerPrefs::SetString(p.key, p.value);
    }
  } else {
    PlayerPrefs::SetStore(SqlitePrefsStore::Open(SqlitePrefsStore::PathIn(g.dataDir)));
  }
  g.recording.seed = opt.seed;
  g.recording.configPath = opt.configPath;
  g.recording.overrides = opt.overrides;
  g.recording.prefs = StoredPrefs();
  if (!opt.headless) {
    g.recording.wallClock = true;
    g.recording.clockSeconds = g.engine->startClockSeconds();
    g.recording.dateMicros =
        std::chrono::duration_cast<std::chrono::microseconds>(g.clock->Now().time_since_epoch())
            .count();
  }
  ServiceSdks::Install(SimulatedServiceSdks::Create(g.config, g.dataDir));
  AdSdks::InstallSimulated(g.config);
  // The build's ad units and SDK keys, before the start-up scene's ad controller reads them.
  AdsIds::Configure(g.config);
  CountryCheck::CountryChecker::Configure(g.config);
  MainMenu::configuredPrivacyPolicyUrl = g.config.GetString("game.privacyPolicyUrl");
  CityPopulationSettings::Current() = CityPopulationSettings::FromConfig(g.config);
  MainMenu::openUrl = OpenInBrowser(opt.headless);

  std::vector<SceneDefinition> scenes = GameBuildList();
  if (scenes.empty()) {
    Log::Warning("the build list is empty: nothing to load");
  } else {
    g.engine->SetBuildList(std::move(scenes));
    // A scene named on the command line opens directly, without a loading screen, so it plays
    // in its own game mode.
    if (opt.scene.empty() || !g.engine->LoadScene(opt.scene)) g.engine->LoadScene(0);
  }
  return true;
}

// Plays the script, or runs frames; prints the failure and the summary.
int Play(const AppOptions& opt, const std::string& script, ScenarioRunner& runner, Game& g,
         const std::function<void(long long frame)>& beforeFrame, long long frames,
         double seconds) {
  AddReplayCommands(runner);
  if (g.recorder)
    runner.onCommand = [&g](const ScenarioCommand& c) { g.recorder->OnScenarioCommand(c); };
  bool passed = true;
  if (!opt.script.empty()) {
    if (!runner.Load(script)) {
      std::fprintf(stderr, "city-sandbox: %s: %s\n", opt.script.c_str(), runner.error().c_str());
      return kExitUsage;
    }
    // --frames and --seconds bound a scripted run too.
    runner.SetRunLimits(frames, seconds);
    passed = runner.Run();
    if (!passed) std::fprintf(stderr, "%s: %s\n", opt.script.c_str(), runner.error().c_str());
  } else if (beforeFrame) {
    Engine& engine = Engine::Current();
    auto start = std::chrono::steady_clock::now();
    for (long long i = 0; !engine.quitRequested(); ++i) {
      if (frames >= 0 && i >= frames) break;
      double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (seconds >= 0 && wall >= seconds) break;
      beforeFrame(i);
      runner.Step();
    }
  } else {
    if (frames < 0 && seconds < 0) seconds = 10.0;
    runner.RunFor(frames, seconds);
  }
  if (g.recorder) g.recorder->Finish();
  if (opt.summary) std::printf("%s\n", SummaryWithState(runner).c_str());
  Log::Info("run ended after " + std::to_string(runner.frames()) + " frames");
  if (int stalled = Engine::Current().mainThread().stalledWork(); stalled > 0) {
    // The frames went on without it: this run cannot be trusted to repeat.
    std::fprintf(stderr, "city-sandbox: %d background task(s) never finished; see the log\n",
                 stalled);
    passed = false;
  }
  return passed ? kExitOk : kExitFailed;
}

#ifdef CS_HAVE_RENDER
// F9 in the window: starts writing the session (from its start) into the data folder, or stops.
void ToggleRecording(Game& g) {
  if (!g.recorder) return;
  if (g.recorder->writing()) {
    std::string path = g.recorder->path();
    g.recorder->StopWriting();
    Log::Info("session recording written to " + path);
    ServiceSdks::Device().ShowToast("Recording saved: " + path, true);
    return;
  }
  std::error_code ec;
  fs::path dir = fs::path(g.dataDir) / "recordings";
  fs::create_directories(dir, ec);
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char name[64];
  std::strftime(name, sizeof name, "session-%Y%m%d-%H%M%S.txt", &tm);
  std::string path = (dir / name).string(), error;
  if (!g.recorder->WriteTo(path, error)) {
    Log::Error("the session cannot be recorded: " + error);
    return;
  }
  Log::Info("recording the session to " + path + " (from its start; F9 again stops)");
  ServiceSdks::Device().ShowToast("Recording to " + path, true);
}

int RunWindowed(const AppOptions& opt, const std::string& script, Game& g) {
  render::FrontEnd fe;
  render::FrontEndOptions fo;
  fo.width = opt.width;
  fo.height = opt.height;
  fo.mute = opt.mute;
  fo.title = g.config.GetString("game.title", "CitySandbox");
  if (!fe.Open(*g.engine, fo)) return kExitFailed;

  ScenarioRunner runner(*g.engine);
  AddSdkCommands(runner);
  AddGameCommands(runner);
  // Frames are paced as on a phone (vsync alone does not pace a virtual display), so --frames N
  // means about N/60 seconds of play.
  double rate = g.config.GetDouble("game.frameRate", 60.0);
  auto budget = std::chrono::duration<double>(rate > 0 ? 1.0 / rate : 0.0);
  auto deadline = std::chrono::steady_clock::now();
  auto* clock = static_cast<LatchedWallClock*>(g.clock.get());
  fe.onPlayerAction = [&g](const std::string& line) {
    if (g.recorder) g.recorder->Record(line);
  };
  fe.onRecordKey = [&g] { ToggleRecording(g); };
  runner.stepFrame = [&] {
    if (!fe.PumpEvents()) g.engine->RequestQuit();
    // What the player did is in: the frame's time starts now.
    clock->Latch();
    g.engine->Tick();
    if (budget.count() <= 0) return;
    deadline += std::chrono::duration_cast<std::chrono::steady_clock::duration>(budget);
    auto now = std::chrono::steady_clock::now();
    if (deadline > now) {
      std::this_thread::sleep_until(deadline);
    } else if (now - deadline > std::chrono::milliseconds(250)) {
      deadline = now;  // far behind (a stall): do not rush to catch up
    }
  };
  long long frames = opt.frames;
  if (!opt.screenshot.empty() && script.empty() && frames < 0 && opt.seconds < 0) frames = 120;
  auto beforeFrame = [&](long long i) {
    if (!opt.screenshot.empty() && frames >= 0 && i == frames - 1)
      fe.RequestScreenshot(opt.screenshot);
  };
  int code = Play(opt, script, runner, g, beforeFrame, frames, opt.seconds);
  if (!opt.screenshot.empty() && !fe.screenshotWritten() && !g.engine->quitRequested()) {
    // The run ended another way (a script, a time limit): the next frame is the picture.
    fe.RequestScreenshot(opt.screenshot);
    runner.Step();
  }
  fe.Close();
  if (!opt.screenshot.empty() && !fe.screenshotWritten() && code == kExitOk) code = kExitFailed;
  return code;
}
#endif

}  // namespace

std::string DefaultConfigPath(const std::string& argv0) {
  std::error_code ec;
  const fs::path candidates[] = {
      fs::path(ExeDir(argv0)) / "config" / "game.json",
      fs::path(CS_SOURCE_DIR) / "app" / "config" / "game.json",
  };
  for (const auto& p : candidates)
    if (fs::is_regular_file(p, ec)) return p.string();
  return {};
}

bool LoadAppConfig(const AppOptions& opt, Config& config, std::string& error) {
  // The shipped configuration is the base; a --config file is laid over it, so a partial file
  // changes only what it names (and a key it misspells is a warning, not a silent default).
  const std::string shipped = DefaultConfigPath("");
  if (shipped.empty()) {
    Log::Warning("no configuration file found; running on built-in defaults");
  } else {
    config.LoadFile(shipped);
  }
  if (!opt.configPath.empty()) {
    std::error_code ec;
    const bool same = !shipped.empty() && fs::equivalent(opt.configPath, shipped, ec);
    Config user;
    if (!user.LoadFile(opt.configPath)) {
      error = "cannot read the configuration " + opt.configPath;
      return false;
    }
    if (!same) {
      if (shipped.empty()) {
        config = user;
      } else {
        config.LayerOver(user, opt.configPath);
      }
    }
  }
  for (const std::string& o : opt.overrides)
    if (!config.ApplyCheckedOverride(o)) {
      error = "--set wants key=value, not \"" + o + "\"";
      return false;
    }
  return true;
}

int RunApp(const AppOptions& opt, const std::string& argv0) {
  (void)argv0;
  if (opt.headless && !opt.screenshot.empty()) {
    std::fprintf(stderr, "city-sandbox: --screenshot needs the window (leave out --headless)\n");
    return kExitUsage;
  }
  if (opt.width < 64 || opt.height < 64) {
    std::fprintf(stderr, "city-sandbox: --width and --height must be at least 64\n");
    return kExitUsage;
  }
#ifndef CS_HAVE_RENDER
  if (!opt.headless) {
    std::fprintf(stderr,
                 "city-sandbox: built without the window (SDL2, OpenGL, Dear ImGui); run with "
                 "--headless\n");
    return kExitFailed;
  }
#endif
  std::string script;
  if (!opt.script.empty() && !ReadFile(opt.script, script)) {
    std::fprintf(stderr,
                 "city-sandbox: cannot read the scenario %s (missing, unreadable or over 8 MB)\n",
                 opt.script.c_str());
    return kExitUsage;
  }
  Log::SetConsole(opt.verbose || !opt.headless);

  // A recorded session says how it began: its seed, configuration and stored preferences.
  ReplayStart replay = ReplayStart::FromScript(script);
  AppOptions run = opt;
  if (replay.seed) run.seed = *replay.seed;
  if (run.configPath.empty()) run.configPath = replay.configPath;
  run.overrides.insert(run.overrides.begin(), replay.overrides.begin(), replay.overrides.end());

  Game g;
  std::string error;
  if (!StartGame(run, ScenarioRunner::WantsFreshStart(script), replay, g, error)) {
    std::fprintf(stderr, "city-sandbox: %s\n", error.c_str());
    return kExitUsage;
  }
  // The window always keeps the session in memory, so F9 can write it from its start.
  if (!run.record.empty() || !run.headless)
    g.recorder = std::make_unique<SessionRecorder>(*g.engine, g.recording);
  if (!run.record.empty() && !g.recorder->WriteTo(run.record, error)) {
    std::fprintf(stderr, "city-sandbox: %s\n", error.c_str());
    return kExitUsage;
  }
  if (opt.headless) {
    ScenarioRunner runner(*g.engine);
    AddSdkCommands(runner);
    AddGameCommands(runner);
    return Play(opt, script, runner, g, nullptr, opt.frames, opt.seconds);
  }
#ifdef CS_HAVE_RENDER
  return RunWindowed(opt, script, g);
#else
  return kExitFailed;
#endif
}

}  // namespace cs
