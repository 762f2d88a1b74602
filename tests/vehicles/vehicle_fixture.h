/*
 * Builds the world the vehicle tests act in and hands out vehicles on request. SetUp creates the
 * ground, the character and the session controller and runs one frame; a test then calls MakeCar
 * or MakeBike, starts a boarding through the character or the session controller, and uses Wait to
 * let the sequence play. Both makers put the vehicle component on the root first and leave the
 * shared parts to Dress, which needs that component to fill in its seat, door and hand points. The
 * tests read results through the raw pointers kept in the fixture and in the returned rigs.
 */
#pragma once
// A small gameplay world for the boarding layer: solid ground, a session controller with the
// enter button (and its ad badge), the on-foot and car/bike cameras and control sets, and the
// player character with its package components on a capsule body. Cars and bikes are built on
// demand: a body resting on the ground, a seat, a door point, limb targets, an optional brake
// light and driver, and a trigger volume that offers the vehicle.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/game_controller.h"
#include "game/save_data.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/packages/motorbike/bike_camera.h"
#include "platform/packages/motorbike/bike_controller.h"
#include "platform/packages/third_person/footstep.h"
#include "platform/packages/third_person/melee_manager.h"
#include "platform/packages/third_person/shooter_manager.h"
#include "platform/packages/third_person/swimming.h"
#include "platform/packages/third_person/third_person_controller.h"
#include "platform/packages/third_person/third_person_input.h"
#include "platform/packages/vehicle_physics/car_camera.h"
#include "platform/packages/vehicle_physics/car_controller.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/rigidbody.h"
#include "support/engine_fixture.h"
#include "vehicles/bike.h"
#include "vehicles/car.h"
#include "vehicles/vehicle_interaction.h"
#include "vehicles/vehicle_trigger.h"
#include "world/simple_ik.h"

namespace cs::test {

// Derived fixtures that override SetUp or TearDown must call these versions, since the world and
// the pointers below exist only after SetUp has run.
class VehicleFixture : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // Save values belong to the process and not to the engine, so they would carry over from one
    // test to the next. They are reset before the world is built, so that its components start
    // from clean values.
    SaveData::ResetProcessValues();
    Build([&] { BuildWorld(); });
    Step();
  }
  void TearDown() override {
    // The engine goes down first, so anything it still writes to the save values on the way out is
    // wiped by the reset that follows.
    EngineFixture::TearDown();
    SaveData::ResetProcessValues();
  }

  // Sets the active state before the caller adds a component, so the car and bike cameras are
  // added to objects that are already off.
  static GameObject* Panel(const char* name, bool active) {
    auto* go = GameObject::Create(name);
    go->SetActive(active);
    return go;
  }

  void BuildWorld() {
    // The slab is 1 m thick and centred at -0.5, which puts its surface at y = 0. It reaches 100 m
    // from the origin in x and z; vehicles placed or driven beyond that have no ground.
    auto* ground = GameObject::Create("Ground", Vector3(0, -0.5f, 0));
    ground->AddComponent<BoxCollider>()->set_size(Vector3(200, 1, 200));

    auto* player = GameObject::Create("Player", Vector3(0, 1, 0));
    player->set_tag("Player");
    playerBody = player->AddComponent<Rigidbody>();
    playerBody->set_mass(70);
    playerCapsule = player->AddComponent<CapsuleCollider>();
    playerCapsule->set_radius(0.35f);
    // Two metres tall around a centre at y = 1, so the feet start exactly on the ground.
    playerCapsule->set_height(2.0f);
    thirdPerson = player->AddComponent<ThirdPersonController>();
    input = player->AddComponent<ThirdPersonInput>();
    shooter = player->AddComponent<ShooterManager>();
    melee = player->AddComponent<MeleeManager>();
    footstep = player->AddComponent<Footstep>();
    swimming = player->AddComponent<Swimming>();
    animator = player->AddComponent<Animator>();
    animator->set_runtimeAnimatorController(CharacterController());
    ik = player->AddComponent<SimpleIK>();
    character = player->AddComponent<VehicleInteraction>();

    auto* gcObject = GameObject::Create("GameController");
    gc = gcObject->AddComponent<GameController>();
    // The character has to exist before this point, because the controller is given pointers to
    // its components.
    gc->vehicleInteraction = character;
    gc->swimming = swimming;
    enterBtn = Panel("EnterBtn", true);
    badge = GameObject::Create("AdBadge", enterBtn->transform());
    badge->SetActive(false);
    gc->enterBtn = enterBtn;
    gc->characterCamera = Panel("CharacterCamera", true);
    gc->characterCanvas = Panel("CharacterCanvas", true);
    // Both vehicle cameras and their control sets start off and the on-foot ones on, so a test can
    // tell that boarding switched them.
    gc->carCamera = Panel("CarCamera", false)->AddComponent<CarCamera>();
    gc->carCanvas = Panel("CarCanvas", false);
    gc->bikeCamera = Panel("BikeCamera", false)->AddComponent<BikeCamera>();
    gc->bikeUI = Panel("BikeUI", false);
  }

  // The parameters the boarding layer sets on the character; one state, with the IK pass on.
  static std::shared_ptr<AnimatorController> CharacterController() {
    auto c = std::make_shared<AnimatorController>("Character");
    c->AddState("Idle");
    c->AddBool("KickPassenger");
    c->AddBool("Chase");
    // Walks the enum from 0 to NoAnime inclusive. This relies on the values being contiguous with
    // NoAnime last; a trigger added after it would not be declared on the controller.
    for (int t = 0; t <= static_cast<int>(TriggerNames::NoAnime); ++t)
      c->AddTrigger(TriggerName(static_cast<TriggerNames>(t)));
    return c;
  }

  // Pointers into the scene, not owned by the rig, so copying a rig is cheap and does not copy the
  // vehicle. driver and brakeLight stay null when the vehicle was made without them.
  struct Rig {
    GameObject* root = nullptr;
    Rigidbody* body = nullptr;
    Transform* seat = nullptr;
    Transform* door = nullptr;
    Transform* leftHand = nullptr;
    Transform* rightHand = nullptr;
    GameObject* driver = nullptr;
    GameObject* brakeLight = nullptr;
    VehicleTrigger* trigger = nullptr;
  };

  // The shared parts of a car or bike; `vehicle` is the component already on `root`.
  void Dress(Rig& rig, Vehicle* vehicle, bool withDriver) {
    GameObject* root = rig.root;
    rig.body = root->AddComponent<Rigidbody>();
    rig.body->set_mass(1000);
    auto* shell = GameObject::Create("Body", root->transform());
    // Half of the 1.5 m height, so the underside is level with the root and a vehicle created at y
    // = 0 rests on the ground.
    shell->transform()->set_localPosition(Vector3(0, 0.75f, 0));
    shell->AddComponent<BoxCollider>()->set_size(Vector3(1.8f, 1.5f, 4.2f));

    auto* seat = GameObject::Create("Seat", root->transform());
    seat->transform()->set_localPosition(Vector3(-0.4f, 1.0f, 0.2f));
    seat->transform()->set_localRotation(Quaternion::Euler(0, 0, 0));
    auto* door = GameObject::Create("Door", root->transform());
    // The shell's side is at x = -0.9, so the door point lies 0.7 m outside it and a capsule of
    // radius 0.35 fits between without touching. Its height of 1 m is that of a standing
    // character's centre, so the feet come down at ground level.
    door->transform()->set_localPosition(Vector3(-1.6f, 1.0f, 0.2f));
    // Turned to face -X, away from the car, which is the way the character looks after getting
    // out.
    door->transform()->set_localRotation(Quaternion::Euler(0, -90, 0));
    // The hand targets hang under the seat, so they move with the vehicle while the character
    // holds them.
    auto* left = GameObject::Create("LeftHand", seat->transform());
    left->transform()->set_localPosition(Vector3(-0.2f, 0.3f, 0.5f));
    auto* right = GameObject::Create("RightHand", seat->transform());
    right->transform()->set_localPosition(Vector3(0.2f, 0.3f, 0.5f));
    rig.seat = seat->transform();
    rig.door = door->transform();
    rig.leftHand = left->transform();
    rig.rightHand = right->transform();

    vehicle->sitPoint = rig.seat;
    vehicle->doorPoint = rig.door;
    vehicle->iKPoints.leftHand = rig.leftHand;
    vehicle->iKPoints.rightHand = rig.rightHand;
    if (withDriver) {
      rig.driver = GameObject::Create("Driver", root->transform());
      // The same local position as the seat, which is why he has to be out before the player can
      // sit down.
      rig.driver->transform()->set_localPosition(Vector3(-0.4f, 1.0f, 0.2f));
      // Needed to count the Out trigger when he is thrown out.
      rig.driver->AddComponent<Animator>();
      vehicle->passenger = rig.driver;
    }

    auto* volume = GameObject::Create("EnterTrigger", root->transform());
    // Covers x from -3 to -1, starting 0.1 m outside the shell, and contains the door point at
    // -1.6. A character put down at the door is therefore inside the volume and can be offered the
    // vehicle again.
    volume->transform()->set_localPosition(Vector3(-2.0f, 1.0f, 0));
    auto* box = volume->AddComponent<BoxCollider>();
    box->set_size(Vector3(2.0f, 2.0f, 4.0f));
    // Without this the volume would be a solid box standing in the character's way.
    box->set_isTrigger(true);
    rig.trigger = volume->AddComponent<VehicleTrigger>();
    rig.trigger->vehicle = vehicle;
  }

  struct CarRig : Rig {
    Car* car = nullptr;
    CarController* controller = nullptr;
  };
  CarRig MakeCar(const std::string& name, Vector3 at, bool withDriver = false,
                 bool withBrakeLight = true) {
    CarRig rig;
    Build([&] {
      rig.root = GameObject::Create(name, at);
      // The controller and the Car go on the root before Dress runs, since Dress writes through
      // the vehicle pointer it receives.
      rig.controller = rig.root->AddComponent<CarController>();
      rig.car = rig.root->AddComponent<Car>();
      rig.car->carController = rig.controller;
      Dress(rig, rig.car, withDriver);
      if (withBrakeLight) {
        rig.brakeLight = GameObject::Create("BrakeLight", rig.root->transform());
        // Starts dark, so a lit lamp in a test comes from the brake input.
        rig.brakeLight->SetActive(false);
        rig.car->brakeLight = rig.brakeLight;
      }
      return rig.root;
    });
    return rig;
  }

  struct BikeRig : Rig {
    Bike* bike = nullptr;
    BikeController* controller = nullptr;
  };
  BikeRig MakeBike(const std::string& name, Vector3 at) {
    BikeRig rig;
    Build([&] {
      rig.root = GameObject::Create(name, at);
      rig.controller = rig.root->AddComponent<BikeController>();
      rig.bike = rig.root->AddComponent<Bike>();
      rig.bike->bikeController = rig.controller;
      // The base vehicle fires the car triggers by default, so a bike has to be given its own;
      // MakeCar can leave them alone.
      rig.bike->enterTrigger = TriggerNames::BikeEnter;
      rig.bike->exitTrigger = TriggerNames::BikeExit;
      Dress(rig, rig.bike, false);
      return rig.root;
    });
    return rig;
  }

  // Seconds of scaled time in frames of 1/60 s.
  void Wait(double seconds) { StepSeconds(seconds); }

  // Puts the character inside a vehicle's trigger volume and lets physics notice.
  void WalkInto(const Rig& rig) {
    character->transform()->set_position(rig.trigger->transform()->position());
    Step(3);
  }

  // All four conditions must hold. Boarding turns the controller off, makes the body kinematic and
  // parents the character to the seat, so a leaving that undoes only some of this still counts as
  // not on foot.
  bool OnFoot() const {
    return thirdPerson->enabled() && !playerBody->isKinematic() && playerCapsule->enabled() &&
           character->transform()->parent() == nullptr;
  }

  // Filled by BuildWorld and owned by the engine. They must not be deleted here or used after
  // TearDown.
  GameController* gc = nullptr;
  VehicleInteraction* character = nullptr;
  ThirdPersonController* thirdPerson = nullptr;
  ThirdPersonInput* input = nullptr;
  ShooterManager* shooter = nullptr;
  MeleeManager* melee = nullptr;
  Footstep* footstep = nullptr;
  Swimming* swimming = nullptr;
  Animator* animator = nullptr;
  SimpleIK* ik = nullptr;
  Rigidbody* playerBody = nullptr;
  CapsuleCollider* playerCapsule = nullptr;
  GameObject* enterBtn = nullptr;
  GameObject* badge = nullptr;
};

}  // namespace cs::test
