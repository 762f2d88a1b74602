#pragma once
// Scenario commands for the engine and the device around the game:
//
//   load-scene NAME          asks the engine for a scene load (debug shortcut)
//   app-pause on|off         the application goes to the background or comes back
//   shift-date S             moves the device's date-time by S seconds (no frames run)
//   teleport PATH X Y Z [HEADING]   puts the object there, facing HEADING degrees if given (a
//                            script's shortcut to something far from the player's start)

namespace cs {

class ScenarioRunner;

void AddDeviceCommands(ScenarioRunner& runner);

}  // namespace cs
