#include "app/app.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "ads/ads_ids.h"
#include "services/country_checker.h"
#include "app/scenario_runner.h"
#include "app/sdk_commands.h"
#include "platform/core/clock.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/prefs_store.h"
#include "platform/prefs/data_dir.h"
#include "platform/prefs/sqlite_prefs_store.h"
#include "platform/sdk/ads/ad_sdks.h"
#include "platform/sdk/config.h"
#include "platform/sdk/services/service_sdks.h"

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

bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

// Everything a run needs, torn down in the reverse order: the SDK stand-ins post into the
// engine's queue from their threads, so they go before it.
struct Game {
  std::unique_ptr<Clock> clock;
  std::unique_ptr<Engine> engine;
  Config config;
  std::string dataDir;

  ~Game() {
    if (!engine) return;
    engine->Quit();
    AdSdks::Reset();
    ServiceSdks::Reset();
    PlayerPrefs::Save();
    engine.reset();
    PlayerPrefs::SetStore(std::make_shared<MemoryPrefsStore>());
  }
};

bool StartGame(const AppOptions& opt, bool freshStart, Game& g, std::string& error) {
  if (!LoadAppConfig(opt, g.config, error)) return false;
  g.dataDir = ResolveDataDir(opt.dataDir);
  Log::OpenSessionFile(g.dataDir);
  if (opt.headless) {
    g.clock = std::make_unique<VirtualClock>();
  } else {
    g.clock = std::make_unique<WallClock>();
  }
  g.engine = std::make_unique<Engine>(*g.clock, opt.seed);
  if (freshStart) {
    PlayerPrefs::SetStore(std::make_shared<MemoryPrefsStore>());
  } else {
    PlayerPrefs::SetStore(SqlitePrefsStore::Open(SqlitePrefsStore::PathIn(g.dataDir)));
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
    g.engine->LoadScene(0);
  }
  return true;
}

// Plays the script, or runs frames; prints the failure and the summary.
int Play(const AppOptions& opt, const std::string& script, ScenarioRunner& runner,
         const std::function<void(long long frame)>& beforeFrame, long long frames,
         double seconds) {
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
  if (opt.summary) std::printf("%s\n", runner.SummaryJson().c_str());
  Log::Info("run ended after " + std::to_string(runner.frames()) + " frames");
  return passed ? kExitOk : kExitFailed;
}

#ifdef CS_HAVE_RENDER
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
  long long frames = opt.frames;
  if (!opt.screenshot.empty() && frames < 0 && opt.seconds < 0) frames = 120;
  auto beforeFrame = [&](long long i) {
    if (!opt.screenshot.empty() && frames >= 0 && i == frames - 1)
      fe.RequestScreenshot(opt.screenshot);
  };
  int code = Play(opt, script, runner, beforeFrame, frames, opt.seconds);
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
    std::fprintf(stderr, "city-sandbox: cannot read the scenario %s\n", opt.script.c_str());
    return kExitUsage;
  }
  Log::SetConsole(opt.verbose || !opt.headless);

  Game g;
  std::string error;
  if (!StartGame(opt, ScenarioRunner::WantsFreshStart(script), g, error)) {
    std::fprintf(stderr, "city-sandbox: %s\n", error.c_str());
    return kExitUsage;
  }
  if (opt.headless) {
    ScenarioRunner runner(*g.engine);
    AddSdkCommands(runner);
    return Play(opt, script, runner, nullptr, opt.frames, opt.seconds);
  }
#ifdef CS_HAVE_RENDER
  return RunWindowed(opt, script, g);
#else
  return kExitFailed;
#endif
}

}  // namespace cs
