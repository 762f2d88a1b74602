#include "platform/packages/traffic/traffic_car.h"

#include <array>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/graphics/visibility_system.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace cs {

void TrafficCar::Awake() {
  const Vector3 at = transform()->position();
  far_slot_ = static_cast<int>(std::fabs(std::floor(at.x) + std::floor(at.z))) % kFarCastSteps;
  body_ = GetComponent<Rigidbody>();
  if (Rigidbody* rb = body_.get()) {
    rb->set_isKinematic(true);
    rb->set_useGravity(false);
  }
}

void TrafficCar::Start() {
  TrafficLane* l = lane.get();
  if (!l || l->count() == 0 || targetPoint >= 0) return;
  // The nearest point, or the one after it when the nearest lies behind the car.
  int nearest = l->Nearest(transform()->position());
  Vector3 to = l->Point(nearest) - transform()->position();
  if (Vector3::Dot(to, transform()->forward()) < 0.0f) nearest = l->Next(nearest);
  targetPoint = nearest;
}

void TrafficCar::JoinLane(TrafficLane* l) {
  if (joined_.get() == l) return;
  if (TrafficLane* old = joined_.get()) old->Leave(this);
  joined_ = Ref<TrafficLane>(l);
  if (l) l->Join(this);
}

void TrafficCar::OnDisable() {
  JoinLane(nullptr);
}

float TrafficCar::LookAhead() {
  Transform* self = transform();
  Vector3 forward = self->forward();
  // The car in front on the same lane, when it is close enough to stop for, settles it.
  if (TrafficLane* l = joined_.get()) {
    float gap = l->GapAhead(*this, self->position(), forward,
                            frontOffset * 2.0f + stopDistance + detectRadius);
    if (gap - detectRadius < stopDistance) return Mathf::Max(0.0f, gap - detectRadius);
  }
  if (VisibilitySystem::DistanceFromMainCamera(self->position()) <= kFarDistance) {
    steps_since_cast_ = -1;
    return CastAhead();
  }
  if (steps_since_cast_ >= 0 && steps_since_cast_ + 1 < kFarCastSteps) {
    ++steps_since_cast_;
    return Mathf::Max(0.0f, cast_ahead_ - since_cast_);
  }
  // The first far cast comes at this car's own step of the round, so far cars spread over them.
  steps_since_cast_ = steps_since_cast_ < 0 ? far_slot_ : 0;
  since_cast_ = 0.0f;
  cast_ahead_ = CastAhead();
  return cast_ahead_;
}

float TrafficCar::CastAhead() const {
  Transform* self = transform();
  Vector3 forward = self->forward();
  // The sphere starts just clear of the car's own front, so it never starts inside the car
  // itself (a query that starts inside a body is the costly kind); distances are still counted
  // from the front.
  const float clear = Mathf::Min(detectRadius * 1.1f, detectDistance);
  Vector3 origin =
      self->position() + forward * (frontOffset + clear) + Vector3::up() * detectHeight;
  std::array<RaycastHit, 8> hits;
  int n =
      Physics::SphereCastNonAlloc(origin, detectRadius, forward, hits, detectDistance - clear,
                                  Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore);
  float nearest = Mathf::Infinity;
  Transform* root = self->root();
  for (int i = 0; i < n; ++i) {
    const RaycastHit& h = hits[static_cast<size_t>(i)];
    if (!h.collider || h.collider->transform()->IsChildOf(root)) continue;
    // Something the sphere already touches counts as right in front.
    nearest = Mathf::Min(nearest, h.distance > 0.0f ? h.distance + clear : 0.0f);
  }
  return nearest;
}

void TrafficCar::FixedUpdate() {
  TrafficLane* l = lane.get();
  JoinLane(l);
  Rigidbody* rb = body_.get();
  const float dt = Time::fixedDeltaTime();
  Transform* self = transform();
  Vector3 position = rb ? rb->position() : self->position();
  Quaternion rotation = rb ? rb->rotation() : self->rotation();

  float wanted = 0.0f;
  Vector3 flatTo;
  if (l && targetPoint >= 0 && targetPoint < l->count()) {
    Vector3 target = l->Point(targetPoint);
    flatTo = Vector3(target.x - position.x, 0.0f, target.z - position.z);
    if (flatTo.magnitude() < reachRadius) {
      targetPoint = l->Next(targetPoint);
      if (targetPoint >= 0) {
        target = l->Point(targetPoint);
        flatTo = Vector3(target.x - position.x, 0.0f, target.z - position.z);
      }
    }
    if (targetPoint >= 0) {
      wanted = Mathf::Min(maxSpeed, l->speedLimit);
      // Slow into corners: full speed straight on, a third of it at a right angle.
      float angle = Vector3::Angle(rotation * Vector3::forward(), flatTo);
      wanted *= Mathf::Lerp(1.0f, 0.33f, angle / 90.0f);
    }
  }

  float ahead = LookAhead();
  blocked_ = ahead < stopDistance;
  if (blocked_) {
    wanted = 0.0f;
  } else if (ahead < detectDistance) {
    // Slow down on the way in, but keep creeping so the car really closes up to stopDistance.
    float share =
        Mathf::Clamp01((ahead - stopDistance) / Mathf::Max(detectDistance - stopDistance, 0.01f));
    wanted = Mathf::Max(wanted * share, Mathf::Min(wanted, 1.0f));
  }
  float rate = wanted > speed_ ? acceleration : braking;
  if (blocked_) rate = Mathf::Max(rate, braking * 3.0f);
  speed_ = Mathf::MoveTowards(speed_, wanted, rate * dt);

  if (speed_ > 0.01f && flatTo.sqrMagnitude() > 1e-4f) {
    Quaternion face = Quaternion::LookRotation(flatTo);
    float turn = turnSpeed * dt * Mathf::Clamp01(speed_ / Mathf::Max(maxSpeed * 0.3f, 0.1f));
    rotation = Quaternion::RotateTowards(rotation, face, turn);
  }
  position = position + (rotation * Vector3::forward()) * (speed_ * dt);
  since_cast_ += speed_ * dt;
  if (rb) {
    rb->MovePosition(position);
    rb->MoveRotation(rotation);
  } else {
    self->SetPositionAndRotation(position, rotation);
  }
}

}  // namespace cs
