// Obstacles of the navigation service: carved into the tile cache when they stand still, pushed
// through the crowd as discs while they move.

#include <algorithm>
#include <cmath>

#include "platform/core/transform.h"
#include "platform/nav/nav_mesh_obstacle.h"
#include "platform/nav/nav_mesh_system_internal.h"

namespace cs {

using namespace nav_internal;

// ---------------------------------------------------------------- obstacles

void NavMeshSystem::DropObstacle(NavMeshObstacle* o) {
  Impl& m = *impl_;
  // Only placed obstacles hold a handle, so dropping one that was never placed, or dropping it
  // twice, does nothing but reset the two fields.
  if (o->carved_ref_ && m.cache) {
    dtStatus st = m.cache->removeObstacle(o->carved_ref_);
    if (dtStatusDetail(st, DT_BUFFER_TOO_SMALL)) {
      // The request queue is full: let the cache catch up, then ask again.
      bool upToDate = false;
      // Each update takes in queued requests once earlier work is finished and rebuilds at most
      // one tile, so it takes repeated calls to free the queue. The cap of 4096 keeps a cache that
      // never reports itself up to date from hanging the caller.
      for (int i = 0; i < 4096 && !upToDate; ++i) m.cache->update(0, m.mesh, &upToDate);
      m.cache->removeObstacle(o->carved_ref_);
    }
  }
  o->carved_ref_ = 0;
  if (o->crowd_index_ >= 0 && m.crowd) {
    m.crowd->removeAgent(o->crowd_index_);
    // Mirrors the increment in SyncObstacle; the two must stay paired or the count drifts from the
    // crowd's contents.
    --m.crowdUsed;
  }
  o->crowd_index_ = -1;
}

// Compares the object with the snapshot taken when it was last placed, then leaves it alone,
// slides its disc, or drops it and places it afresh.
void NavMeshSystem::SyncObstacle(NavMeshObstacle* o) {
  Impl& m = *impl_;
  if (!m.mesh) return;
  const Transform* t = o->transform();
  Vector3 pos = t->position();
  Quaternion rot = t->rotation();
  Vector3 scale = t->lossyScale();
  // False after a failed placement too, so such an obstacle skips both shortcuts below and is
  // tried again on the next call.
  const bool placed = o->carved_ref_ != 0 || o->crowd_index_ >= 0;
  // Measured from the last placement and not from the last call, so slow drift adds up: with a
  // threshold of 0.1, steps of 0.04 trigger on the third.
  bool moved = (pos - o->placed_position_).magnitude() > o->move_threshold_ ||
               Quaternion::Angle(rot, o->placed_rotation_) > 1.0f ||
               (scale - o->placed_scale_).sqrMagnitude() > 1e-6f;
  bool reshaped = o->shape_ != o->placed_shape_ || !(o->center_ == o->placed_center_) ||
                  !(o->size_ == o->placed_size_) || o->radius_ != o->placed_radius_ ||
                  o->height_ != o->placed_height_;
  if (placed && o->carved_as_ == o->carving_ && !moved && !reshaped) return;
  if (placed && o->carved_as_ == o->carving_ && !o->carving_ && !reshaped) {
    // A standing disc follows its object without being re-made.
    if (o->crowd_index_ >= 0) {
      dtCrowdAgent* ag = m.crowd->getEditableAgent(o->crowd_index_);
      Vector3 at;
      // When no polygon is near the new spot, control falls through to the full path, which
      // removes the disc.
      if (dtPolyRef ref = m.Nearest(t->TransformPoint(o->center_), m.PlaceExtents(),
                                    *m.crowd->getFilter(0), &at)) {
        float p[3];
        ToArr(at, p);
        // The corridor and the position must change together; otherwise the crowd would go on
        // moving the disc from the polygon it stood on before.
        ag->corridor.reset(ref, p);
        dtVcopy(ag->npos, p);
        o->placed_position_ = pos;
        o->placed_rotation_ = rot;
        o->placed_scale_ = scale;
        return;
      }
    }
  }
  // From here each early return leaves both handles empty, which is what makes the next call
  // retry.
  DropObstacle(o);
  o->placed_position_ = pos;
  o->placed_rotation_ = rot;
  o->placed_scale_ = scale;
  o->carved_as_ = o->carving_;
  o->placed_shape_ = o->shape_;
  o->placed_center_ = o->center_;
  o->placed_size_ = o->size_;
  o->placed_radius_ = o->radius_;
  o->placed_height_ = o->height_;

  Vector3 c = t->TransformPoint(o->center_);
  // Absolute values keep the sizes of mirrored objects positive.
  Vector3 s{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
  // Grown by the agent radius, and half a cell so the cells it only partly covers go too.
  const float r = m.built.agentRadius + m.built.cellSize * 0.5f;
  const float below = m.built.agentClimb;
  if (o->carving_) {
    if (!m.cache) return;
    dtObstacleRef ref = 0;
    dtStatus st;
    auto add = [&] {
      if (o->shape_ == NavMeshObstacleShape::Box) {
        Vector3 h = Vector3::Scale(o->size_, s) * 0.5f;
        h = {std::fabs(h.x) + r, std::fabs(h.y) + below * 0.5f, std::fabs(h.z) + r};
        // The half height grows by half of below and the centre sinks by the same, so the top
        // stays put and only the bottom drops. With height 2, centre at 1 and below 0.4, the box
        // spans -0.4 to 2.0.
        float center[3] = {c.x, c.y - below * 0.5f, c.z};
        float half[3] = {h.x, h.y, h.z};
        return m.cache->addBoxObstacle(center, half, rot.eulerAngles().y * Mathf::Deg2Rad, &ref);
      }
      // The larger horizontal scale is used because the cache's cylinder is round.
      float radius = o->radius_ * std::max(s.x, s.z) + r;
      float height = o->height_ * s.y;
      float base[3] = {c.x, c.y - height * 0.5f - below, c.z};
      return m.cache->addObstacle(base, radius, height + below, &ref);
    };
    st = add();
    if (dtStatusDetail(st, DT_BUFFER_TOO_SMALL)) {
      bool upToDate = false;
      for (int i = 0; i < 4096 && !upToDate; ++i) m.cache->update(0, m.mesh, &upToDate);
      st = add();
    }
    if (dtStatusFailed(st)) {
      // The flag belongs to the system, so one warning stands for all obstacles that fail.
      if (!m.warnedObstacleFull) {
        m.warnedObstacleFull = true;
        Log::Warning("NavMeshObstacle '" + o->name() +
                     "' could not be carved: too many carved obstacles");
      }
      return;
    }
    o->carved_ref_ = ref;
  } else {
    if (!m.crowd) return;
    EnsureCrowdRoom();
    Vector3 at;
    if (!m.Nearest(c, m.PlaceExtents(), *m.crowd->getFilter(0), &at)) return;
    float radius;
    if (o->shape_ == NavMeshObstacleShape::Box) {
      Vector3 h = Vector3::Scale(o->size_, s) * 0.5f;
      // Half the diagonal, so the disc covers the corners: a 6 by 8 footprint gives a radius of 5.
      radius = std::sqrt(h.x * h.x + h.z * h.z);
    } else {
      radius = o->radius_ * std::max(s.x, s.z);
    }
    // Zeroed speed, acceleration and update flags mean the crowd does not steer the disc itself.
    dtCrowdAgentParams p{};
    p.radius = std::max(radius, 0.01f);
    p.height = std::max(
        o->shape_ == NavMeshObstacleShape::Box ? o->size_.y * s.y : o->height_ * s.y, 0.01f);
    p.collisionQueryRange = p.radius * 2.0f;
    p.pathOptimizationRange = p.radius;
    p.userData = nullptr;
    float ap[3];
    ToArr(at, ap);
    int idx = m.crowd->addAgent(ap, &p);
    // A full crowd gives -1; returning before the count goes up leaves the obstacle unplaced.
    if (idx < 0) return;
    ++m.crowdUsed;
    o->crowd_index_ = idx;
  }
}

}  // namespace cs
