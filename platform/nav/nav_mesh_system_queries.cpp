// Queries of the navigation mesh: nearest points and paths.

#include "platform/nav/nav_mesh_system_internal.h"

namespace cs {

using namespace nav_internal;

// ---------------------------------------------------------------- queries

bool NavMeshSystem::SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance,
                                   int areaMask) const {
  // Cleared first, so a failed call never leaves an earlier result behind.
  hit = NavMeshHit{};
  const_cast<NavMeshSystem*>(this)->BuildIfPending();
  const Impl& m = *impl_;
  // Written as a negated comparison so that a NaN distance is refused as well.
  if (!m.query || !Finite(source) || !(maxDistance > 0)) return false;
  maxDistance = std::min(maxDistance, 1e6f);
  // The nearest point by true distance: Detour's own nearest-polygon search favours the polygon
  // under the point, which is not always the closest.
  struct Closest : public dtPolyQuery {
    const dtNavMeshQuery* q;
    float src[3];
    float best = 0, bestPt[3] = {0, 0, 0};
    dtPolyRef bestRef = 0;
    // Detour hands over polygons in batches, so the best candidate is kept in members from one
    // call to the next.
    void process(const dtMeshTile*, dtPoly**, dtPolyRef* refs, int count) override {
      for (int i = 0; i < count; ++i) {
        float pt[3];
        if (dtStatusFailed(q->closestPointOnPoly(refs[i], src, pt, nullptr))) continue;
        float d = dtVdistSqr(pt, src);
        // A zero bestRef means nothing has been found yet; without that test the initial best of 0
        // would beat every real distance.
        if (!bestRef || d < best) {
          best = d;
          bestRef = refs[i];
          dtVcopy(bestPt, pt);
        }
      }
    }
  } closest;
  closest.q = m.query;
  ToArr(source, closest.src);
  float ext[3] = {maxDistance, maxDistance, maxDistance};
  dtQueryFilter f = m.Filter(areaMask);
  m.query->queryPolygons(closest.src, ext, &f, &closest);
  if (!closest.bestRef) return false;
  float d = std::sqrt(closest.best);
  // The search volume is a box, so its corners lie beyond the radius: for a distance of 2 they are
  // about 3.46 away.
  if (d > maxDistance) return false;
  hit.position = FromArr(closest.bestPt);
  hit.normal = Vector3::up();
  hit.distance = d;
  unsigned char area = 0;
  m.mesh->getPolyArea(closest.bestRef, &area);
  // One bit per area, so area 3 gives a mask of 8.
  hit.mask = 1 << area;
  hit.hit = true;
  return true;
}

bool NavMeshSystem::CalculatePath(Vector3 source, Vector3 target, int areaMask,
                                  NavMeshPath& path) const {
  path.ClearCorners();
  const_cast<NavMeshSystem*>(this)->BuildIfPending();
  const Impl& m = *impl_;
  if (!m.query) return false;
  dtQueryFilter f = m.Filter(areaMask);
  Vector3 s, e;
  dtPolyRef sref = m.Nearest(source, m.PlaceExtents(), f, &s);
  dtPolyRef eref = m.Nearest(target, m.TargetExtents(), f, &e);
  // Both ends must snap to a polygon the area mask allows, or there is no path at all.
  if (!sref || !eref) return false;
  std::vector<dtPolyRef> polys(kMaxPathPolys);
  int npolys = 0;
  float sp[3], ep[3];
  ToArr(s, sp);
  ToArr(e, ep);
  dtStatus st = m.query->findPath(sref, eref, sp, ep, &f, polys.data(), &npolys, kMaxPathPolys);
  if (dtStatusFailed(st) || npolys == 0) return false;
  // An unreachable target still yields a route to the polygon nearest to it that the search found.
  // The last polygon is compared as well, since a route that stops short is partial whatever the
  // status says.
  bool partial =
      dtStatusDetail(st, DT_PARTIAL_RESULT) || polys[static_cast<size_t>(npolys - 1)] != eref;
  // The end point lies on the target's polygon, outside the corridor of a partial route, so it is
  // pulled back onto the last polygon reached.
  if (partial) m.query->closestPointOnPoly(polys[static_cast<size_t>(npolys - 1)], ep, ep, nullptr);
  std::vector<float> verts(static_cast<size_t>(kMaxPathPolys) * 3);
  int n = 0;
  // Pulls the corridor of polygons tight into corner points, including the start and the end; both
  // buffers share the same limit.
  m.query->findStraightPath(sp, ep, polys.data(), npolys, verts.data(), nullptr, nullptr, &n,
                            kMaxPathPolys);
  for (int i = 0; i < n; ++i) path.corners_.push_back(FromArr(&verts[static_cast<size_t>(i) * 3]));
  path.status_ = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
  return n > 0;
}

}  // namespace cs
