#pragma once
// Scenario commands that use the UI:
//
//   click PATH               UI button or toggle of an active object ("Canvas/Menu/PlayBtn")
//   type PATH TEXT           types into an input field and finishes the edit

namespace cs {

class ScenarioRunner;

void AddUiCommands(ScenarioRunner& runner);

}  // namespace cs
