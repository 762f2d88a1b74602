#pragma once
// The scenario commands a session recording (session_recorder.h) is written in, beyond the
// runner's own and the SDK commands:
//
//   start-seed N                  the run's seed
//   start-config PATH             the configuration file it used (when none is given now)
//   start-set KEY=VALUE           a configuration override it started with
//   start-pref int|float|string KEY VALUE   a preference stored when it started
//   start-clock SECONDS MICROS    the window's clock reading when the engine was made, and the
//                                 date-time then (microseconds since 1970)
//   frame-times T1 T2 ...         one frame at each of these clock readings
//   type-text PATH TEXT           types into an input field, without finishing the edit
//   backspace PATH / end-edit PATH   the field's backspace key / the end of its edit
//   slide PATH VALUE              drags a slider to VALUE
//   reset-input                   every input released and centred at once (the window lost
//                                 the focus)
//   screen-aspect A               the window's width over its height
//
// The start-* lines come right after fresh-start and take effect before the game starts (read
// with ReplayStart::FromScript); as commands they do nothing.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cs {

class ScenarioRunner;

struct ReplayStart {
  struct Pref {
    std::string type;  // int, float or string
    std::string key;
    std::string value;
  };
  std::optional<uint64_t> seed;
  std::string configPath;
  std::vector<std::string> overrides;
  std::vector<Pref> prefs;
  std::optional<double> clockSeconds;
  int64_t dateMicros = 0;

  // The start-* lines at the head of `script` (comments and fresh-start may come between).
  static ReplayStart FromScript(std::string_view script);
};

void AddReplayCommands(ScenarioRunner& runner);

}  // namespace cs
