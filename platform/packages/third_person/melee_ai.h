#pragma once
// Third-person character package: a brawler that fights on its own. It goes for `target` (or,
// with none set, for whoever last hurt it), running at it through the character's controller,
// and once within `attackRange` stands, faces it and punches every `attackInterval` seconds by
// setting the Animator's "MeleeAttack" trigger; the punch's damage comes from the body's fist
// hit boxes while the fist strikes (see HumanoidRig). It takes hits through its
// ThirdPersonController like any character, and stops for good when that dies. A target that
// dies, or gets beyond `giveUpRange`, is let go.
//
// Callbacks: Awake finds the controller, body and animator and listens for hits; FixedUpdate
// steers (the controller moves the body in the same step); Update decides and punches (scaled
// time).

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace cs {

class Animator;
class Rigidbody;
class ThirdPersonController;
struct CharacterDamage;

class MeleeAI : public Behaviour {
 public:
  enum class State { Idle, Chase, Attack, Dead };

  Ref<Transform> target;
  // Punching distance, centre to centre, and the distance it closes to before stopping.
  float attackRange = 1.1f;
  float stopDistance = 1.0f;
  float attackInterval = 1.1f;
  float giveUpRange = 40.0f;
  // Degrees per second when turning to face the target while punching.
  float turnSpeed = 480.0f;
  // Movement input while chasing (0..1; above the controller's run threshold it runs).
  float chaseInput = 1.0f;

  State state() const { return state_; }
  int punches() const { return punches_; }

  void Awake() override;
  void FixedUpdate() override;
  void Update() override;

 private:
  void OnHurt(const CharacterDamage& d);
  bool TargetGone() const;

  Ref<ThirdPersonController> controller_;
  Ref<Rigidbody> body_;
  Ref<Animator> animator_;
  State state_ = State::Idle;
  double next_punch_ = 0.0;
  int punches_ = 0;
};

}  // namespace cs
