#pragma once
// The component on the player character that boards and leaves vehicles. Only what the session
// controller uses is here so far.

#include "platform/anim/animator.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/packages/third_person/third_person_controller.h"
#include "vehicles/vehicle.h"

namespace cs {

class VehicleInteraction : public Behaviour {
 public:
  // The vehicle being boarded, ridden or left; leaving does not clear it.
  Ref<Vehicle> currentVehicle;
  // The character's controller (also its health).
  Ref<ThirdPersonController> thirdPersonController;
  // The character's animation controller.
  Ref<Animator> animator;

  // Turns the character's own control on (true) or off (false).
  void SetActivePlayerScripts(bool value);
  // Leaves the current vehicle, if any.
  void ExitVehicle();
};

}  // namespace cs
