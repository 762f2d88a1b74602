/*
 * Keeps the parent and child links consistent and turns local poses into world poses and back.
 * Local position, rotation and scale are the source; the world pose is a cache. Writers change the
 * local values and call MarkMoved, which spreads staleness downward, while readers go through
 * World(), whose Refresh climbs through stale parents first. World-space setters convert their
 * argument into the parent's space, so they can refresh the parents too.
 */
#include "platform/core/transform.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"

namespace cs {

void Transform::SetParent(Transform* p, bool worldPositionStays) {
  if (p == parent_ || p == this) return;
  if (p && p->IsChildOf(this)) return;  // would make a cycle
  bool wasActive = gameObject() && gameObject()->activeInHierarchy();
  // Read before the links change, since afterwards these getters could refresh against the new
  // parent.
  Vector3 wp = position();
  Quaternion wr = rotation();
  Vector3 ws = lossyScale();
  if (parent_) parent_->RemoveChild(this);
  parent_ = p;
  if (p) p->children_.push_back(this);
  if (worldPositionStays) {
    set_position(wp);
    set_rotation(wr);
    if (p) {
      // Divides per axis: a world scale of 6 under a parent scale of 2 gives 3 locally. A zero
      // parent axis cannot be divided out, so the world value is used.
      Vector3 ps = p->lossyScale();
      local_scale_ = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                      ps.z != 0 ? ws.z / ps.z : ws.z};
    } else {
      local_scale_ = ws;
    }
  }
  // Covers the case where the local pose is kept and neither setter ran.
  MarkMoved();
  if (gameObject()) gameObject()->OnParentChanged(wasActive);
}

void Transform::RemoveChild(Transform* c) {
  std::erase(children_, c);
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

Transform* Transform::GetChild(int i) const {
  return (i >= 0 && i < childCount()) ? children_[static_cast<size_t>(i)] : nullptr;
}

// Descends one name per step, taking the first child that matches: "A/B" looks for A here, then B
// under A. An empty path gives null, and a single trailing slash makes no difference.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->gameObject() && c->gameObject()->name() == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return cur == this ? nullptr : const_cast<Transform*>(cur);
}

bool Transform::IsChildOf(const Transform* p) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == p) return true;
  return false;
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& c = parent_->children_;
  return static_cast<int>(std::find(c.begin(), c.end(), this) - c.begin());
}

void Transform::SetAsLastSibling() {
  if (!parent_) return;
  parent_->RemoveChild(this);
  parent_->children_.push_back(this);
}

void Transform::DetachChildren() {
  // SetParent erases from children_, so the loop runs over a copy.
  auto copy = children_;
  for (Transform* c : copy) c->SetParent(nullptr, true);
}

void Transform::MarkMoved() {
  // Counted before the early return, so several moves without a read raise the count each time but
  // notify the watcher once.
  ++pose_changes_;
  // A stale transform's children are stale already.
  if (stale_) return;
  stale_ = true;
  if (watcher_) watcher_->OnTransformMoved();
  for (Transform* c : children_) c->MarkMoved();
}

void Transform::Refresh() const {
  WorldPose& w = world_;
  const Quaternion lr = local_rotation_;
  Affine local;
  local.c0 = lr * Vector3(local_scale_.x, 0, 0);
  local.c1 = lr * Vector3(0, local_scale_.y, 0);
  local.c2 = lr * Vector3(0, 0, local_scale_.z);
  local.t = local_position_;
  if (parent_) {
    const WorldPose& pw = parent_->World();
    w.rotation = (pw.rotation * lr).normalized();
    // A product per axis cannot express the shear of a rotated child under an unevenly scaled
    // parent; the matrix below does keep it.
    w.scale = Vector3::Scale(pw.scale, local_scale_);
    w.matrix.c0 = pw.matrix.MultiplyVector(local.c0);
    w.matrix.c1 = pw.matrix.MultiplyVector(local.c1);
    w.matrix.c2 = pw.matrix.MultiplyVector(local.c2);
    w.matrix.t = pw.matrix.MultiplyPoint(local.t);
  } else {
    w.rotation = lr;
    w.scale = local_scale_;
    w.matrix = local;
  }
  w.position = w.matrix.t;
  w.inverseReady = false;
  stale_ = false;
}

// Builds the inverse on the first request after a refresh. Its rows are cross products of the
// matrix columns divided by the determinant: with a scale of 2 on each axis and no rotation, r0 is
// (4, 0, 0), det is 8 and the first row is (0.5, 0, 0). The results go into world_, which w refers
// to.
const Transform::WorldPose& Transform::WorldWithInverse() const {
  const WorldPose& w = World();
  if (w.inverseReady) return w;
  const Affine& m = w.matrix;
  Vector3 r0 = Vector3::Cross(m.c1, m.c2);
  Vector3 r1 = Vector3::Cross(m.c2, m.c0);
  Vector3 r2 = Vector3::Cross(m.c0, m.c1);
  float det = Vector3::Dot(m.c0, r0);
  float inv = det != 0.0f ? 1.0f / det : 0.0f;
  // A determinant so small that its reciprocal overflows also counts as not invertible.
  world_.invertible = det != 0.0f && std::isfinite(inv);
  if (world_.invertible) {
    world_.inverse.c0 = r0 * inv;
    world_.inverse.c1 = r1 * inv;
    world_.inverse.c2 = r2 * inv;
    // The forward translation, not an inverted one: InverseTransformPoint subtracts it before
    // applying the rows.
    world_.inverse.t = m.t;
  }
  world_.inverseReady = true;
  return w;
}

void Transform::set_position(Vector3 p) {
  local_position_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  MarkMoved();
}

void Transform::set_rotation(Quaternion q) {
  local_rotation_ =
      parent_ ? (Quaternion::Inverse(parent_->rotation()) * q).normalized() : q.normalized();
  MarkMoved();
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
  set_position(p);
  set_rotation(q);
}

Vector3 Transform::InverseTransformPoint(Vector3 p) const {
  const WorldPose& w = WorldWithInverse();
  if (!w.invertible) return InverseTransformPointByWalk(p);
  Vector3 d = p - w.inverse.t;
  return {Vector3::Dot(w.inverse.c0, d), Vector3::Dot(w.inverse.c1, d),
          Vector3::Dot(w.inverse.c2, d)};
}

Vector3 Transform::InverseTransformVector(Vector3 v) const {
  const WorldPose& w = WorldWithInverse();
  if (!w.invertible) return InverseTransformVectorByWalk(v);
  return {Vector3::Dot(w.inverse.c0, v), Vector3::Dot(w.inverse.c1, v),
          Vector3::Dot(w.inverse.c2, v)};
}

// A zero scale on some axis: that axis is left as it is, level by level from the root.
Vector3 Transform::InverseTransformPointByWalk(Vector3 p) const {
  Vector3 inParent = parent_ ? parent_->InverseTransformPointByWalk(p) : p;
  Vector3 v = Quaternion::Inverse(local_rotation_) * (inParent - local_position_);
  return {local_scale_.x != 0 ? v.x / local_scale_.x : v.x,
          local_scale_.y != 0 ? v.y / local_scale_.y : v.y,
          local_scale_.z != 0 ? v.z / local_scale_.z : v.z};
}

// The same walk as for points, without subtracting the translation, as a vector has no position.
Vector3 Transform::InverseTransformVectorByWalk(Vector3 v) const {
  Vector3 inParent = parent_ ? parent_->InverseTransformVectorByWalk(v) : v;
  Vector3 r = Quaternion::Inverse(local_rotation_) * inParent;
  return {local_scale_.x != 0 ? r.x / local_scale_.x : r.x,
          local_scale_.y != 0 ? r.y / local_scale_.y : r.y,
          local_scale_.z != 0 ? r.z / local_scale_.z : r.z};
}

void Transform::Translate(Vector3 d, bool worldSpace) {
  // A local offset is turned by the rotation but not stretched by the scale.
  set_position(position() + (worldSpace ? d : TransformDirection(d)));
}

void Transform::Rotate(Vector3 euler, bool worldSpace) {
  Quaternion q = Quaternion::Euler(euler);
  if (worldSpace) {
    set_rotation(q * rotation());
  } else {
    // Multiplying on the right turns about the transform's own axes; the world-space branch
    // multiplies on the left.
    local_rotation_ = (local_rotation_ * q).normalized();
    MarkMoved();
  }
}

void Transform::Rotate(Vector3 axis, float degrees, bool worldSpace) {
  Quaternion q = Quaternion::AngleAxis(degrees, axis);
  if (worldSpace) {
    set_rotation(q * rotation());
  } else {
    local_rotation_ = (local_rotation_ * q).normalized();
    MarkMoved();
  }
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
  Quaternion q = Quaternion::AngleAxis(degrees, axis);
  set_position(point + q * (position() - point));
  set_rotation(q * rotation());
}

void Transform::LookAt(Vector3 target, Vector3 up) {
  Vector3 d = target - position();
  // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it is.
  if (d.sqrMagnitude() < 1e-12f) return;
  set_rotation(Quaternion::LookRotation(d, up));
}

}  // namespace cs
