#pragma once
// The police cars the wanted level sends, by kind (the index into
// PoliceSystem::policeCarTemplates):
//   0 "Police/PatrolCar"   a patrol car with one officer (pistol);
//   1 "Police/PoliceCar"   a patrol car with two officers (pistols);
//   2 "Police/PoliceSUV"   a heavier car with two officers (pistol and rifle);
//   3 "Police/PoliceTruck" an armoured truck with two officers (rifles).
// Each is a drivable car (CarController, Car) in police colours with a light bar. While its crew
// sits inside it carries neither the tag "Player" nor the player-vehicle layer, and its
// "EnterTrigger" is inactive. Below the root: "Body", "Cabin", "LightBar", the wheels, "Seat",
// "DoorPoint", "EnterTrigger", and per officer "Officer<i>" (a PoliceMan, seated) with its
// "OfficerDoor<i>" stand-point outside the car.

#include <string>
#include <vector>

#include "platform/core/resources.h"

namespace cs {

// Registers the four templates above (again, harmlessly, when called twice).
void RegisterPoliceCarTemplates();
// Their paths, by kind.
const std::vector<std::string>& PoliceCarTemplatePaths();
// The registered templates, by kind (registering them first when needed).
std::vector<TemplateRef> PoliceCarTemplates();

}  // namespace cs
