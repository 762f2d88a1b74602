#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cs {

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
};

// Runs the game with these options; returns the process exit code.
int RunApp(const AppOptions& opt);

}  // namespace cs
