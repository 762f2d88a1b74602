#pragma once
// Scenario commands for the engine and the device around the game:
//
//   load-scene NAME          asks the engine for a scene load (debug shortcut)
//   app-pause on|off         the application goes to the background or comes back
//   shift-date S             moves the device's date-time by S seconds (no frames run)

namespace cs {

class ScenarioRunner;

void AddDeviceCommands(ScenarioRunner& runner);

}  // namespace cs
