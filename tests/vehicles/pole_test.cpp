// A vehicle driving into a pole knocks it over.
#include <gtest/gtest.h>

#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/rigidbody.h"
#include "support/engine_fixture.h"
#include "vehicles/vehicle.h"

namespace cs::test {
namespace {

// Rolls a cart into a standing pole and follows the pole from kinematic trigger to loose solid
// body to destroyed object. The lamp under the pole is the sign that the hit has happened, and the
// five seconds are counted from that frame.
class PoleTest : public EngineFixture {};

class Cart : public Vehicle {};

TEST_F(PoleTest, APoleHitByAVehicleFallsUnderPhysicsAndIsGoneFiveSecondsLater) {
  Rigidbody* cart = nullptr;
  GameObject* pole = nullptr;
  GameObject* lamp = nullptr;
  Rigidbody* poleBody = nullptr;
  Build([&] {
    auto* ground = GameObject::Create("Ground", Vector3(0, -0.5f, 0));
    ground->AddComponent<BoxCollider>()->set_size(Vector3(100, 1, 100));

    auto* go = GameObject::Create("Cart", Vector3(0, 0.6f, 0));
    cart = go->AddComponent<Rigidbody>();
    cart->set_mass(800);
    go->AddComponent<BoxCollider>()->set_size(Vector3(1.6f, 1.0f, 3.0f));
    go->AddComponent<Cart>();

    pole = GameObject::Create("Pole", Vector3(0, 2.0f, 6));
    pole->set_tag("Pole");
    poleBody = pole->AddComponent<Rigidbody>();
    poleBody->set_isKinematic(true);
    auto* shape = pole->AddComponent<CapsuleCollider>();
    shape->set_radius(0.15f);
    shape->set_height(4.0f);
    // A trigger cannot stop the cart, and a kinematic body does not fall by itself; the hit has to
    // reverse both.
    shape->set_isTrigger(true);
    lamp = GameObject::Create("Lamp", pole->transform());
    return cart;
  });
  Step();
  cart->set_velocity(Vector3(0, 0, 8));
  int frames = 0;
  // The gap is 5.85 - 1.5 = 4.35 units, just over half a second at 8 units/s; the frame limit ends
  // the loop if the cart never arrives.
  while (lamp->activeSelf() && frames < 120) {
    Step();
    ++frames;
  }
  ASSERT_FALSE(lamp->activeSelf()) << "the cart reached the pole";
  EXPECT_FALSE(poleBody->isKinematic());
  EXPECT_FALSE(pole->GetComponent<CapsuleCollider>()->isTrigger());

  // Unlike the raw pointer, a Ref can still be tested once its object is destroyed: it turns
  // false.
  Ref<GameObject> gone = pole;
  StepSeconds(4.9);
  EXPECT_TRUE(gone);
  StepSeconds(0.2);
  EXPECT_FALSE(gone);
}

}  // namespace
}  // namespace cs::test
