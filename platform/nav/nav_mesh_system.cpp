// The navigation service's lifetime, its registry of agents and obstacles, and the frame that
// moves the crowd; building, queries, agents and obstacles have files of their own
// (nav_mesh_system_*.cpp).

#include "platform/nav/nav_mesh_system.h"

#include <algorithm>

#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_obstacle.h"
#include "platform/nav/nav_mesh_system_internal.h"

namespace cs {

using namespace nav_internal;

// ---------------------------------------------------------------- the Detour objects

NavMeshSystem::NavMeshSystem() : impl_(std::make_unique<Impl>()) {}

NavMeshSystem::~NavMeshSystem() {
  for (NavMeshAgent* a : agents_) {
    a->system_ = nullptr;
    a->crowd_index_ = -1;
  }
  for (NavMeshObstacle* o : obstacles_) {
    o->system_ = nullptr;
    o->carved_ref_ = 0;
    o->crowd_index_ = -1;
  }
}

bool NavMeshSystem::hasNavMesh() const {
  return impl_->mesh != nullptr;
}
int NavMeshSystem::tileCount() const {
  return impl_->tiles;
}
int NavMeshSystem::polygonCount() const {
  return impl_->polys;
}

// ---------------------------------------------------------------- registration

void NavMeshSystem::Register(NavMeshAgent* a) {
  if (std::find(agents_.begin(), agents_.end(), a) != agents_.end()) return;
  agents_.push_back(a);
  a->has_destination_ = false;
  a->path_ready_ = false;
  a->arrived_ = false;
  a->crowd_index_ = -1;
  if (impl_->crowd) PlaceAgent(a, a->transform()->position() - Vector3{0, a->base_offset_, 0});
}

void NavMeshSystem::Unregister(NavMeshAgent* a) {
  auto it = std::find(agents_.begin(), agents_.end(), a);
  if (it == agents_.end()) return;
  RemoveFromCrowd(a);
  a->has_destination_ = false;
  a->path_ready_ = false;
  a->arrived_ = false;
  agents_.erase(it);
}

void NavMeshSystem::Register(NavMeshObstacle* o) {
  if (std::find(obstacles_.begin(), obstacles_.end(), o) != obstacles_.end()) return;
  obstacles_.push_back(o);
  o->carved_ref_ = 0;
  o->crowd_index_ = -1;
}

void NavMeshSystem::Unregister(NavMeshObstacle* o) {
  auto it = std::find(obstacles_.begin(), obstacles_.end(), o);
  if (it == obstacles_.end()) return;
  DropObstacle(o);
  obstacles_.erase(it);
}

// ---------------------------------------------------------------- the frame

void NavMeshSystem::OnUpdate() {
  Impl& m = *impl_;
  BuildIfPending();
  ++m.tick;
  if (!m.crowd) return;
  const float dt = Time::deltaTime();

  for (size_t i = 0; i < obstacles_.size(); ++i) SyncObstacle(obstacles_[i]);
  if (m.cache) {
    bool upToDate = false;
    for (int i = 0; i < 4096 && !upToDate; ++i)
      if (dtStatusFailed(m.cache->update(0, m.mesh, &upToDate))) break;
  }

  for (size_t i = 0; i < agents_.size(); ++i) {
    NavMeshAgent* a = agents_[i];
    const Vector3 offset{0, a->base_offset_, 0};
    if (a->crowd_index_ >= 0 &&
        m.crowd->getAgent(a->crowd_index_)->state == DT_CROWDAGENT_STATE_INVALID) {
      // The mesh under it went (a carved obstacle, a rebuild): put it back on.
      Vector3 was = FromArr(m.crowd->getAgent(a->crowd_index_)->npos);
      RemoveFromCrowd(a);
      if (PlaceAgent(a, was) && a->has_destination_) RequestPath(a);
    }
    if (a->crowd_index_ < 0) {
      if (!PlaceAgent(a, a->transform()->position() - offset)) continue;
      if (a->has_destination_) RequestPath(a);
    }
    if (a->update_position_) {
      Vector3 tp = a->transform()->position();
      Vector3 moved = tp - a->last_written_;
      if (moved.sqrMagnitude() > 1e-6f) {
        // Moved by something else: a nudge slides the agent along with its path kept; a jump
        // puts it down where its object now is and plans again from there.
        dtCrowdAgent* ag = m.crowd->getEditableAgent(a->crowd_index_);
        float target[3];
        ToArr(tp - offset, target);
        if (moved.magnitude() < kSlideDistance && ag->corridor.getPathCount() > 0 &&
            ag->corridor.movePosition(target, m.query,
                                      m.crowd->getFilter(ag->params.queryFilterType))) {
          dtVcopy(ag->npos, ag->corridor.getPos());
        } else {
          RemoveFromCrowd(a);
          if (!PlaceAgent(a, tp - offset)) continue;
          if (a->has_destination_) RequestPath(a);
        }
        a->last_written_ = tp;
        a->remaining_frame_ = ~0ull;
      }
    }
    dtCrowdAgent* ag = m.crowd->getEditableAgent(a->crowd_index_);

    // Near the end of the path the agent brakes so it comes to rest at the stopping distance
    // (its top speed follows v^2 = 2 a d), and holds once there.
    a->arrived_ = false;
    float speed = a->speed_;
    if (a->has_destination_ && a->path_ready_ && ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
      if (ag->ncorners == 0) {
        a->arrived_ = true;
      } else if (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END) {
        float d = 0.0f;
        const float* prev = ag->npos;
        for (int k = 0; k < ag->ncorners; ++k) {
          d += dtVdist(prev, &ag->cornerVerts[k * 3]);
          prev = &ag->cornerVerts[k * 3];
        }
        // A partial path ends where the agent gets closest; it stops right there.
        const float stop =
            ag->partial ? kArriveDistance : std::max(a->stopping_distance_, kArriveDistance);
        a->arrived_ = d <= stop;
        speed =
            std::min(speed, std::sqrt(2.0f * a->acceleration_ * std::max(d - stop, 0.0f)) + 0.1f);
      }
    }
    const bool halted = a->is_stopped_ || a->arrived_ || !a->has_destination_;
    dtCrowdAgentParams p = ParamsFor(*a, m.FilterIndex(a->area_mask_), halted, speed,
                                     a->acceleration_, a->radius_, a->height_, a->avoidance_);
    if (!SameParams(p, ag->params)) m.crowd->updateAgentParameters(a->crowd_index_, &p);
  }

  if (dt > 0.0f) {
    // Standing discs must not be pushed about by the agents they block.
    std::vector<Impl::Pinned>& pinned = m.pinned;
    pinned.clear();
    for (NavMeshObstacle* o : obstacles_)
      if (o->crowd_index_ >= 0) {
        Impl::Pinned pn{o->crowd_index_, {}};
        dtVcopy(pn.pos, m.crowd->getAgent(o->crowd_index_)->npos);
        pinned.push_back(pn);
      }
    m.crowd->update(dt, nullptr);
    for (const Impl::Pinned& pn : pinned) {
      dtCrowdAgent* ag = m.crowd->getEditableAgent(pn.idx);
      dtVcopy(ag->npos, pn.pos);
      dtVset(ag->vel, 0, 0, 0);
      ag->corridor.reset(ag->corridor.getFirstPoly(), pn.pos);
    }
  }

  for (size_t i = 0; i < agents_.size(); ++i) {
    NavMeshAgent* a = agents_[i];
    if (a->crowd_index_ < 0) continue;
    const dtCrowdAgent* ag = m.crowd->getAgent(a->crowd_index_);
    if (a->has_destination_) {
      if (ag->targetState == DT_CROWDAGENT_TARGET_VALID) a->path_ready_ = true;
      if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED) a->path_ready_ = false;
    }
    if (dt <= 0.0f) continue;
    if (a->update_position_) {
      Vector3 w = FromArr(ag->npos) + Vector3{0, a->base_offset_, 0};
      a->transform()->set_position(w);
      a->last_written_ = w;
    }
    if (a->update_rotation_) {
      Vector3 v{ag->vel[0], 0, ag->vel[2]};
      if (v.sqrMagnitude() > 0.01f) {
        Transform* t = a->transform();
        Quaternion want = Quaternion::LookRotation(v.normalized());
        t->set_rotation(Quaternion::RotateTowards(t->rotation(), want, a->angular_speed_ * dt));
      }
    }
  }
}

}  // namespace cs
