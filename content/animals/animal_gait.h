#pragma once
// The legs, body and head of a creature built from shapes, moved the way its animation would:
// legs swing in pairs with the speed the creature really moves at, the body bobs, legs tuck in
// while it is in the air, and it falls onto its side when its animation controller enters
// "Die". It only moves the drawn parts (children of `model`); the creature's own root is left to
// whatever moves it (the character motor, the navigation agent, root motion).
//
// Callbacks: LateUpdate, after everything has moved the creature this frame.

#include <vector>

#include "platform/anim/animator.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace cs {

class AnimalGait : public Behaviour {
 public:
  struct Limb {
    Ref<Transform> pivot;
    // Share of a stride this limb is ahead of the first (0..1).
    float phase = 0.0f;
    // Arms swing less than legs; negative swings the other way.
    float swing = 1.0f;
  };
  // The drawn body: bobbing and the fall on death move it.
  Ref<Transform> model;
  std::vector<Limb> limbs;
  Ref<Animator> animator;
  // Ground covered by one full cycle of the legs (m).
  float strideLength = 1.8f;
  // Swing of a leg at full speed (degrees), and the speed that reaches it.
  float maxSwing = 32.0f;
  float fullSwingSpeed = 4.0f;
  // Up and down movement of the body at full swing (m).
  float bob = 0.06f;
  // Lean of the body when it falls dead (degrees about its forward axis).
  float fallAngle = 88.0f;

  void Start() override;
  void LateUpdate() override;

  float speed() const { return speed_; }

 private:
  Vector3 last_position_;
  Vector3 model_rest_position_;
  Quaternion model_rest_rotation_;
  std::vector<Quaternion> rest_;
  float cycle_ = 0.0f;
  float speed_ = 0.0f;
  float fall_ = 0.0f;
  bool started_ = false;
};

}  // namespace cs
