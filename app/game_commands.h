#pragma once
// Scenario commands about the game's own state, added to a runner by the application:
//
//   crime N                        the police count N crimes, as a destroyed car (2) or a killed
//                                  officer (3) would report them
//   expect-crimes OP N             the police's crime count compared with N (OP: = < > <= >=)
//   wait-until-officers-out N TIMEOUT
//                                  at least N police officers are out of their cars and alive
//   expect-health PATH OP N        the character at PATH has health OP N
//   wait-until-health PATH OP N TIMEOUT
//   walk-to TARGET DIST TIMEOUT    the player walks (with the move stick) until within DIST of
//                                  TARGET (for a car, near enough to be offered it)
//   drive-to TARGET DIST TIMEOUT [THROTTLE]
//                                  the player drives the car it is in (with the car's sticks at
//                                  THROTTLE, 0.8 if left out, slowing for sharp turns) until
//                                  within DIST of TARGET
//   expect-driving NAME [MINSPEED] the player drives the car named NAME (at MINSPEED km/h or
//                                  faster)
//   look-at TARGET TIMEOUT         the player on foot turns the follow camera (the look stick)
//                                  until it looks at TARGET
//   shoot-officer TIMEOUT          the player on foot turns the camera (the look stick) onto the
//                                  nearest officer and holds Shoot until he is down; fails
//                                  unless the crime count rose by 3 when he fell
// TARGET is a point X,Z on the ground, an object's path, @empty-police-car (the nearest police
// car whose crew has left it) or @officer (the nearest officer out of his car and alive).
// Timeouts are real seconds.

namespace cs {

class ScenarioRunner;

void AddGameCommands(ScenarioRunner& runner);

}  // namespace cs
