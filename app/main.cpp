// city-sandbox: the windowed game, or the same game headless on a virtual clock.
#include <sys/stat.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>

#include "app/app.h"

#ifdef CS_HAVE_RENDER
#include "render/front_end.h"
#endif

namespace {

// Printed in place of opening a window. The examples use options declared in main, so renaming an
// option means changing this text too.
const char* kHeadlessHint =
    "No display found ($DISPLAY and $WAYLAND_DISPLAY are unset), so the window cannot open.\n"
    "Run the game headless instead, for example:\n"
    "  city-sandbox --headless --seconds 30 --summary\n"
    "  city-sandbox --headless --script tests/scenarios/boot_to_menu.txt --summary\n"
    "or give it a virtual display:\n"
    "  xvfb-run -a -s \"-screen 0 1280x720x24\" city-sandbox --screenshot menu.png --frames 240\n";

}  // namespace

// Fills the options from the command line and hands them to RunApp, whose result becomes the exit
// code. The umask comes first because it affects only files created after it.
int main(int argc, char** argv) {
  // Everything the game writes (preferences, analytics, logs) is the player's alone.
  ::umask(077);
  // Each option below is bound to a field of this object and writes it during parse. A field whose
  // option is not given keeps its default, and the object must outlive the parser.
  cs::AppOptions opt;
  CLI::App cli{"CitySandbox: an open-world action sandbox"};
  cli.add_flag("--headless", opt.headless,
               "Run without a window, on the virtual clock, as fast as possible");
  // Range checks run inside parse, so a value out of range ends as a usage error below.
  cli.add_option("--frames", opt.frames, "Stop after this many frames")
      ->check(CLI::Range(0LL, cs::kMaxRunFrames));
  cli.add_option("--seconds", opt.seconds, "Stop after this many seconds (simulated when headless)")
      ->check(CLI::Range(0.0, cs::kMaxRunSeconds));
  cli.add_option("--seed", opt.seed, "Seed of the random generator");
  cli.add_option("--data-dir", opt.dataDir, "Folder for preferences, analytics and the log");
  cli.add_option("--config", opt.configPath, "Configuration file (JSON)");
  // Keeps the values of every --set given.
  cli.add_option("--set", opt.overrides, "Override a configuration value: key=value (repeatable)")
      ->take_all();
  cli.add_option("--script", opt.script, "Play a scenario script");
  cli.add_flag("--summary", opt.summary, "Print a JSON summary at the end");
  cli.add_option("--screenshot", opt.screenshot,
                 "Write a PNG of the last frame and exit (windowed)");
  cli.add_flag("--mute", opt.mute, "No sound");
  cli.add_option("--width", opt.width, "Window width")->check(CLI::Range(64, 16384));
  cli.add_option("--height", opt.height, "Window height")->check(CLI::Range(64, 16384));
  cli.add_flag("--verbose", opt.verbose, "Log every line to the console");
  cli.add_option("--scene", opt.scene,
                 "Open this scene first, skipping the start-up scene and the menu "
                 "(ZombieMode: the gameplay scene in zombie mode; GamePlay)");
  cli.add_option("--record", opt.record,
                 "Write the session as a scenario script to FILE as it runs (replay it with "
                 "--headless --script FILE)");
  cli.add_option("--jitter", opt.jitterSeed,
                 "Delay every background task by a random real time from this seed (0: off)");
  try {
    // The help request is itself a ParseError in CLI11, so it must be caught first. Otherwise
    // --help would print as an error and return the usage code.
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return cli.exit(e);
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "city-sandbox: %s\n\n%s", e.what(), cli.help().c_str());
    return cs::kExitUsage;
  }
#ifdef CS_HAVE_RENDER
  // Checked before RunApp, so a missing display yields the hint. Headless runs skip the check, and
  // a build without rendering does not contain it.
  if (!opt.headless && !cs::render::DisplayAvailable()) {
    std::fputs(kHeadlessHint, stderr);
    // Started with no arguments this is advice, not a failure.
    return argc <= 1 ? cs::kExitOk : cs::kExitFailed;
  }
#endif
  return cs::RunApp(opt, argv[0]);
}
