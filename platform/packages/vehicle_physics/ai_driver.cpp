#include "platform/packages/vehicle_physics/ai_driver.h"

#include <array>
#include <cmath>

#include "platform/core/time.h"
#include "platform/math/mathf.h"
#include "platform/packages/vehicle_physics/car_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace cs {

namespace {

constexpr float kMsToKmh = 3.6f;
// Slower than this (km/h) while pushing counts towards being stuck.
constexpr float kStuckSpeed = 2.5f;
// The crew is asked out below this speed (km/h).
constexpr float kExitSpeed = 5.0f;
// The target has moved this far from the end of the route: plan again at once.
constexpr float kReplanDistance = 4.0f;
// Corners are looked at this far ahead when choosing the speed.
constexpr float kCornerHorizon = 80.0f;

Vector3 Flat(Vector3 v) {
  return Vector3(v.x, 0.0f, v.z);
}

}  // namespace

void AIDriver::Awake() {
  if (!carController) carController = GetComponent<CarController>();
  for (const auto& c : gameObject()->components())
    if (dynamic_cast<ICarCrew*>(c.get())) {
      crew_ = c.get();
      break;
    }
}

void AIDriver::OnEnable() {
  if (CarController* car = carController.get()) car->externalController = true;
  search_timer_ = 0.0f;
  replan_timer_ = 0.0f;
  stuck_timer_ = 0.0f;
  reversing_ = false;
  route_.clear();
}

void AIDriver::OnDisable() {
  CarController* car = carController.get();
  if (!car) return;
  car->throttleInput = 0.0f;
  car->brakeInput = 0.0f;
  car->steerInput = 0.0f;
  car->handbrakeInput = 1.0f;
  car->direction = 1;
}

void AIDriver::FindTarget() {
  Transform* self = transform();
  Transform* root = self->root();
  const Vector3 position = self->position();
  Transform* best = nullptr;
  float bestDistance = detectionRadius;
  for (GameObject* go : GameObject::FindGameObjectsWithTag(targetTag)) {
    Transform* t = go->transform();
    if (t->IsChildOf(root)) continue;
    if (targetFilter && !targetFilter(*go)) continue;
    const float d = Vector3::Distance(position, t->position());
    if (d <= bestDistance) {
      bestDistance = d;
      best = t;
    }
  }
  if (best != followed_.get()) route_.clear();
  followed_ = best;
}

void AIDriver::PlanRoute(Vector3 from, Vector3 to) {
  route_.clear();
  segment_ = 0;
  planned_to_ = to;
  NavMeshPath path;
  if (NavMesh::CalculatePath(from, to, routeFilter, path) && path.corners().size() >= 2) {
    route_ = path.corners();
    // Detour's corners graze the walls they turn round; a car needs the middle of the street.
    // Each corner moves out of its turn, as far as the mesh allows.
    const std::vector<Vector3> corners = route_;
    for (size_t i = 1; i + 1 < corners.size(); ++i) {
      Vector3 in = Flat(corners[i] - corners[i - 1]);
      Vector3 out = Flat(corners[i + 1] - corners[i]);
      if (in.sqrMagnitude() < 1e-4f || out.sqrMagnitude() < 1e-4f) continue;
      Vector3 inside = out.normalized() - in.normalized();
      const float bend = inside.magnitude();
      if (bend < 0.05f) continue;
      const Vector3 away = -inside / bend;
      // The car's body needs the same room from the corner however sharp the turn; only nearly
      // straight bends (under about 25 degrees) get less.
      const float clearance = cornerClearance * Mathf::Min(1.0f, bend / 0.43f);
      for (float share : {1.0f, 0.5f, 0.25f}) {
        Vector3 moved = corners[i] + away * (clearance * share);
        NavMeshHit hit;
        if (NavMesh::SamplePosition(moved, hit, 1.0f, routeFilter.areaMask) &&
            Flat(hit.position - moved).magnitude() < 0.3f) {
          route_[i] = hit.position;
          break;
        }
      }
    }
  } else {
    route_ = {from, to};
  }
}

Vector3 AIDriver::SteeringPoint(Vector3 position, float ahead) {
  if (route_.empty()) return position;
  if (route_.size() == 1) return route_[0];
  // Move on to a later segment once the car is nearer to it than to the current one.
  auto along = [&](size_t i, float& t) {
    Vector3 a = Flat(route_[i]), b = Flat(route_[i + 1]);
    Vector3 ab = b - a;
    const float len2 = ab.sqrMagnitude();
    t = len2 > 1e-6f ? Mathf::Clamp01(Vector3::Dot(Flat(position) - a, ab) / len2) : 1.0f;
    return (a + ab * t - Flat(position)).magnitude();
  };
  float t = 0.0f;
  float best = along(segment_, t);
  for (size_t i = segment_ + 1; i + 1 < route_.size() && i <= segment_ + 3; ++i) {
    float ti = 0.0f;
    const float d = along(i, ti);
    if (d < best) {
      best = d;
      segment_ = i;
      t = ti;
    }
  }
  while (t >= 1.0f && segment_ + 2 < route_.size()) {
    ++segment_;
    along(segment_, t);
  }
  // From the car's foot on the route, `ahead` further on.
  Vector3 point = Vector3::Lerp(route_[segment_], route_[segment_ + 1], t);
  float left = ahead;
  for (size_t i = segment_; i + 1 < route_.size(); ++i) {
    Vector3 next = route_[i + 1];
    const float len = Vector3::Distance(point, next);
    if (len >= left) return point + (next - point) * (left / Mathf::Max(len, 1e-4f));
    left -= len;
    point = next;
  }
  return route_.back();
}

float AIDriver::AllowedSpeed(Vector3 position, float speedKmh) const {
  (void)speedKmh;
  const CarController* car = carController.get();
  float limit = Mathf::Min(chaseSpeed, car ? car->maxSpeed : chaseSpeed) / kMsToKmh;
  // Stand at the stop-follow distance.
  const float room = Mathf::Max(0.0f, distance_ - static_cast<float>(stopFollowDistance));
  limit = Mathf::Min(limit, std::sqrt(2.0f * plannedBraking * room));
  // Arrive at each corner ahead slow enough to turn.
  if (route_.size() >= 3) {
    float travelled = Vector3::Distance(Flat(position), Flat(route_[segment_ + 1]));
    for (size_t i = segment_ + 1; i + 1 < route_.size() && travelled < kCornerHorizon; ++i) {
      Vector3 in = Flat(route_[i] - route_[i - 1]);
      Vector3 out = Flat(route_[i + 1] - route_[i]);
      if (in.sqrMagnitude() > 1e-4f && out.sqrMagnitude() > 1e-4f) {
        const float turn = Vector3::Angle(in, out);
        if (turn > 10.0f) {
          // The sharper the turn the tighter the arc, and the grip sets the speed on an arc.
          const float through = cornerSpeed * std::sqrt(90.0f / turn) / kMsToKmh;
          limit =
              Mathf::Min(limit, std::sqrt(through * through + 2.0f * plannedBraking * travelled));
        }
      }
      travelled += Vector3::Distance(Flat(route_[i]), Flat(route_[i + 1]));
    }
  }
  return limit * kMsToKmh;
}

void AIDriver::Hold() {
  CarController* car = carController.get();
  if (!car) return;
  car->direction = 1;
  car->throttleInput = 0.0f;
  car->steerInput = 0.0f;
  const bool rolling = Mathf::Abs(car->speed) > 1.0f;
  car->brakeInput = rolling ? 1.0f : 0.0f;
  car->handbrakeInput = rolling ? 0.0f : 1.0f;
  stuck_timer_ = 0.0f;
}

float AIDriver::Feel(Vector3 direction, float range) const {
  Transform* self = transform();
  Transform* root = self->root();
  Transform* target = followed_.get();
  Transform* targetRoot = target ? target->root() : nullptr;
  const Vector3 origin = self->position() + Vector3::up() * feelerHeight;
  std::array<RaycastHit, 12> hits;
  const int n =
      Physics::SphereCastNonAlloc(origin, feelerRadius, direction, hits, halfLength + range,
                                  obstacleLayers, QueryTriggerInteraction::Ignore);
  float nearest = range;
  for (int i = 0; i < n; ++i) {
    const RaycastHit& h = hits[static_cast<size_t>(i)];
    if (!h.collider) continue;
    Transform* t = h.collider->transform();
    if (t->IsChildOf(root) || (targetRoot && t->IsChildOf(targetRoot))) continue;
    // The road itself, a kerb's top or a ramp: driven on, not round.
    if (h.distance > 0.0f && h.normal.y > 0.7f) continue;
    nearest = Mathf::Min(nearest, Mathf::Max(0.0f, h.distance - halfLength));
  }
  return nearest;
}

int AIDriver::RoadMask() const {
  int cheap = 0;
  for (int a = 0; a < NavMeshQueryFilter::kAreas; ++a)
    if (routeFilter.GetAreaCost(a) <= 1.0f) cheap |= 1 << a;
  return cheap & routeFilter.areaMask;
}

bool AIDriver::OnRoad(Vector3 point) const {
  NavMeshHit hit;
  return NavMesh::SamplePosition(point, hit, 1.5f, RoadMask()) &&
         Flat(hit.position - point).magnitude() < 0.5f;
}

float AIDriver::FreerSide(float preference) const {
  Transform* self = transform();
  const Vector3 forward = Flat(self->forward()).normalized();
  const float reach = 8.0f;
  // Room ahead on each side, and whether that side is still road (the cheap part of the mesh).
  float score[2];
  for (int i = 0; i < 2; ++i) {
    const float side = i == 0 ? -1.0f : 1.0f;
    score[i] = Feel(Quaternion::AngleAxis(35.0f * side, Vector3::up()) * forward, reach);
    if (OnRoad(self->position() + Flat(self->right()).normalized() * (dodgeOffset * side) +
               forward * 4.0f))
      score[i] += reach;
  }
  if (Mathf::Abs(score[0] - score[1]) > 0.5f) return score[1] > score[0] ? 1.0f : -1.0f;
  if (Mathf::Abs(preference) > 0.05f) return preference > 0.0f ? 1.0f : -1.0f;
  return reverse_count_ % 2 == 0 ? 1.0f : -1.0f;
}

void AIDriver::Drive(float dt) {
  CarController* car = carController.get();
  Transform* self = transform();
  const Vector3 position = self->position();
  const float kmh = car->speed;
  const float ahead = lookAheadMin + lookAheadPerSpeed * Mathf::Abs(kmh) / kMsToKmh;
  Vector3 aim = SteeringPoint(position, ahead);
  if (Transform* target = followed_.get(); target && distance_ < ahead) aim = target->position();

  // Something in the way that the route does not know of (a car, people): ease off and pass it
  // on the freer side, aiming a lane's width beside the route for as long as it is there and a
  // moment after, as long as that stays on the road.
  const float range = 4.0f + 1.2f * Mathf::Abs(kmh) / kMsToKmh;
  const Vector3 forward = Flat(self->forward()).normalized();
  const float clear = Feel(forward, range);
  const bool blocked = clear < range && distance_ > clear + halfLength;
  if (blocked) {
    if (dodge_timer_ <= 0.0f) {
      const Vector3 to = self->InverseTransformPoint(aim);
      dodge_side_ = FreerSide(to.x);
    }
    dodge_timer_ = dodgeTime;
  } else if (dodge_timer_ > 0.0f) {
    dodge_timer_ -= dt;
  }
  if (dodge_timer_ > 0.0f) {
    const Vector3 across = Flat(self->right()).normalized() * dodge_side_;
    for (float share : {1.0f, 0.5f}) {
      const Vector3 beside = aim + across * (dodgeOffset * share);
      if (OnRoad(beside)) {
        aim = beside;
        break;
      }
    }
  }
  if (GameObject* guide = navigationGuide.get()) guide->transform()->set_position(aim);

  const Vector3 local = self->InverseTransformPoint(aim);
  const float angle = std::atan2(local.x, local.z) * Mathf::Rad2Deg;
  const float steer = Mathf::Clamp(angle / Mathf::Max(car->maxSteerAngle, 1.0f), -1.0f, 1.0f);

  float wanted = AllowedSpeed(position, kmh);
  if (blocked)
    wanted = Mathf::Min(
        wanted, cornerSpeed * 0.5f +
                    std::sqrt(2.0f * plannedBraking * Mathf::Max(0.0f, clear - 1.0f)) * kMsToKmh);
  if (distance_ <= static_cast<float>(stopFollowDistance)) wanted = 0.0f;
  // Behind the car: turn round slowly rather than fly past.
  if (Mathf::Abs(angle) > 100.0f) wanted = Mathf::Min(wanted, cornerSpeed * 0.6f);

  car->direction = 1;
  car->steerInput = steer;
  car->handbrakeInput = 0.0f;
  if (wanted <= 0.0f) {
    // Standing off the target.
    car->throttleInput = 0.0f;
    car->brakeInput = 1.0f;
  } else if (kmh < -kStuckSpeed) {
    // Still rolling back from reversing out.
    car->throttleInput = 0.0f;
    car->brakeInput = 1.0f;
  } else if (kmh < wanted) {
    car->throttleInput = Mathf::Clamp01(0.25f + (wanted - kmh) / 10.0f);
    car->brakeInput = 0.0f;
  } else if (kmh > wanted + 2.0f) {
    car->throttleInput = 0.0f;
    car->brakeInput = Mathf::Clamp01((kmh - wanted) / 5.0f);
  } else {
    car->throttleInput = 0.1f;
    car->brakeInput = 0.0f;
  }
  if (wanted <= 0.0f && Mathf::Abs(kmh) < 1.0f) {
    car->throttleInput = 0.0f;
    car->brakeInput = 0.0f;
    car->handbrakeInput = 1.0f;
  }

  // Pushing without getting anywhere: a wall or a car is in the way.
  if (car->throttleInput > 0.3f && Mathf::Abs(kmh) < kStuckSpeed && car->engineRunning)
    stuck_timer_ += dt;
  else
    stuck_timer_ = 0.0f;
  if (stuck_timer_ >= stuckTime) {
    stuck_timer_ = 0.0f;
    reversing_ = true;
    reverse_timer_ = reverseTime;
    ++reverse_count_;
    // Backing out with the wheels the other way swings the nose to the freer side, and the car
    // then keeps to that side going forwards again.
    dodge_side_ = FreerSide(angle);
    reverse_steer_ = -dodge_side_;
  }
}

void AIDriver::Reverse(float dt) {
  CarController* car = carController.get();
  const float kmh = car->speed;
  reverse_timer_ -= dt;
  car->steerInput = reverse_steer_;
  car->handbrakeInput = 0.0f;
  if (kmh > kStuckSpeed) {
    car->throttleInput = 0.0f;
    car->brakeInput = 1.0f;
  } else {
    car->direction = -1;
    car->throttleInput = 0.8f;
    car->brakeInput = 0.0f;
  }
  // Stuck backwards as well: try forwards again.
  if (Mathf::Abs(kmh) < kStuckSpeed && reverse_timer_ < reverseTime - stuckTime)
    stuck_timer_ += dt;
  else
    stuck_timer_ = 0.0f;
  if (reverse_timer_ <= 0.0f || stuck_timer_ >= stuckTime * 0.6f) {
    reversing_ = false;
    dodge_timer_ = dodgeTime;
    stuck_timer_ = 0.0f;
    car->direction = 1;
    car->throttleInput = 0.0f;
    car->brakeInput = 1.0f;
    // Plan afresh from where the car now stands.
    route_.clear();
  }
}

void AIDriver::CheckCaughtUp() {
  if (reversing_ || !followed_) return;
  const CarController* car = carController.get();
  if (!car) return;
  if (distance_ <= static_cast<float>(stopFollowDistance) && Mathf::Abs(car->speed) < kExitSpeed)
    if (auto* crew = dynamic_cast<ICarCrew*>(crew_.get())) crew->ExitCar();
}

void AIDriver::FixedUpdate() {
  CarController* car = carController.get();
  if (!car) return;
  car->externalController = true;
  if (mode == Mode::Idle) {
    followed_ = nullptr;
    distance_ = Mathf::Infinity;
    Hold();
    return;
  }
  const float dt = Time::fixedDeltaTime();
  search_timer_ -= dt;
  if (search_timer_ <= 0.0f) {
    search_timer_ = searchInterval;
    FindTarget();
  }
  Transform* target = followed_.get();
  if (!target) {
    distance_ = Mathf::Infinity;
    reversing_ = false;
    Hold();
    return;
  }
  // The controller's speed is refreshed each frame; the body's is current for this step.
  if (Rigidbody* rb = car->rigid())
    car->speed = Vector3::Dot(rb->velocity(), transform()->forward()) * kMsToKmh;
  const Vector3 position = transform()->position();
  const Vector3 goal = target->position();
  distance_ = Vector3::Distance(position, goal);
  replan_timer_ -= dt;
  if (route_.empty() || replan_timer_ <= 0.0f ||
      Vector3::Distance(planned_to_, goal) > kReplanDistance) {
    replan_timer_ = replanInterval;
    PlanRoute(position, goal);
  }
  if (reversing_)
    Reverse(dt);
  else
    Drive(dt);
  CheckCaughtUp();
}

}  // namespace cs
