/*
 * Takes the player character from a trigger's request into a vehicle and passes exit requests on.
 * FollowVehicle and FollowTrafficVehicle record what to take, and both lead to EnterVehicle,
 * except that a tank is entered directly from Board. EnterVehicle first turns a traffic car into a
 * drivable copy, then switches the character's scripts off and calls the vehicle's Enter. Update
 * and OnAnimatorMove share followVehicle and the navigation agent to walk the character to a door,
 * and arrival there also ends in EnterVehicle.
 */
#include "vehicles/vehicle_interaction.h"

#include <string>

#include "ads/ads_manager.h"
#include "game/game_session.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/packages/third_person/footstep.h"
#include "platform/packages/third_person/melee_manager.h"
#include "platform/packages/third_person/shooter_manager.h"
#include "platform/packages/third_person/third_person_input.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "vehicles/tank.h"
#include "vehicles/traffic_vehicle_trigger.h"
#include "world/simple_ik.h"

namespace cs {

namespace {

// The placement of an ad-gated vehicle: its object's name without any "(Clone)", then "_Enter".
std::string EnterPlacement(const std::string& objectName) {
  static constexpr std::string_view kClone = "(Clone)";
  std::string base = objectName;
  // Repeats until no marker is left, so "Car(Clone)(Clone)" gives "Car_Enter".
  for (size_t at = base.find(kClone); at != std::string::npos; at = base.find(kClone))
    base.erase(at, kClone.size());
  return base + "_Enter";
}

void ClearInteractable() {
  if (GameSession* gc = GameSession::Current()) gc->SetInteractable(nullptr);
}

// A missing component is skipped, so a character need not carry the full set.
template <typename T>
void SetEnabled(const Ref<T>& component, bool on) {
  if (T* c = component.get()) c->set_enabled(on);
}

}  // namespace

// References already assigned are kept; only empty ones are looked up on this object.
void VehicleInteraction::Awake() {
  if (!simpleIK) simpleIK = GetComponent<SimpleIK>();
  if (!animator) animator = GetComponent<Animator>();
  if (!thirdPersonController) thirdPersonController = GetComponent<ThirdPersonController>();
  if (!input) input = GetComponent<ThirdPersonInput>();
  if (!shooter) shooter = GetComponent<ShooterManager>();
  if (!melee) melee = GetComponent<MeleeManager>();
  if (!agent) agent = GetComponent<NavMeshAgent>();
  if (!footstep) footstep = GetComponent<Footstep>();
  if (!rb) rb = GetComponent<Rigidbody>();
  if (!collider) {
    // The character's solid body, not a trigger it may also carry.
    for (Collider* c : gameObject()->GetComponents<Collider>())
      if (!c->isTrigger()) {
        collider = c;
        break;
      }
  }
  if (NavMeshAgent* a = agent.get()) {
    // The agent only plans the path; OnAnimatorMove moves the character. It stays disabled until a
    // walk needs it.
    a->set_updatePosition(false);
    a->set_enabled(false);
  }
}

// --- taking a vehicle ---

void VehicleInteraction::FollowVehicle(Vehicle* vehicle) {
  currentVehicle = vehicle;
  // A null vehicle still goes through Board; with no traffic car pending either, EnterVehicle just
  // logs an error.
  if (!vehicle) {
    ClearInteractable();
    Board();
    return;
  }
  if (vehicle->useAdToEnter) {
    AdsManager::ShowRewardedAd(
        [self = Ref<VehicleInteraction>(this), v = Ref<Vehicle>(vehicle)] {
          // The ad ends later, when the character or the vehicle may already be gone.
          if (!self || !v) return;
          ClearInteractable();
          v->useAdToEnter = false;
          // Set again because another vehicle may have been chosen while the ad was running.
          self->currentVehicle = v.get();
          self->Board();
        },
        EnterPlacement(vehicle->gameObject()->name()));
    // Boarding waits for the ad's callback. The interactable is kept until then, so the button can
    // ask again.
    return;
  }
  ClearInteractable();
  Board();
}

void VehicleInteraction::Board() {
  Vehicle* v = currentVehicle.get();
  // The tank hides the character itself instead of turning its scripts off.
  if (v)
    if (Tank* tank = v->GetComponent<Tank>()) {
      tank->Enter(this);
      return;
    }
  EnterVehicle();
}

void VehicleInteraction::FollowTrafficVehicle(TrafficVehicleTrigger* traffic) {
  ClearInteractable();
  // Forgets the previous vehicle, so a null traffic car leads to the error below and not to
  // boarding the old one.
  currentVehicle = nullptr;
  trafficVehicle = traffic;
  targePoint = traffic ? traffic->doorPoint.get() : nullptr;
  EnterVehicle();
}

void VehicleInteraction::EnterVehicle() {
  // Ends the walk first, so Update does not board a second time.
  followVehicle = false;
  SetEnabled(agent, false);

  if (TrafficVehicleTrigger* traffic = trafficVehicle.get()) {
    Transform* root = traffic->parent.get();
    if (!root) root = traffic->transform()->root();
    GameObject* copy = Instantiate(traffic->originalCar, root->position(), root->rotation());
    Vehicle* drivable = copy ? copy->GetComponent<Vehicle>() : nullptr;
    // The vehicle may sit on a child of the copy, inactive ones included.
    if (!drivable && copy) drivable = copy->GetComponentInChildren<Vehicle>(true);
    currentVehicle = drivable;
    if (drivable) {
      // The driver must be active before Enter, since Boarding throws out only an active
      // passenger.
      if (GameObject* driver = drivable->passenger.get()) driver->SetActive(true);
      // Without a drivable copy the traffic car stays where it is rather than vanish.
      traffic->DisableTrafficCar();
    }
    // Cleared whether or not the copy worked, so a later call does not create another one.
    trafficVehicle = nullptr;
  }

  Vehicle* v = currentVehicle.get();
  if (!v) {
    Log::Error("current Vehicle or Traffic vehicle is null");
    return;
  }
  // Control and physics are switched off before the boarding sequence starts to move the
  // character.
  SetActivePlayerScripts(false);
  v->Enter(this);
}

// --- leaving ---

void VehicleInteraction::ExitVehicle() {
  // Frees the hands and feet from the seat's targets before the leaving animation plays.
  if (SimpleIK* ik = simpleIK.get()) ik->ikActive = false;
  if (Vehicle* v = currentVehicle.get()) v->Exit();
}

void VehicleInteraction::SetActivePlayerScripts(bool value) {
  SetEnabled(thirdPersonController, value);
  SetEnabled(input, value);
  SetEnabled(shooter, value);
  SetEnabled(melee, value);
  SetEnabled(footstep, value);
  SetEnabled(collider, value);
  if (Rigidbody* body = rb.get()) {
    // While aboard the body is kinematic, so gravity and collisions do not work against the tweens
    // and the seat. Its speeds are zeroed so that no old motion remains.
    body->set_isKinematic(!value);
    if (!value) {
      body->set_velocity(Vector3::zero());
      body->set_angularVelocity(Vector3::zero());
    }
  }
}

// --- walking to a door ---

void VehicleInteraction::Update() {
  ThirdPersonInput* in = input.get();
  if (in && (in->horizontal() != 0.0f || in->vertical() != 0.0f)) {
    if (Animator* a = animator.get()) a->SetBool("Chase", false);
    followVehicle = false;
    SetEnabled(agent, false);
  }
  if (!followVehicle) return;
  NavMeshAgent* a = agent.get();
  Transform* target = targePoint.get();
  if (!target) return;
  if (a) {
    if (!a->enabled()) a->set_enabled(true);
    a->SetDestination(target->position());
    worldDeltaPosition = a->nextPosition() - transform()->position();
    // Keeps the agent from running ahead of the animated character. With a radius of 0.5 and a gap
    // of 2 m, the agent is put back to 1.8 m from the character, and the gap shrinks further each
    // frame.
    if (worldDeltaPosition.magnitude() > a->radius())
      a->set_nextPosition(transform()->position() + worldDeltaPosition * 0.9f);
  }
  // The distance is measured in three dimensions, so a height difference counts too. EnterVehicle
  // clears followVehicle, so this happens once per walk.
  if (Vector3::Distance(transform()->position(), target->position()) <= 0.5f) {
    if (Animator* anim = animator.get()) anim->SetBool("Chase", false);
    EnterVehicle();
  }
}

void VehicleInteraction::OnAnimatorMove() {
  if (!followVehicle) return;
  Animator* anim = animator.get();
  NavMeshAgent* a = agent.get();
  if (!anim || !a) return;
  position = anim->rootPosition();
  // Steps across the ground come from the animation, while the height comes from the agent, which
  // keeps the character on the navigation surface.
  position.y = a->nextPosition().y;
  transform()->set_position(position);
}

}  // namespace cs
