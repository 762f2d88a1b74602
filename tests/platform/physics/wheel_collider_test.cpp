#include "platform/physics/wheel_collider.h"

#include <cmath>

#include "physics_fixture.h"
#include "platform/physics/physics_backend.h"

namespace cs::test {
namespace {

// A 1500 kg car: a body box and four wheels 0.35 m in radius on 0.3 m of travel.
struct Car {
  Rigidbody* body = nullptr;
  WheelCollider* wheels[4] = {};  // front left, front right, rear left, rear right

  float ForwardSpeed() const {
    return Vector3::Dot(body->velocity(), body->transform()->forward());
  }
  void Drive(float torque) {
    wheels[2]->set_motorTorque(torque);
    wheels[3]->set_motorTorque(torque);
  }
  void Steer(float degrees) {
    wheels[0]->set_steerAngle(degrees);
    wheels[1]->set_steerAngle(degrees);
  }
  void Brake(float torque) {
    for (auto* w : wheels) w->set_brakeTorque(torque);
  }
};

class WheelColliderTest : public PhysicsTest {
 protected:
  Car MakeCar(Vector3 pos, float mass = 1500.0f) {
    Car car;
    Build([&] {
      auto* root = GameObject::Create("Car", pos);
      car.body = root->AddComponent<Rigidbody>();
      car.body->set_mass(mass);
      auto* box = root->AddComponent<BoxCollider>();
      box->set_size({1.8f, 0.6f, 4.2f});
      box->set_center({0, 0.4f, 0});
      const Vector3 mounts[4] = {
          {-0.85f, 0, 1.4f}, {0.85f, 0, 1.4f}, {-0.85f, 0, -1.4f}, {0.85f, 0, -1.4f}};
      for (int i = 0; i < 4; ++i) {
        auto* w = GameObject::Create("Wheel", root->transform());
        w->transform()->set_localPosition(mounts[i]);
        car.wheels[i] = w->AddComponent<WheelCollider>();
        car.wheels[i]->set_radius(0.35f);
        car.wheels[i]->set_suspensionDistance(0.3f);
      }
      return root;
    });
    return car;
  }
};

TEST_F(WheelColliderTest, CarRestsOnItsSuspensionAtTheTargetHeight) {
  Ground();
  Car car = MakeCar({0, 0.8f, 0});
  Steps(150);
  // Rest: mount 0.15 m above the wheel centre, which is one radius above the road.
  EXPECT_NEAR(car.body->transform()->position().y, 0.5f, 0.02f);
  EXPECT_LT(car.body->velocity().magnitude(), 0.05f);
  for (auto* w : car.wheels) {
    EXPECT_TRUE(w->isGrounded());
    EXPECT_NEAR(w->sprungMass(), 375.0f, 1e-3f);
    Vector3 pos;
    Quaternion rot;
    w->GetWorldPose(pos, rot);
    EXPECT_NEAR(pos.y, 0.35f, 0.02f);
    WheelHit hit;
    ASSERT_TRUE(w->GetGroundHit(hit));
    EXPECT_EQ(hit.collider->gameObject()->name(), "Ground");
    EXPECT_NEAR(hit.force, 375.0f * 9.81f, 100.0f);
  }
}

TEST_F(WheelColliderTest, CarAcceleratesTurnsAndBrakesToAStop) {
  Ground();
  Car car = MakeCar({0, 0.6f, 0});
  Steps(50);

  car.Drive(600.0f);
  Steps(150);  // 3 s
  float speed = car.ForwardSpeed();
  EXPECT_GT(speed, 4.0f);
  EXPECT_LT(speed, 12.0f);
  EXPECT_GT(car.body->transform()->position().z, 5.0f);
  EXPECT_NEAR(car.body->transform()->position().x, 0.0f, 0.1f);
  EXPECT_GT(car.wheels[2]->rpm(), 60.0f);  // rolling at several m/s
  Vector3 pose;
  Quaternion spin;
  car.wheels[2]->GetWorldPose(pose, spin);
  EXPECT_NEAR(pose.y, 0.35f, 0.05f);

  // Steering right turns the heading right (clockwise seen from above).
  float heading = car.body->transform()->eulerAngles().y;
  car.Steer(25.0f);
  Steps(100);
  float turned = Mathf::DeltaAngle(heading, car.body->transform()->eulerAngles().y);
  EXPECT_GT(turned, 25.0f);
  EXPECT_GT(car.body->transform()->position().x, 1.0f);
  EXPECT_GT(Vector3::Dot(car.body->transform()->up(), Vector3::up()), 0.97f);
  // The tyres hold: the car moves along its heading, not sideways.
  Vector3 v = car.body->velocity();
  float sideways = Vector3::Dot(v, car.body->transform()->right());
  EXPECT_LT(std::fabs(sideways), 0.25f * v.magnitude());

  car.Steer(0.0f);
  car.Drive(0.0f);
  car.Brake(3000.0f);
  Vector3 where = car.body->transform()->position();
  Steps(100);
  EXPECT_LT(car.body->velocity().magnitude(), 0.05f);
  EXPECT_LT(Vector3::Distance(where, car.body->transform()->position()), 8.0f);
  EXPECT_NEAR(car.body->transform()->position().y, 0.5f, 0.05f);
  EXPECT_GT(Vector3::Dot(car.body->transform()->up(), Vector3::up()), 0.99f);
}

TEST_F(WheelColliderTest, ReverseTorqueDrivesBackwardsAndAirborneWheelsSpinFree) {
  Ground();
  Car car = MakeCar({0, 0.6f, 0});
  Steps(50);
  car.Drive(-500.0f);
  Steps(100);
  EXPECT_LT(car.ForwardSpeed(), -2.0f);
  EXPECT_LT(car.wheels[2]->rpm(), 0.0f);

  Car lifted = MakeCar({20, 5, 0});
  lifted.body->set_isKinematic(true);
  lifted.Drive(100.0f);
  Steps(20);
  EXPECT_FALSE(lifted.wheels[2]->isGrounded());
  EXPECT_GT(lifted.wheels[2]->rpm(), 100.0f);
  EXPECT_EQ(lifted.wheels[0]->rpm(), 0.0f);
}

TEST_F(WheelColliderTest, LightBodyOnStiffWheelsStaysStable) {
  // The aeroplane is flown at 1 kg on the same stiff springs.
  Ground();
  Car car = MakeCar({0, 0.7f, 0}, 1.0f);
  Steps(200);
  EXPECT_NEAR(car.body->transform()->position().y, 0.5f, 0.05f);
  EXPECT_LT(car.body->velocity().magnitude(), 0.1f);
  car.Drive(1.0f);
  Steps(100);
  EXPECT_GT(car.ForwardSpeed(), 0.5f);
  EXPECT_GT(Vector3::Dot(car.body->transform()->up(), Vector3::up()), 0.97f);
}

TEST_F(WheelColliderTest, ParkedCarSleepsWithoutCastingAndWakesWhenHit) {
  Ground();
  Car car = MakeCar({0, 0.6f, 0});
  const physics_internal::Backend& backend = world().backend();
  // A car controller's downforce grows with the speed: a parked car gets a push of almost
  // nothing every step, which must not keep it awake.
  auto park = [&](int steps) {
    for (int i = 0; i < steps; ++i) {
      car.body->AddForce(-car.body->transform()->up() * (40.0f * car.body->velocity().magnitude()));
      Steps(1);
    }
  };
  park(250);
  ASSERT_TRUE(car.body->IsSleeping());
  float height = car.body->transform()->position().y;
  EXPECT_NEAR(height, 0.5f, 0.02f);
  uint64_t casts = backend.wheelCasts();
  park(50);
  EXPECT_EQ(backend.wheelCasts(), casts) << "a sleeping car's wheels keep their hits";
  for (auto* w : car.wheels) {
    WheelHit hit;
    ASSERT_TRUE(w->GetGroundHit(hit));
    EXPECT_EQ(hit.collider->gameObject()->name(), "Ground");
  }

  // A heavy ball rolls into its side: the car wakes, is shoved, and settles on its wheels.
  Rigidbody* ball = Sphere("Ball", {-3.0f, 0.5f, 0}, 0.4f, 300.0f);
  ball->set_velocity({8, 0, 0});
  park(30);
  EXPECT_FALSE(car.body->IsSleeping());
  EXPECT_GT(backend.wheelCasts(), casts);
  EXPECT_GT(car.body->transform()->position().x, 0.05f);
  park(400);
  EXPECT_LT(car.body->velocity().magnitude(), 0.05f);
  EXPECT_NEAR(car.body->transform()->position().y, height, 0.02f);
  for (auto* w : car.wheels) EXPECT_TRUE(w->isGrounded());

  // A real push still wakes a sleeping car at once.
  park(200);
  ASSERT_TRUE(car.body->IsSleeping());
  car.body->AddForce({0, 0, 3000.0f});
  Steps(1);
  EXPECT_FALSE(car.body->IsSleeping());
}

}  // namespace
}  // namespace cs::test
