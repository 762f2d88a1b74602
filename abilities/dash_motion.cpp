/*
 * Drives a dash by overwriting the body's ground velocity while the "Dash" state runs, and builds
 * that state into an animator. Both state callbacks go through Push, and AddDashAnimation finishes
 * a private copy of the controller before handing it over.
 */
#include "abilities/dash_motion.h"

#include <memory>

#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/physics/rigidbody.h"

namespace cs {

namespace {

void Push(Animator* animator, float speed) {
  if (!animator) return;
  Rigidbody* body = animator->GetComponent<Rigidbody>();
  if (!body || body->isKinematic()) return;
  Vector3 forward = animator->transform()->forward();
  // Flattened first and normalised afterwards, so pitch does not cost speed: a forward of (0.6,
  // 0.8, 0) at speed 14 gives (14, 0, 0). Facing almost straight up or down leaves no usable
  // direction, hence the early return.
  forward.y = 0.0f;
  if (forward.sqrMagnitude() < 1e-6f) return;
  forward = forward.normalized() * speed;
  // The vertical velocity is kept so that falling or jumping carries on during the dash.
  body->set_velocity(Vector3(forward.x, body->velocity().y, forward.z));
}

}  // namespace

void DashMotion::OnStateEnter(Animator* animator, const AnimatorStateInfo&, int) {
  Push(animator, speed);
}

void DashMotion::OnStateUpdate(Animator* animator, const AnimatorStateInfo&, int) {
  Push(animator, speed);
}

void AddDashAnimation(Animator& animator, float speed, float duration, const char* fromState) {
  const std::shared_ptr<AnimatorController>& current = animator.runtimeAnimatorController();
  auto dash = current ? std::make_shared<AnimatorController>(*current)
                      : std::make_shared<AnimatorController>("Dash");
  // A second call ends here: the copy is dropped and the existing dash keeps its speed and
  // duration.
  if (dash->FindState("Dash") >= 0) return;
  // Both flags are read before any state is added, since the additions below would change the
  // answers.
  const bool hasFrom = dash->FindState(fromState) >= 0;
  const bool empty = dash->states().empty();
  dash->AddTrigger("Dash");
  // Gives the dash a state to return to when the controller has none.
  if (empty) dash->AddState("Idle");
  AnimatorState& state = dash->AddState("Dash", duration);
  state.loop = false;
  dash->AddStateBehaviour<DashMotion>("Dash", [speed](DashMotion& m) { m.speed = speed; });
  const int defaultState = dash->defaultState() >= 0 ? dash->defaultState() : 0;
  const std::string back =
      hasFrom ? std::string(fromState) : dash->states()[static_cast<size_t>(defaultState)].name;
  if (hasFrom) {
    dash->AddTransition(fromState, "Dash").When(AnimatorConditionMode::If, "Dash");
  } else {
    AnimatorTransition& t = dash->AddAnyStateTransition("Dash");
    t.When(AnimatorConditionMode::If, "Dash");
    // Keeps a trigger set during the dash from restarting it.
    t.canTransitionToSelf = false;
  }
  dash->AddTransition("Dash", back).ExitTime(1.0f);
  animator.set_runtimeAnimatorController(std::move(dash));
}

}  // namespace cs
