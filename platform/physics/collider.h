#pragma once
// Base of the colliders. A collider takes part in the simulation while its object is active and
// it is enabled. It belongs to the nearest Rigidbody on its object or above it
// (`attachedRigidbody`); without one it is static scenery. Its layer and tag are its object's.
// Size follows the transform's lossy scale.
//
// A trigger collider does not block anything; it reports OnTriggerEnter/Stay/Exit to the
// behaviours of both objects (and of the attached body's object) while it overlaps another
// collider, as long as one of the two has a rigid body (kinematic ones count).

#include <memory>

#include "platform/core/component.h"
#include "platform/math/vector3.h"

namespace cs {

class Rigidbody;

namespace physics_internal {
class Backend;
struct ColliderSim;
}  // namespace physics_internal

class Collider : public Behaviour {
 public:
  ~Collider() override;

  bool isTrigger() const { return trigger_; }
  void set_isTrigger(bool on);
  // The body this collider moves with, or null for static scenery (and while not simulated).
  Rigidbody* attachedRigidbody() const;
  int layer() const;

  // Surface: friction (0 = ice, 1 = rubber on concrete) and bounciness (0..1). Two surfaces in
  // contact combine by their geometric mean.
  float friction() const { return friction_; }
  void set_friction(float f);
  float bounciness() const { return bounciness_; }
  void set_bounciness(float b);

  // World-space bounding box of the simulated shape; false while not simulated.
  bool GetBounds(Vector3& min, Vector3& max) const;

  void OnEnable() final;
  void OnDisable() final;

 protected:
  Collider();
  // The shape changed (size, centre, ...): it is rebuilt before the next step or query.
  void ShapeChanged();

 private:
  friend class physics_internal::Backend;
  bool trigger_ = false;
  float friction_ = 0.6f;
  float bounciness_ = 0.0f;
  physics_internal::Backend* backend_ = nullptr;
  std::unique_ptr<physics_internal::ColliderSim> sim_;
};

}  // namespace cs
