#pragma once
// What a behaviour is told about a contact: OnCollisionEnter/Stay/Exit(const Collision&).
// The record describes the other side of the contact, seen from the receiver: `collider` is the
// other collider, `rigidbody` its attached body (empty for static scenery), `gameObject` and
// `transform` the body's object when there is a body, else the collider's. Contact normals point
// from the other side towards the receiver. Pointers are valid for the duration of the call.

#include <vector>

#include "platform/math/vector3.h"

namespace cs {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

struct ContactPoint {
  Vector3 point;
  Vector3 normal;           // from the other collider towards this one
  float separation = 0.0f;  // negative while the shapes overlap
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

struct Collision {
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
  GameObject* gameObject = nullptr;
  Transform* transform = nullptr;
  std::vector<ContactPoint> contacts;  // empty on exit
  // The other side's velocity minus the receiver's, taken before the step that made the contact.
  Vector3 relativeVelocity;
  // Total impulse the step applied to the receiver to resolve this contact (N s).
  Vector3 impulse;

  int contactCount() const { return static_cast<int>(contacts.size()); }
  const ContactPoint& GetContact(int i) const { return contacts[static_cast<size_t>(i)]; }
};

}  // namespace cs
