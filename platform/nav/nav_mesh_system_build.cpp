// Building the navigation mesh: the source geometry gathered from the scenes, the tiles built on
// worker threads and the Detour mesh, tile cache and query set up from them.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <string>
#include <thread>

#include "DetourCommon.h"
#include "DetourNavMeshBuilder.h"
#include "Recast.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_obstacle.h"
#include "platform/nav/nav_mesh_source_box.h"
#include "platform/nav/nav_mesh_source_mesh.h"
#include "platform/nav/nav_mesh_system_internal.h"

namespace cs {

using namespace nav_internal;

namespace {

using navbuild::Geometry;

// Later each area becomes one bit of a 16-bit polygon flag, so an index out of range is pulled to
// the nearest valid one.
int ClampArea(int area) {
  return std::clamp(area, 0, NavMesh::kMaxAreas - 1);
}

// 2D convex hull (x, z) of points, as x, 0, z triples.
std::vector<float> HullXZ(std::vector<Vector2> pts) {
  // Monotone chain: with the points sorted by x and then z, one pass builds the lower side of the
  // hull and a second pass back builds the upper side.
  std::sort(pts.begin(), pts.end(),
            [](Vector2 a, Vector2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  // Positive for a left turn. Popping on zero as well drops collinear and repeated points, which a
  // box footprint has plenty of: an upright box gives each corner twice.
  auto cross = [](Vector2 o, Vector2 a, Vector2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
  };
  std::vector<Vector2> h(pts.size() * 2);
  size_t k = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    while (k >= 2 && cross(h[k - 2], h[k - 1], pts[i]) <= 0) --k;
    h[k++] = pts[i];
  }
  // t keeps the second pass from popping points of the finished lower side.
  for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && cross(h[k - 2], h[k - 1], pts[i - 1]) <= 0) --k;
    h[k++] = pts[i - 1];
  }
  // The second pass ends on the starting point, which would otherwise be in the hull twice.
  if (k > 1) --k;
  // Counter-clockwise in (x, z): the winding Recast's polygon offset grows outwards.
  std::vector<float> out;
  for (size_t i = 0; i < k; ++i) {
    out.push_back(h[i].x);
    out.push_back(0.0f);
    out.push_back(h[i].y);
  }
  return out;
}

int AddVertex(Geometry& g, Vector3 v) {
  g.verts.push_back(v.x);
  g.verts.push_back(v.y);
  g.verts.push_back(v.z);
  return static_cast<int>(g.verts.size() / 3) - 1;
}

void AddTriangle(Geometry& g, int a, int b, int c, unsigned char area) {
  g.tris.push_back(a);
  g.tris.push_back(b);
  g.tris.push_back(c);
  g.areas.push_back(area);
}

Vector3 Vert(const Geometry& g, int i) {
  return FromArr(&g.verts[static_cast<size_t>(i) * 3]);
}

// Upward faces no steeper than the slope limit carry `area`; the rest only take up room.
unsigned char SurfaceArea(Vector3 a, Vector3 b, Vector3 c, bool walkable, unsigned char area,
                          float cosSlope) {
  if (!walkable) return RC_NULL_AREA;
  // The normal follows the winding, so the corner order decides which side counts as up.
  Vector3 n = Vector3::Cross(b - a, c - a);
  float len = n.magnitude();
  // A triangle without area has no direction, and dividing by its length would give no usable
  // slope.
  if (len <= 1e-12f) return RC_NULL_AREA;
  // n.y / len is the cosine of the slope. With a 45 degree limit (0.707), a 30 degree face (0.866)
  // passes and a 60 degree one (0.5) does not; downward faces are negative and fail.
  return n.y / len >= cosSlope ? area : RC_NULL_AREA;
}

void AddBox(Geometry& g, const NavMeshSourceBox& box, float cosSlope) {
  const Transform* t = box.transform();
  Vector3 c = box.center();
  Vector3 h = box.size() * 0.5f;
  // A negative size would swap the corners; with half sizes made positive, a set bit in the corner
  // number is the larger local coordinate, as the face table expects.
  h = {std::fabs(h.x), std::fabs(h.y), std::fabs(h.z)};
  if (!Finite(t->TransformPoint(c + h)) || !Finite(t->TransformPoint(c - h))) {
    Log::Warning("NavMesh: source box '" + box.name() + "' is not a finite box; left out");
    return;
  }
  // Solid blocks are not voxelised at all: their footprint is cut out of whatever floor lies
  // inside them or too close below them for an agent to stand.
  int idx[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  std::vector<Vector2> foot;
  Vector3 wmin, wmax;
  for (int i = 0; i < 8; ++i) {
    // Corner 5 is binary 101, so it has the larger x, the smaller y and the larger z.
    Vector3 local{c.x + ((i & 1) ? h.x : -h.x), c.y + ((i & 2) ? h.y : -h.y),
                  c.z + ((i & 4) ? h.z : -h.z)};
    Vector3 w = t->TransformPoint(local);
    // Only walkable boxes add vertices, since a solid one is passed on as a hull and a height
    // range.
    if (box.walkable()) idx[i] = AddVertex(g, w);
    foot.push_back({w.x, w.z});
    wmin = i == 0 ? w : Vector3::Min(wmin, w);
    wmax = i == 0 ? w : Vector3::Max(wmax, w);
  }
  // Faces by corner bits (x = 1, y = 2, z = 4), with the local outward axis of each.
  struct Face {
    int v[4];
    Vector3 out;
  };
  // The four corners go round each face in order, so corners 0, 1, 2 and 0, 2, 3 make its two
  // triangles.
  static const Face faces[6] = {
      {{0, 2, 6, 4}, {-1, 0, 0}}, {{1, 3, 7, 5}, {1, 0, 0}},  {{0, 1, 5, 4}, {0, -1, 0}},
      {{2, 3, 7, 6}, {0, 1, 0}},  {{0, 1, 3, 2}, {0, 0, -1}}, {{4, 5, 7, 6}, {0, 0, 1}},
  };
  if (box.walkable()) {
    Geometry::Surface surface{};
    ToArr(wmin, surface.bmin);
    ToArr(wmax, surface.bmax);
    surface.triBegin = g.triangleCount();
    // Upward faces make the surface and the sides its edges. Downward faces are left out: they
    // only matter for head room under thick slabs, and voxelising them doubles the work.
    const unsigned char area = navbuild::ToRecastArea(ClampArea(box.area()), 0);
    for (const Face& f : faces) {
      Vector3 outward = t->TransformVector(f.out);
      // Skips faces that point more than 30 degrees below the horizontal. A box tilted by 20
      // degrees still keeps the side that leans down (-0.34). The length is included because a
      // scaled transform does not return a unit vector.
      if (outward.y < -0.5f * outward.magnitude()) continue;
      for (int tri = 0; tri < 2; ++tri) {
        int a = idx[f.v[0]], b = idx[f.v[1 + tri]], d = idx[f.v[2 + tri]];
        Vector3 va = Vert(g, a), vb = Vert(g, b), vd = Vert(g, d);
        // A mirroring transform reverses the winding, and the table does not wind each face
        // outwards either. Swapping two corners points the normal outwards, which SurfaceArea
        // relies on to tell a top from an underside.
        if (Vector3::Dot(Vector3::Cross(vb - va, vd - va), outward) < 0) {
          std::swap(b, d);
          std::swap(vb, vd);
        }
        AddTriangle(g, a, b, d, SurfaceArea(va, vb, vd, true, area, cosSlope));
      }
    }
    surface.triEnd = g.triangleCount();
    g.surfaces.push_back(surface);
  }
  if (!box.walkable()) {
    Geometry::Cut cut;
    ToArr(wmin, cut.bmin);
    ToArr(wmax, cut.bmax);
    cut.hull = HullXZ(std::move(foot));
    // Nine floats are three corners. A footprint that collapses to a line, such as that of a flat
    // upright box, gives only two and has no area to cut.
    if (cut.hull.size() >= 9) g.cuts.push_back(std::move(cut));
  }
}

void AddMesh(Geometry& g, const NavMeshSourceMesh& mesh, float cosSlope) {
  const Transform* t = mesh.transform();
  // All vertices are checked before any is added, so a rejected mesh leaves nothing behind in the
  // geometry.
  for (const Vector3& v : mesh.vertices)
    if (!Finite(t->TransformPoint(v))) {
      Log::Warning("NavMesh: source mesh '" + mesh.name() +
                   "' has a vertex that is not finite; left out");
      return;
    }
  // Mesh indices count from its own first vertex. If 24 vertices are already gathered, index 2
  // becomes 26.
  const int base = static_cast<int>(g.verts.size() / 3);
  const int nv = static_cast<int>(mesh.vertices.size());
  Geometry::Surface surface{};
  for (size_t i = 0; i < mesh.vertices.size(); ++i) {
    Vector3 w = t->TransformPoint(mesh.vertices[i]);
    AddVertex(g, w);
    if (i == 0) {
      ToArr(w, surface.bmin);
      ToArr(w, surface.bmax);
    } else {
      float p[3];
      ToArr(w, p);
      dtVmin(surface.bmin, p);
      dtVmax(surface.bmax, p);
    }
  }
  surface.triBegin = g.triangleCount();
  const unsigned char area = navbuild::ToRecastArea(ClampArea(mesh.area()), 0);
  int skipped = 0;
  // One or two indices left over at the end do not make a triangle and are not read; the warning
  // below covers them too.
  for (size_t i = 0; i + 2 < mesh.triangles.size(); i += 3) {
    int a = mesh.triangles[i], b = mesh.triangles[i + 1], c = mesh.triangles[i + 2];
    // Checked before base is added, otherwise a bad index could land on a vertex of another
    // source.
    if (a < 0 || b < 0 || c < 0 || a >= nv || b >= nv || c >= nv) {
      ++skipped;
      continue;
    }
    a += base;
    b += base;
    c += base;
    // Unlike for boxes, the winding is taken as the mesh gives it, so only triangles wound to face
    // up can be walkable.
    AddTriangle(g, a, b, c,
                SurfaceArea(Vert(g, a), Vert(g, b), Vert(g, c), mesh.walkable(), area, cosSlope));
  }
  surface.triEnd = g.triangleCount();
  // The triangles of an unwalkable mesh stay in the geometry with the null area, but do not form a
  // surface.
  if (mesh.walkable() && surface.triEnd > surface.triBegin) g.surfaces.push_back(surface);
  if (skipped > 0 || mesh.triangles.size() % 3 != 0)
    Log::Warning("NavMesh: source mesh '" + mesh.name() + "' has " + std::to_string(skipped) +
                 " triangle(s) with bad indices; they were skipped");
}

int NextPow2(int v) {
  int p = 1;
  while (p < v) p <<= 1;
  return p;
}
// Rounds up: 8 gives 3 and 9 gives 4.
int Log2(int v) {
  int r = 0;
  while ((1 << r) < v) ++r;
  return r;
}

}  // namespace

// ---------------------------------------------------------------- building

void NavMeshSystem::OnSceneUnloading(Scene&) {
  // The mesh spans all loaded scenes, so unloading any one of them drops the whole of it.
  Clear();
}

namespace {
// Lets scenes without navigation skip Rebuild, which would log a warning about missing sources.
bool AnySource() {
  if (!Engine::HasCurrent()) return false;
  for (Scene* s : Engine::Current().scenes())
    for (auto& go : s->objects())
      if (go->activeInHierarchy() &&
          (go->GetComponent<NavMeshSourceBox>() || go->GetComponent<NavMeshSourceMesh>()))
        return true;
  return false;
}
}  // namespace

void NavMeshSystem::OnSceneLoaded(Scene&) {
  // This load settles the matter, so BuildIfPending must not build a second time.
  impl_->pendingBuild = false;
  if (AnySource())
    Rebuild();
  else
    Clear();
}

void NavMeshSystem::BuildIfPending() {
  if (!impl_->pendingBuild) return;
  // Cleared before building, so a failed build is not tried again at every query.
  impl_->pendingBuild = false;
  if (AnySource()) Rebuild();
}

void NavMeshSystem::Clear() {
  // The indices and references point into the objects that Free destroys, so they are reset first.
  // Destinations stay for the next build.
  for (NavMeshAgent* a : agents_) {
    a->crowd_index_ = -1;
    a->path_ready_ = false;
    a->arrived_ = false;
  }
  for (NavMeshObstacle* o : obstacles_) {
    o->carved_ref_ = 0;
    o->crowd_index_ = -1;
  }
  impl_->Free();
}

bool NavMeshSystem::Rebuild() {
  auto t0 = std::chrono::steady_clock::now();
  impl_->pendingBuild = false;
  Clear();
  Impl& m = *impl_;
  // The limits below apply to this copy: the public settings keep the caller's values, and later
  // searches use the sizes this mesh was really built with.
  m.built = settings;
  NavMeshBuildSettings& s = m.built;
  s.cellSize = std::max(s.cellSize, 0.01f);
  s.cellHeight = std::max(s.cellHeight, 0.01f);
  s.agentRadius = std::max(s.agentRadius, 0.0f);
  s.agentHeight = std::max(s.agentHeight, s.cellHeight * 3);
  s.agentClimb = std::max(s.agentClimb, 0.0f);
  s.tileSize = std::clamp(s.tileSize, 16, 255);
  s.maxObstacles = std::clamp(s.maxObstacles, 1, 65535);
  s.maxAgentRadius = std::max(s.maxAgentRadius, 0.1f);

  // Gather the sources of every loaded scene.
  Geometry geo;
  // Staying below 90 degrees keeps the cosine above zero, so vertical walls never count as
  // walkable.
  const float cosSlope = std::cos(std::clamp(s.agentSlope, 0.0f, 89.9f) * Mathf::Deg2Rad);
  if (Engine::HasCurrent()) {
    for (NavMeshSourceBox* b : Engine::Current().FindObjectsOfType<NavMeshSourceBox>())
      AddBox(geo, *b, cosSlope);
    for (NavMeshSourceMesh* mm : Engine::Current().FindObjectsOfType<NavMeshSourceMesh>())
      AddMesh(geo, *mm, cosSlope);
  }
  geo.SeparateLevels(s.cellSize, s.cellHeight, s.agentClimb);
  float wmin[3], wmax[3];
  if (!geo.WalkableBounds(wmin, wmax)) {
    Log::Warning("NavMesh: no walkable source; the navigation mesh is empty");
    return false;
  }
  float ymin, ymax;
  geo.HeightRange(&ymin, &ymax);

  navbuild::Config cfg;
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  // Rounded to the careful side: height and radius up, climb down. A radius of 0.5 with 0.3 cells
  // takes 2 cells.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.agentRadius = s.agentRadius;
  cfg.tileSize = s.tileSize;
  cfg.borderSize = cfg.walkableRadius + 3;
  cfg.orig[0] = wmin[0];
  // Height cells start on a whole number of cells (nudged down a hair so float error never
  // lifts a surface that lies on a boundary into the next cell).
  cfg.orig[1] = (std::floor((ymin - 1.0f) / cfg.ch) - 0.01f) * cfg.ch;
  cfg.orig[2] = wmin[2];
  cfg.ymax = ymax + 1.0f;
  const float tw = cfg.tileWorld();
  // The small addition gives bounds that end exactly on a tile border one more tile: a width of 3
  // tiles gives 4.
  cfg.tilesX = std::max(1, static_cast<int>(std::ceil((wmax[0] - wmin[0]) / tw + 1e-4f)));
  cfg.tilesZ = std::max(1, static_cast<int>(std::ceil((wmax[2] - wmin[2]) / tw + 1e-4f)));
  // Widened before multiplying, because the product could overflow an int.
  if (static_cast<long long>(cfg.tilesX) * cfg.tilesZ > (1 << 20)) {
    Log::Error("NavMesh: the walkable area needs too many tiles; raise the tile or cell size");
    return false;
  }

  // Voxelise the tiles, on worker threads when allowed.
  navbuild::TileBuilder builder(geo, cfg);
  const int ntiles = cfg.tilesX * cfg.tilesZ;
  // Sized up front, so each worker writes only to the slots of the tiles it took and no lock is
  // needed.
  std::vector<std::vector<navbuild::LayerBlob>> layers(static_cast<size_t>(ntiles));
  std::atomic<int> next{0};
  std::atomic<bool> failed{false};
  // Each worker takes the next tile number until none is left, with its own context and
  // compressor. With 4 tiles across, number 6 is x = 2, z = 1. An exception leaving a thread would
  // end the process, so it becomes a flag, and moving next to the end stops the other workers
  // after their current tile.
  auto work = [&] {
    try {
      rcContext ctx(false);
      navbuild::RleCompressor comp;
      for (int i = next++; i < ntiles; i = next++)
        layers[static_cast<size_t>(i)] =
            builder.BuildTile(i % cfg.tilesX, i / cfg.tilesX, ctx, comp);
    } catch (const std::exception&) {
      failed = true;
      next = ntiles;
    }
  };
  int threads = s.buildThreads;
  // hardware_concurrency may return 0 when the count is unknown, hence the lower bound of one.
  if (threads <= 0)
    threads = static_cast<int>(std::min(8u, std::max(1u, std::thread::hardware_concurrency())));
  threads = std::clamp(threads, 1, std::max(1, ntiles));
  {
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread does a share of the work itself.
    for (int i = 1; i < threads; ++i) pool.emplace_back(work);
    work();
    for (auto& th : pool) th.join();
  }
  int total = 0;
  for (auto& l : layers) total += static_cast<int>(l.size());
  // The blobs are raw Detour allocations that the vectors do not free, so every early return
  // before the tile cache takes them over has to call this.
  auto freeLayers = [&] {
    for (auto& l : layers)
      for (auto& b : l) dtFree(b.data);
    layers.clear();
  };
  if (failed || total == 0) {
    freeLayers();
    Log::Warning(failed ? "NavMesh: out of memory while building"
                        : "NavMesh: nothing walkable is left after voxelising the sources");
    return false;
  }

  // Detour's 32-bit polygon references share their bits between tile, polygon and salt.
  const int maxTiles = NextPow2(total);
  const int tileBits = Log2(maxTiles);
  // Tiles and polygons share 22 bits, which leaves at least 10 for the salt. 100 layers round up
  // to 128 tiles, 7 bits, and polygons get the full 12; 16384 tiles leave 8, and 32768 leave 7,
  // which is refused.
  const int polyBits = std::min(22 - tileBits, 12);
  if (polyBits < 8) {
    freeLayers();
    Log::Error("NavMesh: the walkable area needs too many tiles; raise the tile or cell size");
    return false;
  }
  dtNavMeshParams np{};
  // The mesh and the tile cache need the same origin and tile size, or their tile coordinates
  // would not match.
  dtVcopy(np.orig, cfg.orig);
  np.tileWidth = tw;
  np.tileHeight = tw;
  np.maxTiles = maxTiles;
  np.maxPolys = 1 << polyBits;
  dtTileCacheParams tp{};
  dtVcopy(tp.orig, cfg.orig);
  tp.cs = cfg.cs;
  tp.ch = cfg.ch;
  tp.width = cfg.tileSize;
  tp.height = cfg.tileSize;
  tp.walkableHeight = s.agentHeight;
  tp.walkableRadius = s.agentRadius;
  tp.walkableClimb = s.agentClimb;
  tp.maxSimplificationError = s.maxEdgeError;
  tp.maxTiles = maxTiles;
  tp.maxObstacles = s.maxObstacles;

  m.mesh = dtAllocNavMesh();
  m.cache = dtAllocTileCache();
  m.query = dtAllocNavMeshQuery();
  if (!m.mesh || !m.cache || !m.query || dtStatusFailed(m.mesh->init(&np)) ||
      dtStatusFailed(m.cache->init(&tp, &m.talloc, &m.comp, &m.proc)) ||
      dtStatusFailed(m.query->init(m.mesh, kQueryNodes))) {
    freeLayers();
    m.Free();
    Log::Error("NavMesh: could not set up the navigation mesh");
    return false;
  }
  for (auto& l : layers)
    for (auto& b : l) {
      // With this flag the cache owns the data once the tile is added; after a failure it is still
      // ours to free.
      if (dtStatusFailed(m.cache->addTile(b.data, b.size, DT_COMPRESSEDTILE_FREE_DATA, nullptr)))
        dtFree(b.data);
      b.data = nullptr;
    }
  int tooBig = 0;
  for (int i = 0; i < ntiles; ++i) {
    if (layers[static_cast<size_t>(i)].empty()) continue;
    int tx = i % cfg.tilesX, tz = i / cfg.tilesX;
    m.cache->buildNavMeshTilesAt(tx, tz, m.mesh);
    // Layers are the levels stacked in one tile column, such as a floor and the bridge above it.
    // One that yields no polygons has no mesh tile and is not counted.
    for (int li = 0; li < static_cast<int>(layers[static_cast<size_t>(i)].size()); ++li) {
      const dtMeshTile* tile = m.mesh->getTileAt(tx, tz, li);
      if (!tile || !tile->header) continue;
      ++m.tiles;
      m.polys += tile->header->polyCount;
      if (tile->header->polyCount > np.maxPolys) ++tooBig;
    }
  }
  layers.clear();
  if (tooBig > 0)
    Log::Error("NavMesh: " + std::to_string(tooBig) +
               " tile(s) hold more polygons than references allow; lower the tile size");
  // InitCrowd fills an empty list with the mask for every area, which keeps index 0 as the
  // fallback of FilterIndex.
  m.filterMasks.clear();
  if (!m.InitCrowd(64)) {
    m.Free();
    Log::Error("NavMesh: could not set up the crowd");
    return false;
  }

  last_build_seconds_ =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  char line[160];
  std::snprintf(line, sizeof line, "NavMesh built: %d tiles, %d polygons in %.3f s", m.tiles,
                m.polys, last_build_seconds_);
  Log::Info(line);

  for (NavMeshAgent* a : agents_) {
    // The transform sits base_offset_ above the ground, while PlaceAgent wants the ground point.
    Vector3 at = a->transform()->position() - Vector3{0, a->base_offset_, 0};
    if (PlaceAgent(a, at) && a->has_destination_) RequestPath(a);
  }
  for (NavMeshObstacle* o : obstacles_) SyncObstacle(o);
  if (m.cache) {
    bool upToDate = false;
    // One update call rebuilds at most one touched tile, so it is repeated until all carving is
    // done and the mesh is complete on return. The bound keeps the loop finite.
    for (int i = 0; i < 4096 && !upToDate; ++i)
      if (dtStatusFailed(m.cache->update(0, m.mesh, &upToDate))) break;
  }
  return true;
}

}  // namespace cs
