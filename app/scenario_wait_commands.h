#pragma once
// Scenario commands that let time pass, each naming its clock:
//
//   wait frames N            runs N frames
//   wait seconds S           until S seconds of scaled game time have passed (gives up after
//                            max(60, 10 S) real seconds: frozen game time never gets there)
//   wait realtime S          until S seconds of real time have passed
//   wait-until-log TEXT TIMEOUT | wait-until-scene NAME TIMEOUT | wait-until-active PATH TIMEOUT
//                            waits at most TIMEOUT seconds of real time; a log line that
//                            appeared before the wait started counts

namespace cs {

class ScenarioRunner;

void AddWaitCommands(ScenarioRunner& runner);

}  // namespace cs
