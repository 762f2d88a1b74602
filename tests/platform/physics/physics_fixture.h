/*
 * Supplies the physics tests with a scene they can build in a few calls and step at a fixed rate.
 * The builders create objects through Build and return the part a test needs, a Rigidbody for
 * moving bodies and a GameObject for scenery; a ContactRecorder added to one of them logs its
 * callbacks in the order they arrive. Gravity, the query setting and the layer table are global to
 * the process, so set-up and tear-down reset them around every test.
 */
#pragma once
// A small physics scene for tests: fixed steps of exactly 0.02 s (one per frame), a ground slab,
// and a behaviour that records the contact callbacks it receives.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/physics/wheel_collider.h"
#include "support/engine_fixture.h"

namespace cs::test {

// Every contact callback, as "Kind:other object name", plus the last collision record.
class ContactRecorder : public Behaviour {
 public:
  void OnTriggerEnter(Collider* c) override { Add("TriggerEnter", c); }
  void OnTriggerStay(Collider* c) override { Add("TriggerStay", c); }
  void OnTriggerExit(Collider* c) override { Add("TriggerExit", c); }
  void OnCollisionEnter(const Collision& c) override {
    Add("CollisionEnter", c.collider);
    // Kept by copy so that a test can inspect the impact after the callback has returned; a later
    // enter overwrites it.
    enter = c;
    ++enters;
  }
  void OnCollisionStay(const Collision& c) override { Add("CollisionStay", c.collider); }
  void OnCollisionExit(const Collision& c) override { Add("CollisionExit", c.collider); }

  // Searching backwards from position 0 can only match at the start, and the colon makes the kind
  // match in full: "TriggerEnter" counts "TriggerEnter:Probe" whatever the object is called.
  int Count(const std::string& kind) const {
    int n = 0;
    for (auto& e : events)
      if (e.rfind(kind + ":", 0) == 0) ++n;
    return n;
  }
  // Only the log is emptied; enter and enters keep their values.
  void Clear() { events.clear(); }

  std::vector<std::string> events;
  Collision enter;
  int enters = 0;

 private:
  void Add(const char* kind, Collider* c) {
    events.push_back(std::string(kind) + ":" + (c ? c->gameObject()->name() : "null"));
  }
};

class PhysicsTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Physics::gravity = {0.0f, -9.81f, 0.0f};
    Physics::queriesHitTriggers = true;
  }
  void TearDown() override {
    // Clears all pairs of the 32 layers, so a test that ignored a pair, such as 8 and 9, cannot
    // change the next one.
    for (int a = 0; a < 32; ++a)
      for (int b = 0; b < 32; ++b) Physics::IgnoreLayerCollision(a, b, false);
    EngineFixture::TearDown();
  }

  PhysicsWorld& world() { return engine->GetSystem<PhysicsWorld>(); }

  // One fixed step per frame.
  void Steps(int n) { Step(n, 0.02); }

  // A static slab whose top face is y = 0.
  GameObject* Ground(Vector3 size = {400, 1, 400}) {
    return Build([&] {
      // Lowering the centre by half the height puts the top at 0: a height of 1 gives a centre of
      // -0.5.
      auto* g = GameObject::Create("Ground", Vector3{0, -size.y * 0.5f, 0});
      g->AddComponent<BoxCollider>()->set_size(size);
      return g;
    });
  }

  // Static because it gets a collider and no Rigidbody.
  GameObject* StaticBox(const std::string& name, Vector3 pos, Vector3 size, bool trigger = false,
                        int layer = 0) {
    return Build([&] {
      auto* g = GameObject::Create(name, pos);
      g->set_layer(layer);
      auto* b = g->AddComponent<BoxCollider>();
      b->set_size(size);
      b->set_isTrigger(trigger);
      return g;
    });
  }

  Rigidbody* Sphere(const std::string& name, Vector3 pos, float radius = 0.5f, float mass = 1.0f,
                    bool kinematic = false) {
    return Build([&] {
      auto* g = GameObject::Create(name, pos);
      auto* rb = g->AddComponent<Rigidbody>();
      rb->set_mass(mass);
      rb->set_isKinematic(kinematic);
      g->AddComponent<SphereCollider>()->set_radius(radius);
      return rb;
    });
  }

  Rigidbody* Box(const std::string& name, Vector3 pos, Vector3 size, float mass = 1.0f,
                 bool kinematic = false) {
    return Build([&] {
      auto* g = GameObject::Create(name, pos);
      auto* rb = g->AddComponent<Rigidbody>();
      rb->set_mass(mass);
      rb->set_isKinematic(kinematic);
      g->AddComponent<BoxCollider>()->set_size(size);
      return rb;
    });
  }
};

}  // namespace cs::test
