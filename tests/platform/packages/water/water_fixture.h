#pragma once
// A pool of water 200 x 200 with its surface at height 0 over a bed 5 units down, on dry
// ground beyond its east side, and a boat builder: a 2 x 1 x 5 hull whose origin is its keel,
// floated by Buoyancy and driven by BoatEngine (propeller at the stern, low down).

#include "platform/core/game_object.h"
#include "platform/packages/water/boat_engine.h"
#include "platform/packages/water/buoyancy.h"
#include "platform/packages/water/water_volume.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "support/engine_fixture.h"

namespace cs::test {

// Calls the engine once per physics step, as a boat's driver does.
class EngineDriver : public Behaviour {
 public:
  BoatEngine* engine = nullptr;
  float throttle = 0.0f;
  float steer = 0.0f;
  void FixedUpdate() override {
    engine->Accelerate(throttle);
    engine->Turn(steer);
  }
};

class WaterFixture : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Build([] {
      auto* bed = GameObject::Create("Bed", Vector3(0, -5.5f, 0));
      bed->AddComponent<BoxCollider>()->set_size(Vector3(200, 1, 200));
      auto* shore = GameObject::Create("Shore", Vector3(150, -2.5f, 0));
      shore->AddComponent<BoxCollider>()->set_size(Vector3(100, 5, 200));
      auto* water = GameObject::Create("Water", Vector3(0, -2.5f, 0));
      auto* trigger = water->AddComponent<BoxCollider>();
      trigger->set_size(Vector3(200, 5, 200));
      trigger->set_isTrigger(true);
      water->AddComponent<WaterVolume>()->surfaceOffset = 2.5f;
      return bed;
    });
  }

  Rigidbody* MakeBoat(Vector3 at, Quaternion rotation = Quaternion::identity(),
                      float density = 450.0f, bool init = true) {
    Rigidbody* body = Build([&] {
      auto* root = GameObject::Create("Boat", at, rotation);
      auto* rb = root->AddComponent<Rigidbody>();
      rb->set_mass(400);
      rb->set_angularDrag(0.5f);
      auto* hull = GameObject::Create("Hull", root->transform());
      hull->transform()->set_localPosition(Vector3(0, 0.5f, 0));
      hull->AddComponent<BoxCollider>()->set_size(Vector3(2, 1, 5));
      buoyancy = root->AddComponent<Buoyancy>();
      buoyancy->density = density;
      engine = root->AddComponent<BoatEngine>();
      auto* prop = GameObject::Create("Propeller", root->transform());
      prop->transform()->set_localPosition(Vector3(0, 0.1f, -2.4f));
      engine->enginePoint = prop->transform();
      engine->engineModel = GameObject::Create("Outboard", root->transform())->transform();
      driver = root->AddComponent<EngineDriver>();
      driver->engine = engine;
      return rb;
    });
    if (init) buoyancy->InitBuoyant();
    return body;
  }

  // Height of the keel below the surface, from the simulated pose.
  static float Draft(Rigidbody* rb) { return -rb->position().y; }
  static float Tilt(Rigidbody* rb) {
    return Vector3::Angle(rb->rotation() * Vector3::up(), Vector3::up());
  }

  Buoyancy* buoyancy = nullptr;
  BoatEngine* engine = nullptr;
  EngineDriver* driver = nullptr;
};

}  // namespace cs::test
