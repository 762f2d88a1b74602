#pragma once
// The start-up of city-sandbox: options, data folder, configuration, preferences, the SDK
// stand-ins, the build list, and the frame loop (windowed or headless).

#include <cstdint>
#include <string>
#include <vector>

namespace cs {

class Config;

struct AppOptions {
  bool headless = false;
  long long frames = -1;
  double seconds = -1.0;
  uint64_t seed = 1;
  std::string dataDir;
  std::string configPath;
  std::vector<std::string> overrides;
  std::string script;
  bool summary = false;
  std::string screenshot;
  bool mute = false;
  int width = 1280;
  int height = 720;
  bool verbose = false;
  // A scene to open first instead of the start-up scene ("ZombieMode", "GamePlay").
  std::string scene;
};

// Process exit codes.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;  // a scenario expectation failed, or the window could not open
constexpr int kExitUsage = 2;

// The configuration file used when --config is not given: config/game.json beside the binary,
// else the one in the source tree. Empty when neither exists.
std::string DefaultConfigPath(const std::string& argv0);

// Reads the file and applies the --set overrides. False (with the reason) when a file that was
// asked for cannot be read or an override is malformed.
bool LoadAppConfig(const AppOptions& opt, Config& config, std::string& error);

// Runs the game with these options; returns the process exit code.
int RunApp(const AppOptions& opt, const std::string& argv0 = "");

}  // namespace cs
