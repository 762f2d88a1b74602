#pragma once
// Scenario commands that play the controls the way a player would:
//
//   axis NAME VALUE          on-screen axis ("Horizontal", "Vertical1" ...)
//   key-axis NAME VALUE      keyboard axis ("Horizontal", "Vertical")
//   press BUTTON             one-frame tap of an on-screen button ("Jump", "Roll", "Shoot")
//   hold BUTTON / release BUTTON
//   key KEY                  one-frame tap of a hardware key ("E", "R", "F1", "Alpha1" ...)
//   hold-key KEY / release-key KEY

namespace cs {

class ScenarioRunner;

void AddInputCommands(ScenarioRunner& runner);

}  // namespace cs
