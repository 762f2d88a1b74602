/*
 * Drives a whole train from one number, the distance of the locomotive's centre along the path.
 * Each physics step advances it by the speed, bounds it with Clamp and derives every car's pose
 * from it, so wagon spacing cannot build up error. Start places the train on the track at once,
 * and later steps move it from there. Clamp also sets at_end_, which stops Knock from throwing
 * things while the train is held at the end of an open line.
 */
#include "platform/packages/rail/track_follower.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/packages/rail/rail_track.h"
#include "platform/packages/rail/track_path.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"

namespace cs {

const TrackPath* TrackFollower::Path() const {
  RailTrack* t = track.get();
  if (!t || !t->path().valid()) return nullptr;
  return &t->path();
}

void TrackFollower::CarPose(float centreDistance, float carHalfLength, Vector3& position,
                            Quaternion& rotation) const {
  const TrackPath* path = Path();
  if (!path) {
    position = transform()->position();
    rotation = transform()->rotation();
    return;
  }
  // The minimum keeps the two sample points apart for a car of zero length, so they still give a
  // direction.
  float reach = std::max(carHalfLength, 0.01f);
  Vector3 front = path->PointAt(centreDistance + reach);
  Vector3 rear = path->PointAt(centreDistance - reach);
  Vector3 along = front - rear;
  // An open line's end pulls both bogies onto one point: the track's own direction then.
  if (along.sqrMagnitude() < 1e-6f) along = path->TangentAt(centreDistance);
  rotation = Quaternion::LookRotation(along.normalized(), Vector3::up());
  position = (front + rear) * 0.5f + rotation * Vector3(0.0f, height, 0.0f);
}

float TrackFollower::Clamp(float d) {
  const TrackPath* path = Path();
  at_end_ = false;
  if (!path) return d;
  if (path->loop()) return path->Wrap(d);
  // The rearmost point of the train sets the lower limit. With halfLength 10 and a wagon 22 behind
  // of halfLength 10, back is 32, so on a 500 long line the centre stays within 32 to 490.
  float back = halfLength;
  for (const TrackWagon& w : wagons) back = std::max(back, w.behind + w.halfLength);
  float lo = back, hi = path->length() - halfLength;
  // A train longer than its line is held at the middle.
  if (lo > hi) lo = hi = path->length() * 0.5f;
  if (d <= lo || d >= hi) {
    // Only a train at rest or pushing outward is at the end; one pulling away is not, though it
    // still stands at the limit.
    at_end_ = (d <= lo && speed <= 0.0f) || (d >= hi && speed >= 0.0f);
    return std::clamp(d, lo, hi);
  }
  return d;
}

void TrackFollower::Move(Transform* car, float centreDistance, float carHalfLength, bool teleport) {
  if (!car) return;
  Vector3 p;
  Quaternion q;
  CarPose(centreDistance, carHalfLength, p, q);
  Rigidbody* body = car->gameObject()->GetComponent<Rigidbody>();
  // MovePosition and MoveRotation let physics see the motion between steps, which contacts rely
  // on. A teleport writes both the transform and the body, so the two agree.
  if (body && body->isActiveAndEnabled() && !teleport) {
    body->MovePosition(p);
    body->MoveRotation(q);
    return;
  }
  car->set_position(p);
  car->set_rotation(q);
  if (body) {
    body->set_position(p);
    body->set_rotation(q);
  }
}

void TrackFollower::PlaceNow() {
  if (!Path()) return;
  distance = Clamp(distance);
  Move(transform(), distance, halfLength, true);
  for (const TrackWagon& w : wagons) Move(w.car.get(), distance - w.behind, w.halfLength, true);
}

void TrackFollower::Start() {
  PlaceNow();
}

void TrackFollower::FixedUpdate() {
  if (!Path()) return;
  // A NaN added to distance would stay there for good, so a non-finite speed leaves the train
  // where it is.
  if (std::isfinite(speed)) distance = Clamp(distance + speed * Time::fixedDeltaTime());
  Move(transform(), distance, halfLength, false);
  for (const TrackWagon& w : wagons) Move(w.car.get(), distance - w.behind, w.halfLength, false);
}

bool TrackFollower::Knock(Rigidbody* body) {
  if (!knockAside || !body || body->isKinematic() || body->mass() > knockMaxMass) return false;
  if (std::fabs(speed) < knockMinSpeed || at_end_) return false;
  const double now = Time::timeAsDouble();
  // Entries go when their body is gone or the cooldown has passed. Until then a body still
  // touching the train is not thrown again at each OnCollisionStay.
  std::erase_if(thrown_, [&](const Thrown& t) { return !t.body || now - t.at >= knockCooldown; });
  for (const Thrown& t : thrown_)
    if (t.body.get() == body) return false;
  const TrackPath* path = Path();
  if (!path) return false;

  Vector3 where = body->position();
  Vector3 onLine;
  float at = path->ClosestDistance(where, &onLine);
  Vector3 tangent = path->TangentAt(at);
  Vector3 side = Vector3::ProjectOnPlane(where - onLine, Vector3::up());
  side = Vector3::ProjectOnPlane(side, tangent);
  // Standing right on the line: to the right of the way the train goes.
  if (side.sqrMagnitude() < 1e-4f)
    side = Vector3::Cross(Vector3::up(), tangent * (speed >= 0.0f ? 1.0f : -1.0f));
  side = side.normalized();
  float sideways = knockSideSpeed + knockSpeedShare * std::fabs(speed);
  // The velocity is set outright, so mass does not weaken the throw. Speed is signed: at 20 the
  // body gets 10 along the track, at -20 it gets 10 the other way.
  Vector3 throwVelocity = side * sideways + Vector3::up() * knockUpSpeed + tangent * speed * 0.5f;
  body->set_velocity(throwVelocity);
  body->WakeUp();
  thrown_.push_back({Ref<Rigidbody>(body), now});
  onKnock.Invoke(body->gameObject());
  return true;
}

void TrackFollower::OnCollisionEnter(const Collision& collision) {
  Knock(collision.rigidbody);
}

void TrackFollower::OnCollisionStay(const Collision& collision) {
  Knock(collision.rigidbody);
}

}  // namespace cs
