#pragma once
// The start-up of city-sandbox: options, data folder, configuration, preferences, the SDK
// stand-ins, the build list, and the frame loop (windowed or headless).

#include <cstdint>
#include <string>
#include <vector>

namespace cs {

class Config;

// The longest run --frames and --seconds may ask for (about 19 days at 60 frames a second).
inline constexpr long long kMaxRunFrames = 100'000'000;
inline constexpr double kMaxRunSeconds = 1'600'000.0;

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
  // Delays every background task by a random real time drawn from this seed (0: off), to shake
  // the threads' timing; a headless run must come out the same.
  uint64_t jitterSeed = 0;
  // Writes the session as a scenario script to this file as it runs (see session_recorder.h).
  std::string record;
};

// Process exit codes.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;  // a scenario expectation failed, or the window could not open
constexpr int kExitUsage = 2;

// The configuration file used when --config is not given: config/game.json beside the binary,
// else the one in the source tree. Empty when neither exists.
std::string DefaultConfigPath(const std::string& argv0);

// Reads the shipped configuration, lays a --config file over it and applies the --set
// overrides (unknown keys and values of the wrong kind are warnings). False (with the reason) when
// a file that was asked for cannot be read or an override is malformed.
bool LoadAppConfig(const AppOptions& opt, Config& config, std::string& error);

// Runs the game with these options; returns the process exit code.
int RunApp(const AppOptions& opt, const std::string& argv0 = "");

}  // namespace cs
