/*
 * Registers commands that act on the engine from outside the game's own controls: scenes, messages
 * to objects, application pause, the date and object positions. Each checks its arguments and
 * target first, and acts only when they are usable. The work is done at once, without waiting for
 * frames.
 */
#include "app/scenario_device_commands.h"

#include <any>
#include <string>

#include "app/scenario_commands_internal.h"
#include "app/scenario_runner.h"
#include "platform/core/clock.h"
#include "platform/core/game_object.h"
#include "platform/math/quaternion.h"

namespace cs {

using namespace scenario_internal;

void AddDeviceCommands(ScenarioRunner& runner) {
  // The lambdas copy this pointer and ask it for the engine on each run, so the runner must
  // outlive them.
  ScenarioRunner* self = &runner;
  runner.AddCommand("load-scene", 1, -1, [self](const ScenarioCommand& c, std::string& why) {
    // With no upper limit on arguments, Rest(0) lets a scene name contain spaces.
    if (!self->engine().LoadScene(c.Rest(0))) {
      why = "no scene " + Quote(c.Rest(0)) + " in the build list";
      return false;
    }
    return true;
  });
  runner.AddCommand("send-message", 2, 3, [self](const ScenarioCommand& c, std::string& why) {
    GameObject* go = nullptr;
    if (!NeedObject(self->engine(), c.args[0], go, why)) return false;
    // Stays empty when VALUE is left out. Otherwise it holds a float, and std::any matches types
    // exactly, so a receiver must ask for float, not double.
    std::any arg;
    if (c.args.size() == 3) {
      double v = 0.0;
      if (!ParseDouble(c.args[2], v)) {
        why = "VALUE must be a number";
        return false;
      }
      arg = static_cast<float>(v);
    }
    if (!go->SendMessage(c.args[1], arg)) {
      why = Quote(c.args[0]) + " has no operation " + Quote(c.args[1]);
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
    // Null unless the engine runs on the virtual clock; tested below before use.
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
  // A rigid body on the object goes along at the next physics step.
  runner.AddCommand("teleport", 4, 5, [self](const ScenarioCommand& c, std::string& why) {
    GameObject* go = ScenarioRunner::FindObject(self->engine(), c.args[0]);
    if (!go) {
      why = "no object at " + Quote(c.args[0]);
      return false;
    }
    double v[4] = {0, 0, 0, 0};
    // Argument 0 is the path, so argument i goes to v[i - 1]: "P 1 2 3 90" fills v with 1, 2, 3,
    // 90. The limit of five arguments keeps the index within the array.
    for (size_t i = 1; i < c.args.size(); ++i)
      if (!ParseDouble(c.args[i], v[i - 1])) {
        why = "X Y Z [HEADING] must be numbers";
        return false;
      }
    Vector3 at{static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
    // A given heading replaces the whole rotation, setting the other two angles to 0; without one
    // the object keeps its rotation.
    Quaternion facing = c.args.size() > 4 ? Quaternion::Euler(0.0f, static_cast<float>(v[3]), 0.0f)
                                          : go->transform()->rotation();
    go->transform()->SetPositionAndRotation(at, facing);
    return true;
  });
}

}  // namespace cs
