#pragma once
// Scenario commands that check what the player or a tester would see:
//
//   expect-log TEXT | expect-no-log TEXT        a log line containing TEXT appeared so far / not
//   expect-event NAME        an analytics event of that name was sent so far
//   expect-no-event NAME
//   expect-pref KEY VALUE    the stored preference reads VALUE ("-" for "no such key")
//   expect-active PATH | expect-inactive PATH
//   expect-text PATH TEXT    the Text on the object (or below it) reads exactly TEXT
//   expect-near PATH X Y Z DIST
//   expect-scene NAME

namespace cs {

class ScenarioRunner;

void AddExpectCommands(ScenarioRunner& runner);

}  // namespace cs
