#include "app/app.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include "app/scenario_runner.h"
#include "platform/core/clock.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/prefs_store.h"
#if __has_include("platform/prefs/sqlite_prefs_store.h")
#include "platform/prefs/data_dir.h"
#include "platform/prefs/sqlite_prefs_store.h"
#define CS_HAVE_SQLITE_PREFS 1
#endif
#include "platform/sdk/config.h"

#if __has_include("content/scenes/build_list.h")
#include "content/scenes/build_list.h"
#define CS_HAVE_BUILD_LIST 1
#endif

#ifdef CS_HAVE_RENDER
#include "render/front_end.h"
#endif

namespace cs {
namespace fs = std::filesystem;

namespace {

std::string ExeDir(const std::string& argv0) {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec || self.empty()) self = fs::absolute(argv0, ec);
  return self.parent_path().string();
}

std::vector<SceneDefinition> GameBuildList() {
#ifdef CS_HAVE_BUILD_LIST
  return BuildList();
#else
  return {};
#endif
}

// Scenes, preferences and configuration are in place; the caller runs the frames.
struct Game {
  std::unique_ptr<Clock> clock;
  std::unique_ptr<Engine> engine;
  Config config;
  std::string dataDir;
};

bool StartGame(const AppOptions& opt, Game& g, std::string& error) {
  if (!LoadAppConfig(opt, g.config, error)) return false;
#ifdef CS_HAVE_SQLITE_PREFS
  g.dataDir = ResolveDataDir(opt.dataDir);
#else
  g.dataDir = opt.dataDir.empty() ? "city-sandbox-data" : opt.dataDir;
  std::error_code ec;
  fs::create_directories(g.dataDir, ec);
#endif
  Log::AddFileSink((fs::path(g.dataDir) / "game.log").string());
  if (opt.headless) {
    g.clock = std::make_unique<VirtualClock>();
  } else {
    g.clock = std::make_unique<WallClock>();
  }
  g.engine = std::make_unique<Engine>(*g.clock, opt.seed);
#ifdef CS_HAVE_SQLITE_PREFS
  PlayerPrefs::SetStore(SqlitePrefsStore::Open(SqlitePrefsStore::PathIn(g.dataDir)));
#else
  Log::Warning("no lasting preferences store in this build: preferences live in memory");
  PlayerPrefs::SetStore(std::make_shared<MemoryPrefsStore>());
#endif

  std::vector<SceneDefinition> scenes = GameBuildList();
  if (scenes.empty()) {
    Log::Warning("the build list is empty: nothing to load");
  } else {
    g.engine->SetBuildList(std::move(scenes));
    g.engine->LoadScene(0);
  }
  return true;
}

int RunHeadless(const AppOptions& opt, Game& g) {
  ScenarioRunner runner(*g.engine);
  bool passed = true;
  if (!opt.script.empty()) {
    if (!runner.LoadFile(opt.script)) {
      std::fprintf(stderr, "city-sandbox: %s: %s\n", opt.script.c_str(), runner.error().c_str());
      return kExitUsage;
    }
    passed = runner.Run();
    if (!passed) std::fprintf(stderr, "%s:%s\n", opt.script.c_str(), runner.error().c_str() + 4);
  } else {
    long long frames = opt.frames;
    double seconds = opt.seconds;
    if (frames < 0 && seconds < 0) seconds = 10.0;
    runner.RunFor(frames, seconds);
  }
  if (opt.summary) std::printf("%s\n", runner.SummaryJson().c_str());
  Log::Info("headless run ended after " + std::to_string(runner.frames()) + " frames");
  return passed ? kExitOk : kExitFailed;
}

#ifdef CS_HAVE_RENDER
int RunWindowed(const AppOptions& opt, Game& g) {
  render::FrontEnd fe;
  render::FrontEndOptions fo;
  fo.width = opt.width;
  fo.height = opt.height;
  fo.mute = opt.mute;
  if (!fe.Open(*g.engine, fo)) return kExitFailed;

  ScenarioRunner runner(*g.engine);
  // Frames are paced as on a phone (vsync alone does not pace a virtual display), so --frames N
  // means about N/60 seconds of play.
  double rate = g.config.GetDouble("game.frameRate", 60.0);
  auto budget = std::chrono::duration<double>(rate > 0 ? 1.0 / rate : 0.0);
  auto deadline = std::chrono::steady_clock::now();
  runner.stepFrame = [&] {
    if (!fe.PumpEvents()) g.engine->RequestQuit();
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
  bool passed = true;
  long long frames = opt.frames;
  if (!opt.screenshot.empty() && frames < 0 && opt.seconds < 0) frames = 120;
  if (!opt.script.empty()) {
    if (!runner.LoadFile(opt.script)) {
      std::fprintf(stderr, "city-sandbox: %s: %s\n", opt.script.c_str(), runner.error().c_str());
      return kExitUsage;
    }
    passed = runner.Run();
    if (!passed) std::fprintf(stderr, "%s:%s\n", opt.script.c_str(), runner.error().c_str() + 4);
  } else {
    auto start = std::chrono::steady_clock::now();
    for (long long i = 0; !g.engine->quitRequested(); ++i) {
      if (frames >= 0 && i >= frames) break;
      double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (opt.seconds >= 0 && wall >= opt.seconds) break;
      if (!opt.screenshot.empty() && frames >= 0 && i == frames - 1)
        fe.RequestScreenshot(opt.screenshot);
      runner.Step();
    }
  }
  if (!opt.screenshot.empty() && !fe.screenshotWritten()) {
    // The loop ended another way (a script, the window closing): take the next frame.
    fe.RequestScreenshot(opt.screenshot);
    fe.PumpEvents();
    g.engine->Tick();
  }
  if (opt.summary) std::printf("%s\n", runner.SummaryJson().c_str());
  fe.Close();
  if (!opt.screenshot.empty() && !fe.screenshotWritten()) return kExitFailed;
  return passed ? kExitOk : kExitFailed;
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
  std::string path = opt.configPath.empty() ? DefaultConfigPath("") : opt.configPath;
  if (path.empty()) {
    Log::Warning("no configuration file found; running on built-in defaults");
  } else if (!config.LoadFile(path)) {
    if (!opt.configPath.empty()) {
      error = "cannot read the configuration " + path;
      return false;
    }
  }
  for (const std::string& o : opt.overrides)
    if (!config.ApplyOverride(o)) {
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
  Log::SetConsole(opt.verbose || !opt.headless);
#ifndef CS_HAVE_RENDER
  if (!opt.headless) {
    std::fprintf(
        stderr,
        "city-sandbox: built without the window (SDL2, OpenGL, Dear ImGui); run with --headless\n");
    return kExitFailed;
  }
#endif
  Game g;
  std::string error;
  if (!StartGame(opt, g, error)) {
    std::fprintf(stderr, "city-sandbox: %s\n", error.c_str());
    return kExitUsage;
  }
  int code = kExitOk;
  if (opt.headless) {
    code = RunHeadless(opt, g);
  }
#ifdef CS_HAVE_RENDER
  else {
    code = RunWindowed(opt, g);
  }
#endif
  g.engine->Quit();
  PlayerPrefs::Save();
  g.engine.reset();
  PlayerPrefs::SetStore(std::make_shared<MemoryPrefsStore>());
  return code;
}

}  // namespace cs
