/*
 * Moves a pedestrian by one of two means, chosen anew each frame: its navigation agent when that
 * is usable, otherwise direct writes to the transform. Update tests for a fright first, and while
 * one lasts the path is left alone, so targetPoint survives it and the walk resumes there. The
 * speed found in either case ends up in the animator. AlarmPedestrians finds walkers through their
 * colliders and starts the fright that Update then plays out.
 */
#include "platform/packages/traffic/pedestrian.h"

#include <array>

#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/graphics/visibility_system.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace cs {

void Pedestrian::Awake() {
  agent_ = GetComponent<NavMeshAgent>();
  body_ = GetComponent<Rigidbody>();
  animator_ = GetComponent<Animator>();
  // The agent or the transform does the moving, so the body must not answer to forces or gravity.
  if (Rigidbody* rb = body_.get()) rb->set_isKinematic(true);
  if (NavMeshAgent* a = agent_.get()) {
    a->set_speed(walkSpeed);
    // Kept so that Update can put the agent's own setting back when the camera comes near.
    avoidance_ = a->obstacleAvoidanceType();
  }
}

bool Pedestrian::usesAgent() const {
  NavMeshAgent* a = agent_.get();
  return a && a->isActiveAndEnabled() && a->isOnNavMesh();
}

void Pedestrian::Start() {
  PedestrianPath* p = path.get();
  // A targetPoint already set, such as 3, is kept; only a negative one is replaced by the nearest
  // point.
  if (!p || p->count() == 0 || targetPoint >= 0) return;
  int best = 0;
  float bestDistance = Mathf::Infinity;
  for (int i = 0; i < p->count(); ++i) {
    float d = (p->Point(i) - transform()->position()).sqrMagnitude();
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  targetPoint = best;
}

void Pedestrian::Advance() {
  PedestrianPath* p = path.get();
  int n = p ? p->count() : 0;
  if (n <= 1) return;
  if (p->loop) {
    targetPoint = (targetPoint + 1) % n;
    return;
  }
  // The direction flips at an end before the step is taken, so an open path of three points runs
  // 0, 1, 2, 1, 0 and no end is visited twice in a row.
  if (!returning && targetPoint >= n - 1) returning = true;
  if (returning && targetPoint <= 0) returning = false;
  targetPoint += returning ? -1 : 1;
}

bool Pedestrian::PathAhead() const {
  Transform* self = transform();
  Vector3 origin = self->position() + Vector3::up() * 0.5f;
  std::array<RaycastHit, 4> hits;
  int n = Physics::RaycastNonAlloc(origin, self->forward(), hits, 0.9f,
                                   Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore);
  Transform* root = self->root();
  for (int i = 0; i < n; ++i) {
    const RaycastHit& h = hits[static_cast<size_t>(i)];
    // The ray starts inside the pedestrian's own space, so hits under its own root must not count
    // as obstacles.
    if (h.collider && !h.collider->transform()->IsChildOf(root)) return false;
  }
  return true;
}

bool Pedestrian::fleeing() const {
  return Time::timeAsDouble() < flee_until_;
}

// A second alarm during a fright moves the danger point and restarts the timer; the agent already
// has its fleeing speed.
void Pedestrian::Flee(Vector3 dangerAt) {
  if (!isActiveAndEnabled()) return;
  danger_ = dangerAt;
  const bool already = fleeing();
  flee_until_ = Time::timeAsDouble() + fleeSeconds;
  if (already) return;
  // Whatever it was walking to, it goes back to once calm.
  agent_target_ = -2;
  if (NavMeshAgent* a = agent_.get()) a->set_speed(fleeSpeed);
}

void Pedestrian::FleeStep(float& speed) {
  Transform* self = transform();
  const Vector3 position = self->position();
  Vector3 away(position.x - danger_.x, 0.0f, position.z - danger_.z);
  // Standing right on the danger gives no direction to normalize, so it runs the way it faces.
  if (away.sqrMagnitude() < 1e-4f) away = self->forward();
  away = away.normalized();
  if (usesAgent()) {
    NavMeshAgent* a = agent_.get();
    // The goal is set again each frame, 8 m beyond the current position, so it keeps receding
    // until the fright ends.
    a->SetDestination(position + away * 8.0f);
    speed = a->velocity().magnitude();
    return;
  }
  const float dt = Time::deltaTime();
  self->SetPositionAndRotation(
      position + away * (fleeSpeed * dt),
      Quaternion::RotateTowards(self->rotation(), Quaternion::LookRotation(away),
                                turnSpeed * 2 * dt));
  speed = fleeSpeed;
}

void Pedestrian::Update() {
  if (NavMeshAgent* a = agent_.get()) {
    const bool far =
        VisibilitySystem::DistanceFromMainCamera(transform()->position()) > kFarDistance;
    a->set_obstacleAvoidanceType(far ? ObstacleAvoidanceType::NoObstacleAvoidance : avoidance_);
  }
  PedestrianPath* p = path.get();
  float speed = 0.0f;
  waiting_ = false;
  // A negative flee_until_ means no fright is pending. Once the time runs out, this branch is
  // entered one last time to restore the walking speed, then falls through to the path.
  if (flee_until_ >= 0.0) {
    if (fleeing()) {
      FleeStep(speed);
      if (Animator* a = animator_.get(); a && Mathf::Abs(speed - last_speed_) > 0.05f) {
        last_speed_ = speed;
        a->SetFloat("Speed", speed);
      }
      return;
    }
    flee_until_ = -1.0;
    if (NavMeshAgent* a = agent_.get()) a->set_speed(walkSpeed);
  }
  if (p && targetPoint >= 0 && targetPoint < p->count() && Time::timeAsDouble() >= pause_until_) {
    Vector3 target = p->Point(targetPoint);
    Transform* self = transform();
    Vector3 position = self->position();
    Vector3 flat(target.x - position.x, 0.0f, target.z - position.z);
    // Height is left out of the distance, so a point above or below the pedestrian's origin can
    // still be reached. On arrival speed stays 0 for this frame, even without a pause.
    if (flat.magnitude() <= reachRadius) {
      Advance();
      pause_until_ = Time::timeAsDouble() + pauseAtPoints;
    } else if (usesAgent()) {
      NavMeshAgent* a = agent_.get();
      // The destination is sent once per point. Flee sets agent_target_ to -2, which matches no
      // valid index, so the point is sent again afterwards.
      if (agent_target_ != targetPoint) {
        a->SetDestination(target);
        agent_target_ = targetPoint;
      }
      speed = a->velocity().magnitude();
    } else if (!PathAhead()) {
      waiting_ = true;
    } else {
      float dt = Time::deltaTime();
      Quaternion face = Quaternion::LookRotation(flat);
      Quaternion rotation = Quaternion::RotateTowards(self->rotation(), face, turnSpeed * dt);
      // The cap stops a long frame from overshooting: at 1.4 m/s and 0.5 s the step would be 0.7
      // m, but with 0.65 m left it is 0.65.
      float step = Mathf::Min(walkSpeed * dt, flat.magnitude());
      Vector3 next = position + flat.normalized() * step;
      next.y = position.y;
      self->SetPositionAndRotation(next, rotation);
      speed = walkSpeed;
    }
  }
  // The comparison is with the last value written, so slow drift still gets through: after 1.40,
  // 1.43 is skipped and 1.46 is written. Starting at -1 lets the first 0 through.
  if (Animator* a = animator_.get(); a && Mathf::Abs(speed - last_speed_) > 0.05f) {
    last_speed_ = speed;
    a->SetFloat("Speed", speed);
  }
}

}  // namespace cs

namespace cs {

int AlarmPedestrians(Vector3 point, float radius) {
  std::array<Collider*, 32> found{};
  const int n = Physics::OverlapSphereNonAlloc(point, radius, found, Physics::AllLayers,
                                               QueryTriggerInteraction::Ignore);
  int frightened = 0;
  for (int i = 0; i < n; ++i) {
    Collider* c = found[static_cast<size_t>(i)];
    Pedestrian* walker = c ? c->GetComponentInParent<Pedestrian>() : nullptr;
    // One walker may own several of the colliders found; after the first it is already fleeing, so
    // it is counted once. Walkers still running from an earlier alarm keep their old danger point.
    if (!walker || walker->fleeing()) continue;
    walker->Flee(point);
    ++frightened;
  }
  return frightened;
}

}  // namespace cs
