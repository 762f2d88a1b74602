/*
 * Ties an agent component to the NavMeshSystem, which does the actual simulation. Enabling stores
 * the system pointer and registers the agent, and nearly all other calls forward through that
 * pointer. Before the first enable, or once the system is destroyed while the agent is registered,
 * the pointer is null and the methods fall back to neutral answers.
 */
#include "platform/nav/nav_mesh_agent.h"

#include "platform/core/engine.h"
#include "platform/nav/nav_mesh_system.h"

namespace cs {

NavMeshAgent::~NavMeshAgent() {
  // Unregister ignores an agent it does not hold, so this is harmless after OnDisable has already
  // run.
  if (system_) system_->Unregister(this);
}

void NavMeshAgent::OnEnable() {
  system_ = &Engine::Current().GetSystem<NavMeshSystem>();
  system_->Register(this);
}

void NavMeshAgent::OnDisable() {
  // The pointer is kept after disabling, which is why SetDestination and Warp also test
  // isActiveAndEnabled.
  if (system_) system_->Unregister(this);
}

bool NavMeshAgent::SetDestination(Vector3 target) {
  if (!system_ || !isActiveAndEnabled()) return false;
  return system_->AgentSetDestination(this, target);
}

Vector3 NavMeshAgent::destination() const {
  if (system_ && has_destination_) return destination_;
  return system_ ? system_->AgentNextPosition(this) : transform()->position();
}

void NavMeshAgent::ResetPath() {
  if (system_) system_->AgentResetPath(this);
}

bool NavMeshAgent::Warp(Vector3 position) {
  return system_ && isActiveAndEnabled() && system_->AgentWarp(this, position);
}

void NavMeshAgent::Move(Vector3 offset) {
  if (system_) system_->AgentMove(this, offset);
}

bool NavMeshAgent::pathPending() const {
  return system_ && system_->AgentPathPending(this);
}
bool NavMeshAgent::hasPath() const {
  return system_ && system_->AgentHasPath(this);
}
NavMeshPathStatus NavMeshAgent::pathStatus() const {
  return system_ ? system_->AgentPathStatus(this) : NavMeshPathStatus::PathInvalid;
}
float NavMeshAgent::remainingDistance() const {
  // Infinity keeps a "close enough" comparison from succeeding for an agent that has no system.
  return system_ ? system_->AgentRemainingDistance(this) : Mathf::Infinity;
}
bool NavMeshAgent::isOnNavMesh() const {
  return system_ && system_->AgentOnMesh(this);
}
Vector3 NavMeshAgent::steeringTarget() const {
  return system_ ? system_->AgentSteeringTarget(this) : transform()->position();
}

Vector3 NavMeshAgent::velocity() const {
  return system_ ? system_->AgentVelocity(this) : Vector3{};
}
void NavMeshAgent::set_velocity(Vector3 v) {
  if (system_) system_->AgentSetVelocity(this, v);
}
Vector3 NavMeshAgent::desiredVelocity() const {
  return system_ ? system_->AgentDesiredVelocity(this) : Vector3{};
}
Vector3 NavMeshAgent::nextPosition() const {
  return system_ ? system_->AgentNextPosition(this) : transform()->position();
}
void NavMeshAgent::set_nextPosition(Vector3 p) {
  if (system_) system_->AgentSetNextPosition(this, p);
}

void NavMeshAgent::set_updatePosition(bool on) {
  // Acts only on a change from off to on while the agent has a crowd slot, so the old flag must be
  // read before it is overwritten below.
  if (on && !update_position_ && system_ && crowd_index_ >= 0) {
    Vector3 p = system_->AgentNextPosition(this);
    transform()->set_position(p);
    // Recording the position keeps the next OnUpdate from taking this write for an outside move of
    // the transform.
    last_written_ = p;
  }
  update_position_ = on;
}

}  // namespace cs
