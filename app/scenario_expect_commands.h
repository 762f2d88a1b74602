#pragma once
// Scenario commands that check what the player or a tester would see:
//
//   expect-log TEXT | expect-no-log TEXT        a log line containing TEXT appeared so far / not
//   expect-event NAME        an analytics event of that name was sent so far
//   expect-no-event NAME
//   expect-pref KEY VALUE    the stored preference reads VALUE ("-" for "no such key")
//   expect-active PATH | expect-inactive PATH
//   expect-text PATH TEXT    the Text on the object (or below it) reads exactly TEXT
//   expect-texture PATH NAME the main texture of the material of the object's shape (or of the
//                            first shape below it) is the texture NAME
//   expect-near PATH X Y Z DIST
//   expect-scene NAME

namespace cs {

class ScenarioRunner;

void AddExpectCommands(ScenarioRunner& runner);

}  // namespace cs
