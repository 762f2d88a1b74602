/*
 * Runs a boat from creation to disembarking, with the slow parts written as sequences that yield
 * between steps and the callbacks reading the state they leave behind. StartUp settles the body
 * and its buoyancy. Enter then passes the boat to the session, and FixedUpdate feeds the engine
 * only while activeControl is set. Exit clears that flag before Leaving waits for the base
 * sequence. LateUpdate ignores the flag, so the lens keeps following the speed of an empty boat
 * too.
 */
#include "vehicles/boat.h"

#include "game/game_session.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"
#include "platform/packages/virtual_camera/virtual_camera.h"
#include "platform/packages/water/boat_engine.h"
#include "platform/packages/water/buoyancy.h"
#include "platform/physics/rigidbody.h"
#include "vehicles/vehicle_interaction.h"

namespace cs {

namespace {
constexpr float kRestFov = 80.0f;
constexpr float kFovWidening = 20.0f;
constexpr float kFovPerSpeed = 0.005f;
constexpr float kFovSmoothTime = 0.5f;

void Show(const Ref<GameObject>& object, bool shown) {
  if (GameObject* go = object.get()) go->SetActive(shown);
}
}  // namespace

float Boat::TargetFieldOfView(float speed) {
  float t = Mathf::Clamp01(speed * kFovPerSpeed);
  // The cubic has zero slope at both ends, so the view eases into and out of the widening. Speed
  // 50 gives t = 0.25 and 83.125 degrees, speed 100 gives 90, and from 200 up the clamp holds it
  // at 100.
  return kRestFov + kFovWidening * (3.0f * t * t - 2.0f * t * t * t);
}

void Boat::Awake() {
  StartSequence(StartUp());
}

Sequence Boat::StartUp() {
  Show(boatVirtualCamera, false);
  rb = GetComponent<Rigidbody>();
  // Kinematic first, so gravity and water forces cannot move the body while the steps below place
  // it through its transform.
  if (Rigidbody* body = rb.get()) body->set_isKinematic(true);
  co_await WaitForEndOfFrame{};

  Show(splashParticle, false);
  // Has to be read before the next line overwrites the position; the rotation is not kept.
  cachePos = transform()->position();
  transform()->SetPositionAndRotation(Vector3::zero(), Quaternion::identity());
  co_await WaitForEndOfFrame{};

  if (Buoyancy* buoyancy = GetComponent<Buoyancy>()) buoyancy->InitBuoyant();
  co_await WaitForEndOfFrame{};

  // The rotation stays the identity: a boat always starts out facing north.
  transform()->set_position(cachePos);
  co_await WaitForEndOfFrame{};

  if (Rigidbody* body = rb.get()) {
    body->set_isKinematic(false);
    body->set_interpolation(RigidbodyInterpolation::Interpolate);
  }
  co_await WaitForEndOfFrame{};
}

void Boat::Enter(VehicleInteraction* character) {
  Show(boatVirtualCamera, true);
  playerCharacter = character;
  Vehicle::Enter(character);
  if (GameSession* session = GameSession::Current())
    session->EnterControlMode(ControlMode::Boat, this);
  Show(splashParticle, true);
}

void Boat::Exit() {
  // A leaving request the base ignores (mid-boarding) keeps the boat under control.
  if (isExiting || isEntering || !player) return;
  // Cleared before the sequence starts, so the touch axes stop reaching the engine while the
  // character is still getting out.
  activeControl = false;
  StartSequence(Leaving());
}

Sequence Boat::Leaving() {
  Vehicle::Exit();
  co_await WaitFor{baseSequence};
  Show(splashParticle, false);
  Show(boatVirtualCamera, false);
}

void Boat::FixedUpdate() {
  if (!activeControl) return;
  BoatEngine* e = engine.get();
  if (!e) return;
  e->Accelerate(TouchInput::GetAxis("Vertical"));
  e->Turn(TouchInput::GetAxis("Horizontal"));
}

void Boat::LateUpdate() {
  VirtualCamera* lens = cam.get();
  if (!lens) return;
  BoatEngine* e = engine.get();
  float target = TargetFieldOfView(e ? e->VelocityMag() : 0.0f);
  // _camFovVel carries the rate of change from one call to the next; resetting it between frames
  // would make the zoom jerk.
  lens->fieldOfView = Mathf::SmoothDamp(lens->fieldOfView, target, _camFovVel, kFovSmoothTime,
                                        Mathf::Infinity, Time::deltaTime());
}

}  // namespace cs
