/*
 * Floats a rigid body by treating its hull as many small equal lumps. InitBuoyant() turns the
 * solid boxes into sample points, a slice height and a volume; trigger contacts supply the water;
 * FixedUpdate() then adds lift and drag for the submerged samples, so uneven immersion rights or
 * tilts the hull. Changes to mass, density, scale or colliders after sampling need InitBuoyant()
 * again, since the volume and samples are stored.
 */
#include "platform/packages/water/buoyancy.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"
#include "platform/packages/water/water_volume.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace cs {

namespace {

// The slack keeps points lying exactly on a face from being lost to rounding in the two
// transforms.
bool Inside(const BoxCollider* box, const Transform* body, Vector3 local) {
  Vector3 q = box->transform()->InverseTransformPoint(body->TransformPoint(local)) - box->center();
  Vector3 h = box->size() * 0.5f;
  constexpr float kSlack = 1e-4f;
  return Mathf::Abs(q.x) <= h.x + kSlack && Mathf::Abs(q.y) <= h.y + kSlack &&
         Mathf::Abs(q.z) <= h.z + kSlack;
}

}  // namespace

void Buoyancy::Awake() {
  body_ = GetComponent<Rigidbody>();
}

void Buoyancy::Start() {
  if (initOnStart && !initialized_) InitBuoyant();
}

void Buoyancy::InitBuoyant() {
  if (!body_) body_ = GetComponent<Rigidbody>();
  Rigidbody* rb = body_.get();
  Transform* self = transform();
  samples_.clear();
  std::vector<BoxCollider*> hull;
  // Boxes under a child that has its own Rigidbody are left out, as they belong to that body.
  for (BoxCollider* box : GetComponentsInChildren<BoxCollider>())
    if (!box->isTrigger() && box->GetComponentInParent<Rigidbody>() == rb) hull.push_back(box);

  Vector3 lo(Mathf::Infinity, Mathf::Infinity, Mathf::Infinity);
  Vector3 hi = -lo;
  for (BoxCollider* box : hull) {
    Vector3 h = box->size() * 0.5f;
    for (int corner = 0; corner < 8; ++corner) {
      Vector3 c = box->center() + Vector3((corner & 1) ? h.x : -h.x, (corner & 2) ? h.y : -h.y,
                                          (corner & 4) ? h.z : -h.z);
      Vector3 local = self->InverseTransformPoint(box->transform()->TransformPoint(c));
      lo = Vector3::Min(lo, local);
      hi = Vector3::Max(hi, local);
    }
  }

  const int n = Mathf::Clamp(slicesPerAxis, 1, 16);
  if (!hull.empty()) {
    Vector3 step = (hi - lo) * (1.0f / static_cast<float>(n));
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        for (int k = 0; k < n; ++k) {
          // The half step puts each point at the centre of its cell: over 0 to 4 with 4 slices, at
          // 0.5, 1.5, 2.5 and 3.5.
          Vector3 p = lo + Vector3::Scale(step, Vector3(i + 0.5f, j + 0.5f, k + 0.5f));
          for (BoxCollider* box : hull)
            if (Inside(box, self, p)) {
              samples_.push_back(p);
              // One box is enough; a point inside overlapping boxes must count once.
              break;
            }
        }
    slice_height_ = step.y * self->lossyScale().y;
  }
  if (samples_.empty()) {
    Log::Warning(name() + ": no solid box collider to float on; floating on its origin");
    samples_.push_back(Vector3::zero());
    slice_height_ = 1.0f;
  }
  // FixedUpdate divides by this, and a flat hull would make it zero.
  if (slice_height_ <= 0.0f) slice_height_ = 0.01f;
  volume_ = rb ? rb->mass() / Mathf::Max(density, 1e-3f) : 0.0f;
  initialized_ = true;
}

void Buoyancy::OnTriggerEnter(Collider* other) {
  if (!other) return;
  if (auto* w = other->GetComponent<WaterVolume>()) water_ = w;
}

void Buoyancy::OnTriggerExit(Collider* other) {
  if (other && water_ && other->GetComponent<WaterVolume>() == water_.get()) water_ = nullptr;
}

void Buoyancy::FixedUpdate() {
  Rigidbody* rb = body_.get();
  WaterVolume* w = water_.get();
  // Cleared before the early exit, so a hull out of the water reports 0.
  submerged_ = 0.0f;
  if (!initialized_ || !rb || rb->isKinematic() || !w) return;

  const Vector3 position = rb->position();
  const Quaternion rotation = rb->rotation();
  const Vector3 scale = transform()->lossyScale();
  const float count = static_cast<float>(samples_.size());
  const float share = volume_ / count;
  const float sampleMass = rb->mass() / count;
  const float gravity = Physics::gravity.magnitude();
  const float surface = w->surfaceHeight();
  const Vector3 centre = rb->worldCenterOfMass();
  float under = 0.0f;
  for (const Vector3& s : samples_) {
    Vector3 p = position + rotation * Vector3::Scale(scale, s);
    if (!w->Covers(p)) continue;
    // With a slice height of 0.5, a sample 0.25 below the surface gives 1, one at the surface 0.5,
    // and one 0.25 above it 0.
    float k = Mathf::Clamp01((surface - p.y) / slice_height_ + 0.5f);
    if (k <= 0.0f) continue;
    under += k;
    Vector3 v = rb->GetPointVelocity(p);
    Vector3 lift =
        Vector3::up() * (waterDensity * gravity * share * k - v.y * damping * sampleMass * k);
    rb->AddForceAtPosition(lift, p);
    // The drag acts level with the centre of mass: it slows and steadies the hull without
    // tipping its bow into the water.
    Vector3 drag = Vector3(v.x, 0.0f, v.z) * (-waterDrag * sampleMass * k);
    rb->AddForceAtPosition(drag, Vector3(p.x, centre.y, p.z));
  }
  // At rest, a hull of mass 900 and density 450 has volume 2, so 0.45 submerged displaces 900 at
  // water density 1000 and balances its weight.
  submerged_ = under / count;
}

}  // namespace cs
