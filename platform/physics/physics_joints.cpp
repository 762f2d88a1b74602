// The physics service's joints: a CharacterJoint's cone-twist constraint exists while both of
// its bodies are in the world and at least one is physical, and is made again from their poses
// whenever either body is rebuilt.
#include <memory>

#include "platform/core/game_object.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"
#include "platform/physics/character_joint.h"
#include "platform/physics/physics_backend.h"
#include "platform/physics/physics_backend_internal.h"
#include "platform/physics/rigidbody.h"

namespace cs::physics_internal {

void Backend::Register(CharacterJoint* j) {
  if (j->backend_ == this) return;
  auto sim = std::make_unique<JointSim>();
  sim->owner = j;
  joints_.push_back(std::move(sim));
  j->backend_ = this;
  joints_dirty_ = true;
}

void Backend::Unregister(CharacterJoint* j) {
  if (j->backend_ != this) return;
  for (auto it = joints_.begin(); it != joints_.end(); ++it)
    if ((*it)->owner == j) {
      DropJoint(**it);
      joints_.erase(it);
      break;
    }
  j->backend_ = nullptr;
}

bool Backend::IsJoined(const CharacterJoint* j) const {
  for (const auto& s : joints_)
    if (s->owner == j) return s->constraint != nullptr;
  return false;
}

void Backend::DropJoint(JointSim& j) {
  if (j.constraint) world_->removeConstraint(j.constraint.get());
  j.constraint.reset();
  j.a = j.b = nullptr;
  j.dirty = true;
  joints_dirty_ = true;
}

void Backend::DropJointsOf(const BodySim* b) {
  for (auto& j : joints_)
    if (j->constraint && (j->a == b || j->b == b)) DropJoint(*j);
}

void Backend::SyncJoints() {
  joints_dirty_ = false;
  for (auto& sim : joints_) {
    JointSim& j = *sim;
    if (!j.dirty) continue;
    CharacterJoint* owner = j.owner;
    Rigidbody* own = owner->gameObject()->GetComponent<Rigidbody>();
    Rigidbody* other = owner->connectedBody.get();
    BodySim* a = own ? own->sim_.get() : nullptr;
    BodySim* b = other ? other->sim_.get() : nullptr;
    // Wait for both bodies; a later rebuild or registration marks the joints again.
    // Between two kinematic bodies there is nothing to hold; wait for one to go physical.
    if (!a || !b || a == b || !a->inWorld || !b->inWorld || a->leaving || b->leaving ||
        (a->kinematic && b->kinematic)) {
      joints_dirty_ = true;
      continue;
    }
    Transform* t = owner->transform();
    const Vector3 pivot = t->TransformPoint(owner->anchor);
    Vector3 along = t->TransformDirection(owner->axis);
    if (along.sqrMagnitude() < 1e-8f) along = t->up();
    // The constraint's X axis is the twist axis.
    const Quaternion frame = Quaternion::FromToRotation(Vector3::right(), along.normalized());
    const btTransform world(ToBt(frame), ToBt(pivot));
    const btTransform inA = a->body->getWorldTransform().inverse() * world;
    const btTransform inB = b->body->getWorldTransform().inverse() * world;
    auto c = std::make_unique<btConeTwistConstraint>(*a->body, *b->body, inA, inB);
    const float swing = owner->swingLimit * Mathf::Deg2Rad;
    c->setLimit(swing, swing, owner->twistLimit * Mathf::Deg2Rad, 1.0f, 0.5f, 1.0f);
    world_->addConstraint(c.get(), true);
    a->body->activate(true);
    b->body->activate(true);
    j.constraint = std::move(c);
    j.a = a;
    j.b = b;
    j.dirty = false;
  }
}

}  // namespace cs::physics_internal
