#include "app/scenario_device_commands.h"

#include <string>

#include "app/scenario_commands_internal.h"
#include "app/scenario_runner.h"
#include "platform/core/clock.h"

namespace cs {

using namespace scenario_internal;

void AddDeviceCommands(ScenarioRunner& runner) {
  ScenarioRunner* self = &runner;
  runner.AddCommand("load-scene", 1, -1, [self](const ScenarioCommand& c, std::string& why) {
    if (!self->engine().LoadScene(c.Rest(0))) {
      why = "no scene " + Quote(c.Rest(0)) + " in the build list";
      return false;
    }
    return true;
  });
  runner.AddCommand("app-pause", 1, 1, [self](const ScenarioCommand& c, std::string& why) {
    bool on = false;
    if (!ParseSwitch(c.args[0], on)) {
      why = "app-pause takes on or off";
      return false;
    }
    self->engine().SetApplicationPaused(on);
    return true;
  });
  runner.AddCommand("shift-date", 1, 1, [self](const ScenarioCommand& c, std::string& why) {
    double s = 0;
    auto* vc = dynamic_cast<VirtualClock*>(&self->engine().clock());
    if (!ParseDouble(c.args[0], s)) {
      why = "the seconds must be a number";
      return false;
    }
    if (!vc) {
      why = "the date can only be moved on the virtual clock (headless)";
      return false;
    }
    vc->ShiftDateTime(s);
    return true;
  });
}

}  // namespace cs
