/*
 * Registers the script verbs that write to the static TouchInput and Input state. No handler steps
 * a frame, so inputs on consecutive script lines are all set before the next frame runs. Nothing
 * here undoes a held button, key or axis; the script has to release it or set it back.
 */
#include "app/scenario_input_commands.h"

#include <string>

#include "app/scenario_commands_internal.h"
#include "app/scenario_runner.h"
#include "platform/input/input.h"

namespace cs {

using namespace scenario_internal;

void AddInputCommands(ScenarioRunner& runner) {
  // Makes one handler per target. The flag is captured by value because the parameter is gone by
  // the time a script runs.
  auto axis = [](bool touch) {
    return [touch](const ScenarioCommand& c, std::string& why) {
      double v = 0;
      if (!ParseDouble(c.args[1], v)) {
        why = "the axis value must be a number";
        return false;
      }
      if (touch) {
        TouchInput::SetAxis(c.args[0], static_cast<float>(v));
      } else {
        Input::SetAxis(c.args[0], static_cast<float>(v));
      }
      return true;
    };
  };
  runner.AddCommand("axis", 2, 2, axis(true));
  runner.AddCommand("key-axis", 2, 2, axis(false));
  runner.AddCommand("press", 1, 1, [](const ScenarioCommand& c, std::string&) {
    TouchInput::PressButton(c.args[0]);
    return true;
  });
  runner.AddCommand("hold", 1, 1, [](const ScenarioCommand& c, std::string&) {
    TouchInput::SetButton(c.args[0], true);
    return true;
  });
  runner.AddCommand("release", 1, 1, [](const ScenarioCommand& c, std::string&) {
    TouchInput::SetButton(c.args[0], false);
    return true;
  });
  auto keyCmd = [](int mode) {
    return [mode](const ScenarioCommand& c, std::string& why) {
      // Key names are checked when the command runs, not in Load, so a misspelt key fails in
      // mid-script. Mode 0 taps, 1 holds and 2 releases.
      KeyCode k = KeyCodeFromName(c.args[0]);
      if (k == KeyCode::None) {
        why = "unknown key " + Quote(c.args[0]);
        return false;
      }
      if (mode == 0) Input::PressKey(k);
      if (mode == 1) Input::SetKey(k, true);
      if (mode == 2) Input::SetKey(k, false);
      return true;
    };
  };
  runner.AddCommand("key", 1, 1, keyCmd(0));
  runner.AddCommand("hold-key", 1, 1, keyCmd(1));
  runner.AddCommand("release-key", 1, 1, keyCmd(2));
}

}  // namespace cs
