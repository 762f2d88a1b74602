#pragma once
// The real gameplay scene (the city, the player, the session controller and its police system)
// with helpers to place police cars of the game's templates and to drive and walk the player
// the way a player does, through the on-screen axes.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/police/police_car_templates.h"
#include "game/game_controller.h"
#include "platform/core/engine.h"
#include "platform/core/resources.h"
#include "platform/input/input.h"
#include "platform/math/mathf.h"
#include "platform/packages/third_person/third_person_controller.h"
#include "platform/packages/vehicle_physics/car_controller.h"
#include "support/game_scenes_fixture.h"
#include "vehicles/car.h"
#include "vehicles/vehicle_interaction.h"
#include "world/police_car.h"
#include "world/police_man.h"
#include "world/police_system.h"

namespace cs::test {

class PoliceUnitsFixture : public GameScenesFixture {
 protected:
  void TearDown() override {
    TouchInput::SetAxis("Vertical", 0.0f);
    TouchInput::SetAxis("Horizontal", 0.0f);
    GameScenesFixture::TearDown();
  }

  void OpenGameplay() {
    engine->LoadScene("GamePlay");
    Step(3);
    gc = GameController::Instance.get();
    police = PoliceSystem::Instance.get();
    player = GameObject::Find("Player");
    ASSERT_TRUE(gc && police && player);
    character = player->GetComponent<ThirdPersonController>();
  }

  // A police car of kind `kind` (0 to 3) standing at `at` facing `heading`.
  GameObject* SpawnPoliceCar(int kind, Vector3 at, float heading = 0.0f) {
    const std::vector<TemplateRef> kinds = PoliceCarTemplates();
    return Build([&] {
      return Instantiate(kinds[static_cast<size_t>(kind)], at, Quaternion::Euler(0, heading, 0));
    });
  }

  static std::vector<PoliceMan*> Officers() {
    std::vector<PoliceMan*> out;
    for (Scene* s : Engine::Current().scenes())
      for (const auto& go : s->objects())
        if (auto* man = go->GetComponent<PoliceMan>(); man && !go->IsDestroyPending())
          out.push_back(man);
    return out;
  }
  static std::vector<PoliceMan*> OfficersOnFoot() {
    std::vector<PoliceMan*> out;
    for (PoliceMan* m : Officers())
      if (m->Active && !m->isdead) out.push_back(m);
    return out;
  }
  static int CountNamed(const std::string& name) {
    int n = 0;
    for (Scene* s : Engine::Current().scenes())
      for (const auto& go : s->objects())
        if (go->name() == name && !go->IsDestroyPending()) ++n;
    return n;
  }

  // Steps frames until `done` or `seconds` pass; true when `done` came first.
  template <typename F>
  bool StepUntil(F done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) {
      Step();
      if (done()) return true;
    }
    return done();
  }

  // The player's stick: steer the car the player drives towards `point` at `throttle`, easing
  // off and braking for sharp turns as a player would.
  void SteerTowards(Vector3 point, float throttle) {
    Transform* car = gc->CurrentPlayerTransform();
    if (!car) return;
    const Vector3 local = car->InverseTransformPoint(point);
    const float angle = std::atan2(local.x, local.z) * Mathf::Rad2Deg;
    auto* controller = car->GetComponent<CarController>();
    const float kmh = controller ? controller->speed : 0.0f;
    float vertical = throttle;
    if (Mathf::Abs(angle) > 25.0f) vertical = kmh > 28.0f ? -0.7f : throttle * 0.5f;
    TouchInput::SetAxis("Horizontal", Mathf::Clamp(angle / 25.0f, -1.0f, 1.0f));
    TouchInput::SetAxis("Vertical", vertical);
  }
  // Drives through `points` in turn at `throttle`; false when `seconds` pass first.
  bool DriveThrough(const std::vector<Vector3>& points, float throttle, double seconds) {
    size_t next = 0;
    const bool done = StepUntil(
        [&] {
          Transform* car = gc->CurrentPlayerTransform();
          if (!car) return true;
          Vector3 d = points[next] - car->position();
          d.y = 0.0f;
          if (d.magnitude() < 6.0f) ++next;
          if (next >= points.size()) return true;
          SteerTowards(points[next], throttle);
          return false;
        },
        seconds);
    TouchInput::SetAxis("Horizontal", 0.0f);
    TouchInput::SetAxis("Vertical", 0.0f);
    return done;
  }
  // The stick on foot: walk towards `point` until within `reach`; false on timeout.
  bool WalkTo(Vector3 point, float reach, double seconds) {
    const bool done = StepUntil(
        [&] {
          Vector3 d = point - player->transform()->position();
          d.y = 0.0f;
          if (d.magnitude() < reach) return true;
          Transform* cam = character->cameraTarget.get();
          Vector3 forward =
              cam ? Vector3::ProjectOnPlane(cam->forward(), Vector3::up()).normalized()
                  : Vector3::forward();
          Vector3 right = Vector3::Cross(Vector3::up(), forward);
          d = d.normalized();
          TouchInput::SetAxis("Horizontal", Vector3::Dot(d, right));
          TouchInput::SetAxis("Vertical", Vector3::Dot(d, forward));
          return false;
        },
        seconds);
    TouchInput::SetAxis("Horizontal", 0.0f);
    TouchInput::SetAxis("Vertical", 0.0f);
    return done;
  }
  // Walks up to `car` (into its enter trigger) and gets in with the E key; true once the player
  // drives it.
  bool BoardCar(GameObject* car, double seconds = 20.0) {
    if (!WalkTo(car->transform()->position(), 2.6f, seconds)) return false;
    Step(2);
    Input::PressKey(KeyCode::E);
    return StepUntil(
        [&] {
          return gc->CurrentControlMode() == ControlMode::Car &&
                 gc->CurrentPlayerTransform() == car->transform();
        },
        4.0);
  }

  GameController* gc = nullptr;
  PoliceSystem* police = nullptr;
  GameObject* player = nullptr;
  ThirdPersonController* character = nullptr;
};

}  // namespace cs::test
