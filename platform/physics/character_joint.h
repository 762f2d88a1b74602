#pragma once
// Holds the body on this object to `connectedBody` at a pivot, the way a limb hangs from the
// part above it: the two stay together at the pivot and may turn about it, the limb's axis
// swinging at most `swingLimit` degrees away from where it pointed when the joint was made and
// twisting about itself at most `twistLimit` degrees either way (a cone-twist joint on Bullet).
// The bodies do not collide with each other.
//
// The pivot is this object's origin (plus `anchor`, in its local space); `axis` is the limb's
// own direction in local space (down a hanging arm). The joint is made from the bodies' poses
// whenever both are simulated and remade after either body is rebuilt (made kinematic or
// physical, given new colliders), so it always holds the pose they had then; between two
// kinematic bodies it does nothing.
//
// Callbacks: OnEnable joins the physics service, OnDisable leaves it.

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/math/vector3.h"

namespace cs {

namespace physics_internal {
class Backend;
}

class Rigidbody;

class CharacterJoint : public Behaviour {
 public:
  ~CharacterJoint() override;

  Ref<Rigidbody> connectedBody;
  Vector3 anchor;
  Vector3 axis = Vector3::down();
  float swingLimit = 45.0f;
  float twistLimit = 20.0f;

  // Whether the joint is in the simulation now (both bodies simulated).
  bool isJoined() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class physics_internal::Backend;
  physics_internal::Backend* backend_ = nullptr;
};

}  // namespace cs
