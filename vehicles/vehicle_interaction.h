#pragma once
// The component on the player character that boards and leaves vehicles. The vehicle triggers
// hand it the vehicle to take (FollowVehicle, FollowTrafficVehicle); it turns the character's
// own scripts off (SetActivePlayerScripts) and calls the vehicle's Enter. The exit button
// reaches ExitVehicle, which lets go of the hand IK and calls the vehicle's Exit.
//
// A traffic car is never boarded itself: a drivable copy is made from its template at the same
// pose, the traffic car is deactivated, and the copy is boarded (its driver is thrown out).
//
// Walking to a door: while `followVehicle` is set the character walks by navigation to
// `targePoint` and boards once within 0.5 m; any movement input cancels the walk. Nothing in
// the game sets it; a scene may start with it set.
//
// Callbacks: Awake caches the character's components and parks the navigation agent; Update
// runs the walk to the door; OnAnimatorMove takes the animation's root motion during that walk.

#include "platform/anim/animator.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/math/vector3.h"
#include "platform/packages/third_person/third_person_controller.h"
#include "vehicles/vehicle.h"

namespace cs {

class Collider;
class Footstep;
class MeleeManager;
class NavMeshAgent;
class Rigidbody;
class ShooterManager;
class SimpleIK;
class ThirdPersonInput;
class TrafficVehicleTrigger;

class VehicleInteraction : public Behaviour {
 public:
  // The vehicle being boarded, ridden or left; leaving does not clear it.
  Ref<Vehicle> currentVehicle;
  // The character's hand IK.
  Ref<SimpleIK> simpleIK;
  // The character's animation controller.
  Ref<Animator> animator;
  // While set, the character walks to `targePoint` and boards there.
  bool followVehicle = false;
  // The character's controller (also its health).
  Ref<ThirdPersonController> thirdPersonController;
  // The character package's input component; it also supplies the movement axes.
  Ref<ThirdPersonInput> input;
  Ref<ShooterManager> shooter;
  Ref<MeleeManager> melee;
  Ref<NavMeshAgent> agent;
  Ref<Footstep> footstep;
  Ref<Rigidbody> rb;
  Ref<Collider> collider;
  // Walk target (a traffic car's door point).
  Ref<Transform> targePoint;
  // A traffic car about to be taken over.
  Ref<TrafficVehicleTrigger> trafficVehicle;
  Vector3 worldDeltaPosition;
  Vector3 position;

  // Takes an ordinary vehicle (its trigger's Interact).
  void FollowVehicle(Vehicle* vehicle);
  // Takes a traffic car (its trigger's Interact).
  void FollowTrafficVehicle(TrafficVehicleTrigger* trafficVehicle);
  // Boards currentVehicle, or the drivable copy of the traffic car being taken.
  void EnterVehicle();
  // Leaves the current vehicle, if any.
  void ExitVehicle();
  // Turns the character's own control on (true) or off (false).
  void SetActivePlayerScripts(bool value);

  void Awake() override;
  void Update() override;
  void OnAnimatorMove() override;

 private:
  void Board();
};

}  // namespace cs
