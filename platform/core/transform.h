#pragma once
// Position, rotation and scale of a GameObject, and its place in the hierarchy.
//
// The world pose (position, rotation, scale and the local-to-world matrix) is kept with the
// transform and recomputed only after it or one of its parents moved: a change marks the
// transform and everything below it stale, and the next read refreshes from the root down.
// Reading the pose of a transform that has not moved is a load.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace cs {

// Hears when a transform's world pose goes stale (it or a parent moved, or it got a new parent).
// It is told once per change from a fresh pose to a stale one; reading the pose makes it fresh.
class TransformWatcher {
 public:
  virtual void OnTransformMoved() = 0;

 protected:
  ~TransformWatcher() = default;
};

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
  void set_localPosition(Vector3 p) {
    local_position_ = p;
    MarkMoved();
  }
  Quaternion localRotation() const { return local_rotation_; }
  void set_localRotation(Quaternion q) {
    local_rotation_ = q.normalized();
    MarkMoved();
  }
  Vector3 localScale() const { return local_scale_; }
  void set_localScale(Vector3 s) {
    local_scale_ = s;
    MarkMoved();
  }
  Vector3 localEulerAngles() const { return local_rotation_.eulerAngles(); }
  void set_localEulerAngles(Vector3 e) {
    local_rotation_ = Quaternion::Euler(e);
    MarkMoved();
  }

  Vector3 position() const { return World().position; }
  void set_position(Vector3 p);
  Quaternion rotation() const { return World().rotation; }
  void set_rotation(Quaternion q);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void set_eulerAngles(Vector3 e) { set_rotation(Quaternion::Euler(e)); }
  Vector3 lossyScale() const { return World().scale; }
  void SetPositionAndRotation(Vector3 p, Quaternion q);

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }
  void set_forward(Vector3 f) { set_rotation(Quaternion::LookRotation(f)); }

  // Local space of this transform to world space and back.
  Vector3 TransformPoint(Vector3 p) const { return World().matrix.MultiplyPoint(p); }
  Vector3 InverseTransformPoint(Vector3 p) const;
  Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
  Vector3 TransformVector(Vector3 v) const { return World().matrix.MultiplyVector(v); }
  Vector3 InverseTransformVector(Vector3 v) const;

  // Counts the changes of the world pose (this transform's or a parent's move, a new parent);
  // a reader that keeps the count from its last look knows whether to look again.
  uint32_t poseChanges() const { return pose_changes_; }
  // One watcher at most (null to stop); the watcher must stop before it goes away.
  void SetWatcher(TransformWatcher* w) { watcher_ = w; }
  TransformWatcher* watcher() const { return watcher_; }

  void Translate(Vector3 d, bool worldSpace = false);
  void Rotate(Vector3 euler, bool worldSpace = false);
  void Rotate(Vector3 axis, float degrees, bool worldSpace = false);
  void RotateAround(Vector3 point, Vector3 axis, float degrees);
  void LookAt(Vector3 target, Vector3 up = Vector3::up());
  void LookAt(const Transform* target, Vector3 up = Vector3::up()) {
    LookAt(target->position(), up);
  }

 private:
  friend class GameObject;
  friend class Engine;
  void RemoveChild(Transform* c);

  // Columns of the local-to-world matrix (rotation times scale) and its translation.
  struct Affine {
    Vector3 c0 = Vector3::right(), c1 = Vector3::up(), c2 = Vector3::forward(), t;
    Vector3 MultiplyVector(Vector3 v) const { return c0 * v.x + c1 * v.y + c2 * v.z; }
    Vector3 MultiplyPoint(Vector3 p) const { return MultiplyVector(p) + t; }
  };
  struct WorldPose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale = Vector3::one();
    Affine matrix;
    Affine inverse;  // rows of the inverse matrix in c0..c2; valid when inverseReady
    bool inverseReady = false;
    bool invertible = false;  // a zero scale has no inverse matrix; the walk handles it
  };
  const WorldPose& World() const {
    if (stale_) Refresh();
    return world_;
  }
  void Refresh() const;
  const WorldPose& WorldWithInverse() const;
  Vector3 InverseTransformPointByWalk(Vector3 p) const;
  Vector3 InverseTransformVectorByWalk(Vector3 v) const;
  // The local pose or the parent changed: this transform and everything below it are stale.
  void MarkMoved();

  mutable WorldPose world_;
  mutable bool stale_ = true;
  uint32_t pose_changes_ = 0;
  TransformWatcher* watcher_ = nullptr;

  Vector3 local_position_;
  Quaternion local_rotation_;
  Vector3 local_scale_ = Vector3::one();
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
};

}  // namespace cs
