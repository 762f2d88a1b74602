// city-sandbox: the windowed game, or the same game headless on a virtual clock.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

#include "app/app.h"

int main(int argc, char** argv) {
  cs::AppOptions opt;
  CLI::App cli{"CitySandbox: an open-world action sandbox"};
  cli.add_flag("--headless", opt.headless, "Run without a window, on the virtual clock");
  cli.add_option("--frames", opt.frames, "Stop after this many frames");
  cli.add_option("--seconds", opt.seconds, "Stop after this many simulated seconds");
  cli.add_option("--seed", opt.seed, "Seed of the random generator");
  cli.add_option("--data-dir", opt.dataDir, "Folder for preferences, analytics and logs");
  cli.add_option("--config", opt.configPath, "Configuration file (JSON)");
  cli.add_option("--set", opt.overrides, "Override a configuration value: key=value")->take_all();
  cli.add_option("--script", opt.script, "Play a scenario script (headless)");
  cli.add_flag("--summary", opt.summary, "Print a JSON summary at the end");
  cli.add_option("--screenshot", opt.screenshot, "Write a PNG of the last frame and exit");
  cli.add_flag("--mute", opt.mute, "No sound");
  cli.add_option("--width", opt.width, "Window width");
  cli.add_option("--height", opt.height, "Window height");
  cli.add_flag("--verbose", opt.verbose, "Log every line to the console");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return cli.exit(e);
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "city-sandbox: %s\n\n%s", e.what(), cli.help().c_str());
    return 2;
  }
  return cs::RunApp(opt);
}
