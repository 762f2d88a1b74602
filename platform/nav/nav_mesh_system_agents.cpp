// Agents of the navigation service: their places in the Detour crowd and the operations the
// NavMeshAgent component forwards here.

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_obstacle.h"
#include "platform/nav/nav_mesh_system_internal.h"

namespace cs {

using namespace nav_internal;

// ---------------------------------------------------------------- crowd membership

void NavMeshSystem::EnsureCrowdRoom() {
  Impl& m = *impl_;
  // A crowd has a fixed number of slots, so PlaceAgent calls this before it adds an agent.
  // Capacity doubles, for example from 64 to 128 when the 65th member arrives.
  if (!m.crowd || m.crowdUsed < m.crowdCapacity) return;
  // Full: make a crowd twice the size and put everyone back where they stand.
  struct Member {
    NavMeshAgent* agent;
    Vector3 pos;
  };
  // Positions are copied out first because InitCrowd frees the old crowd, and the indices into it
  // mean nothing afterwards.
  std::vector<Member> members;
  for (NavMeshAgent* a : agents_)
    if (a->crowd_index_ >= 0) {
      members.push_back({a, FromArr(m.crowd->getAgent(a->crowd_index_)->npos)});
      a->crowd_index_ = -1;
    }
  for (NavMeshObstacle* o : obstacles_) o->crowd_index_ = -1;
  // InitCrowd sets crowdUsed back to 0 but keeps filterMasks, so each area mask gets the same
  // filter index in the new crowd.
  if (!m.InitCrowd(m.crowdCapacity * 2)) {
    Log::Error("NavMesh: could not grow the crowd");
    m.InitCrowd(std::max(m.crowdCapacity, 64));
    return;
  }
  for (const Member& mb : members) {
    // PlaceAgent calls EnsureCrowdRoom again, which returns at once here: the members filled at
    // most the old capacity, half of the new one. Paths died with the old crowd, so agents with a
    // destination ask for a new one.
    if (!PlaceAgent(mb.agent, mb.pos)) continue;
    if (mb.agent->has_destination_) RequestPath(mb.agent);
  }
  for (NavMeshObstacle* o : obstacles_) SyncObstacle(o);
}

// Takes a point on the ground, without the agent's base offset, and snaps it to the nearest mesh
// point the agent's area mask allows. The agent must not hold a crowd slot already, because its
// index is overwritten. False means it was not added.
bool NavMeshSystem::PlaceAgent(NavMeshAgent* a, Vector3 position) {
  Impl& m = *impl_;
  if (!m.crowd) return false;
  // This may replace the crowd, so it has to run before a filter pointer is taken from it.
  EnsureCrowdRoom();
  int filter = m.FilterIndex(a->area_mask_);
  Vector3 at;
  if (!m.Nearest(position, m.PlaceExtents(), *m.crowd->getFilter(filter), &at)) return false;
  dtCrowdAgentParams p = ParamsFor(*a, filter, a->is_stopped_, a->speed_, a->acceleration_,
                                   a->radius_, a->height_, a->avoidance_);
  float pos[3];
  ToArr(at, pos);
  int idx = m.crowd->addAgent(pos, &p);
  if (idx < 0) return false;
  ++m.crowdUsed;
  a->crowd_index_ = idx;
  a->path_ready_ = false;
  a->arrived_ = false;
  a->warned_off_mesh_ = false;
  // A tick the counter does not reach marks the cached remaining distance as stale.
  a->remaining_frame_ = ~0ull;
  const dtCrowdAgent* ag = m.crowd->getAgent(idx);
  if (a->update_position_) {
    Vector3 p3 = FromArr(ag->npos) + Vector3{0, a->base_offset_, 0};
    a->transform()->set_position(p3);
    a->last_written_ = p3;
  }
  return true;
}

// Keeps has_destination_ and destination_, so that AgentWarp can ask for the path again after
// placing the agent anew.
void NavMeshSystem::RemoveFromCrowd(NavMeshAgent* a) {
  if (a->crowd_index_ >= 0 && impl_->crowd) {
    impl_->crowd->removeAgent(a->crowd_index_);
    --impl_->crowdUsed;
  }
  a->crowd_index_ = -1;
  a->path_ready_ = false;
  a->arrived_ = false;
}

void NavMeshSystem::RequestPath(NavMeshAgent* a) {
  Impl& m = *impl_;
  if (a->crowd_index_ < 0 || !m.crowd) return;
  const dtCrowdAgent* ag = m.crowd->getAgent(a->crowd_index_);
  Vector3 at;
  // The destination is stored as a point and looked up on each request, since a polygon reference
  // from an earlier mesh would not be valid on this one.
  dtPolyRef ref = m.Nearest(a->destination_, m.TargetExtents(),
                            *m.crowd->getFilter(ag->params.queryFilterType), &at);
  float pos[3];
  ToArr(ref ? at : a->destination_, pos);
  m.crowd->requestMoveTarget(a->crowd_index_, ref, pos);
  a->arrived_ = false;
  // Starts the kReplanSeconds window that AgentSetDestination checks before it slides a path.
  a->planned_at_ = Engine::HasCurrent() ? Engine::Current().time().time : 0.0;
  a->remaining_frame_ = ~0ull;
}

// ---------------------------------------------------------------- agent operations

bool NavMeshSystem::AgentSetDestination(NavMeshAgent* a, Vector3 target) {
  Impl& m = *impl_;
  if (!Finite(target)) return false;
  if (a->crowd_index_ < 0 || !m.crowd) {
    // Warns once, not on every call; PlaceAgent clears the flag when the agent gets back on the
    // mesh.
    if (!a->warned_off_mesh_) {
      a->warned_off_mesh_ = true;
      Log::Warning("NavMeshAgent '" + a->name() +
                   "': SetDestination needs an active agent placed on the navigation mesh");
    }
    return false;
  }
  dtCrowdAgent* ag = m.crowd->getEditableAgent(a->crowd_index_);
  const dtQueryFilter* filter = m.crowd->getFilter(ag->params.queryFilterType);
  Vector3 at;
  // Nothing has been stored yet, so a target too far from the mesh leaves the current destination
  // and path as they were.
  if (!m.Nearest(target, m.TargetExtents(), *filter, &at)) return false;
  // 1e-8 is a squared distance, 0.1 mm, so repeating the same target every frame does not restart
  // the path.
  if (a->has_destination_ && (at - a->destination_).sqrMagnitude() < 1e-8f) return true;

  // A target that moved a little: slide the end of the corridor instead of planning again.
  double now = Engine::HasCurrent() ? Engine::Current().time().time : 0.0;
  // Sliding needs a complete, valid path and a step under kSlideDistance from the last
  // destination. It leaves planned_at_ alone, so a target creeping 0.3 m per call slides for two
  // seconds and is then planned afresh, which stops the corridor from growing into a detour.
  if (a->has_destination_ && a->path_ready_ && ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
      !ag->partial && (at - a->destination_).magnitude() < kSlideDistance &&
      now - a->planned_at_ < kReplanSeconds && ag->corridor.getPathCount() > 0) {
    float p[3];
    ToArr(at, p);
    if (ag->corridor.moveTargetPosition(p, m.query, filter)) {
      const float* t = ag->corridor.getTarget();
      // The corridor end moves along the surface and may stop at a wall. If it ends 1 cm or more
      // from the target on the ground plane, the full request below takes over.
      if (dtVdist2DSqr(t, p) < 1e-4f) {
        // The crowd's own target must match the corridor's end, or Detour would see a mismatch and
        // plan again.
        ag->targetRef = ag->corridor.getLastPoly();
        dtVcopy(ag->targetPos, t);
        a->destination_ = at;
        a->remaining_frame_ = ~0ull;
        return true;
      }
    }
  }
  a->destination_ = at;
  a->has_destination_ = true;
  RequestPath(a);
  return true;
}

void NavMeshSystem::AgentResetPath(NavMeshAgent* a) {
  if (a->crowd_index_ >= 0 && impl_->crowd) impl_->crowd->resetMoveTarget(a->crowd_index_);
  a->has_destination_ = false;
  a->path_ready_ = false;
  a->arrived_ = false;
  a->remaining_frame_ = ~0ull;
}

bool NavMeshSystem::AgentWarp(NavMeshAgent* a, Vector3 position) {
  if (!impl_->crowd || !Finite(position)) return false;
  Vector3 at;
  const dtQueryFilter f = impl_->Filter(a->area_mask_);
  // The search comes before the removal, so a warp to a place without mesh leaves the agent where
  // it is. The offset is taken off first: with a base offset of 1, a warp to y = 5 searches around
  // y = 4.
  if (!impl_->Nearest(position - Vector3{0, a->base_offset_, 0}, impl_->PlaceExtents(), f, &at))
    return false;
  RemoveFromCrowd(a);
  if (!PlaceAgent(a, at)) return false;
  if (a->has_destination_) RequestPath(a);
  return true;
}

void NavMeshSystem::AgentMove(NavMeshAgent* a, Vector3 offset) {
  // The getter adds the base offset and the setter takes it off again, so the offset cancels out.
  // An agent outside the crowd does not move.
  AgentSetNextPosition(a, AgentNextPosition(a) + offset);
}

bool NavMeshSystem::AgentPathPending(const NavMeshAgent* a) const {
  if (a->crowd_index_ < 0 || !impl_->crowd || !a->has_destination_) return false;
  unsigned char st = impl_->crowd->getAgent(a->crowd_index_)->targetState;
  return st == DT_CROWDAGENT_TARGET_REQUESTING || st == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         st == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

bool NavMeshSystem::AgentHasPath(const NavMeshAgent* a) const {
  return a->crowd_index_ >= 0 && a->has_destination_ && a->path_ready_;
}

NavMeshPathStatus NavMeshSystem::AgentPathStatus(const NavMeshAgent* a) const {
  if (!AgentHasPath(a)) return NavMeshPathStatus::PathInvalid;
  return impl_->crowd->getAgent(a->crowd_index_)->partial ? NavMeshPathStatus::PathPartial
                                                          : NavMeshPathStatus::PathComplete;
}

float NavMeshSystem::AgentRemainingDistance(const NavMeshAgent* a) const {
  if (!AgentHasPath(a)) return Mathf::Infinity;
  const Impl& m = *impl_;
  // The path is measured at most once per tick; whatever changes the path or position resets
  // remaining_frame_.
  if (a->remaining_frame_ == m.tick) return a->remaining_cache_;
  const dtCrowdAgent* ag = m.crowd->getAgent(a->crowd_index_);
  // The straight path along the agent's corridor, to its end.
  const dtPathCorridor& corridor = ag->corridor;
  std::vector<float>& verts = impl_->cornerScratch;
  int n = 0;
  m.query->findStraightPath(corridor.getPos(), corridor.getTarget(), corridor.getPath(),
                            corridor.getPathCount(), verts.data(), nullptr, nullptr, &n,
                            kMaxCorners);
  // Sums the legs from the agent through each corner. From (0,0,0) through (3,0,4) to (3,0,10)
  // that is 5 + 6 = 11.
  float d = 0.0f;
  const float* prev = ag->npos;
  for (int i = 0; i < n; ++i) {
    d += dtVdist(prev, &verts[static_cast<size_t>(i) * 3]);
    prev = &verts[static_cast<size_t>(i) * 3];
  }
  a->remaining_cache_ = d;
  a->remaining_frame_ = m.tick;
  return d;
}

bool NavMeshSystem::AgentOnMesh(const NavMeshAgent* a) const {
  return a->crowd_index_ >= 0 && impl_->crowd &&
         impl_->crowd->getAgent(a->crowd_index_)->state == DT_CROWDAGENT_STATE_WALKING;
}

Vector3 NavMeshSystem::AgentSteeringTarget(const NavMeshAgent* a) const {
  if (!AgentHasPath(a)) return AgentNextPosition(a);
  const dtCrowdAgent* ag = impl_->crowd->getAgent(a->crowd_index_);
  if (ag->ncorners <= 0) return AgentNextPosition(a);
  return FromArr(ag->cornerVerts) + Vector3{0, a->base_offset_, 0};
}

Vector3 NavMeshSystem::AgentVelocity(const NavMeshAgent* a) const {
  if (a->crowd_index_ < 0 || !impl_->crowd) return {};
  return FromArr(impl_->crowd->getAgent(a->crowd_index_)->vel);
}

void NavMeshSystem::AgentSetVelocity(NavMeshAgent* a, Vector3 v) {
  if (a->crowd_index_ < 0 || !impl_->crowd || !Finite(v)) return;
  // Only the current velocity changes; the next crowd update steers it back towards the wanted one
  // within the agent's acceleration.
  ToArr(v, impl_->crowd->getEditableAgent(a->crowd_index_)->vel);
}

Vector3 NavMeshSystem::AgentDesiredVelocity(const NavMeshAgent* a) const {
  if (a->crowd_index_ < 0 || !impl_->crowd) return {};
  // nvel is the wanted velocity after obstacle avoidance, not the raw one towards the next corner.
  return FromArr(impl_->crowd->getAgent(a->crowd_index_)->nvel);
}

Vector3 NavMeshSystem::AgentNextPosition(const NavMeshAgent* a) const {
  if (a->crowd_index_ < 0 || !impl_->crowd) return a->transform()->position();
  return FromArr(impl_->crowd->getAgent(a->crowd_index_)->npos) + Vector3{0, a->base_offset_, 0};
}

void NavMeshSystem::AgentSetNextPosition(NavMeshAgent* a, Vector3 p) {
  Impl& m = *impl_;
  if (a->crowd_index_ < 0 || !m.crowd || !Finite(p)) return;
  dtCrowdAgent* ag = m.crowd->getEditableAgent(a->crowd_index_);
  float target[3];
  ToArr(p - Vector3{0, a->base_offset_, 0}, target);
  // Slides over the mesh from where the agent is, stopping at its edges.
  if (ag->corridor.getPathCount() > 0 &&
      ag->corridor.movePosition(target, m.query, m.crowd->getFilter(ag->params.queryFilterType)))
    dtVcopy(ag->npos, ag->corridor.getPos());
  a->remaining_frame_ = ~0ull;
  if (a->update_position_) {
    // Written from npos, not from p, because the move may have stopped at an edge short of p.
    Vector3 w = FromArr(ag->npos) + Vector3{0, a->base_offset_, 0};
    a->transform()->set_position(w);
    a->last_written_ = w;
  }
}

}  // namespace cs
