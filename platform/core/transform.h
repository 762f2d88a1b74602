#pragma once
// Position, rotation and scale of a GameObject, and its place in the hierarchy.

#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace cs {

class Transform final : public Component {
 public:
  Transform* parent() const { return parent_; }
  // worldPositionStays keeps the world pose; otherwise the local pose is kept.
  void SetParent(Transform* p, bool worldPositionStays = true);
  Transform* root();
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const;
  const std::vector<Transform*>& children() const { return children_; }
  // Child by name, or by path "A/B/C" below this transform.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform* p) const;
  int GetSiblingIndex() const;
  void SetAsLastSibling();
  void DetachChildren();

  Vector3 localPosition() const { return local_position_; }
  void set_localPosition(Vector3 p) { local_position_ = p; }
  Quaternion localRotation() const { return local_rotation_; }
  void set_localRotation(Quaternion q) { local_rotation_ = q.normalized(); }
  Vector3 localScale() const { return local_scale_; }
  void set_localScale(Vector3 s) { local_scale_ = s; }
  Vector3 localEulerAngles() const { return local_rotation_.eulerAngles(); }
  void set_localEulerAngles(Vector3 e) { local_rotation_ = Quaternion::Euler(e); }

  Vector3 position() const;
  void set_position(Vector3 p);
  Quaternion rotation() const;
  void set_rotation(Quaternion q);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void set_eulerAngles(Vector3 e) { set_rotation(Quaternion::Euler(e)); }
  Vector3 lossyScale() const;
  void SetPositionAndRotation(Vector3 p, Quaternion q);

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }
  void set_forward(Vector3 f) { set_rotation(Quaternion::LookRotation(f)); }

  // Local space of this transform to world space and back.
  Vector3 TransformPoint(Vector3 p) const;
  Vector3 InverseTransformPoint(Vector3 p) const;
  Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
  Vector3 TransformVector(Vector3 v) const;
  Vector3 InverseTransformVector(Vector3 v) const;

  void Translate(Vector3 d, bool worldSpace = false);
  void Rotate(Vector3 euler, bool worldSpace = false);
  void Rotate(Vector3 axis, float degrees, bool worldSpace = false);
  void RotateAround(Vector3 point, Vector3 axis, float degrees);
  void LookAt(Vector3 target, Vector3 up = Vector3::up());
  void LookAt(const Transform* target, Vector3 up = Vector3::up()) { LookAt(target->position(), up); }

 private:
  friend class GameObject;
  friend class Engine;
  void RemoveChild(Transform* c);

  Vector3 local_position_;
  Quaternion local_rotation_;
  Vector3 local_scale_ = Vector3::one();
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
};

}  // namespace cs
