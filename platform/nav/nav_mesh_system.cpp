#include "platform/nav/nav_mesh_system.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <string>
#include <thread>

#include "DetourCommon.h"
#include "DetourCrowd.h"
#include "DetourNavMesh.h"
#include "DetourNavMeshBuilder.h"
#include "DetourNavMeshQuery.h"
#include "DetourTileCache.h"
#include "DetourTileCacheBuilder.h"
#include "Recast.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_obstacle.h"
#include "platform/nav/nav_mesh_source_box.h"
#include "platform/nav/nav_mesh_source_mesh.h"
#include "platform/nav/nav_tile_builder.h"

namespace cs {

namespace {

using navbuild::Geometry;

constexpr float kArriveDistance = 0.05f;  // counts as at the end of the path
constexpr float kSlideDistance = 1.0f;    // a target moved less than this slides the path end
constexpr double kReplanSeconds = 2.0;    // a sliding path is planned afresh this often
constexpr int kMaxPathPolys = 2048;
constexpr int kQueryNodes = 8192;
constexpr int kMaxCorners = 256;

void ToArr(Vector3 v, float* out) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}
Vector3 FromArr(const float* a) {
  return {a[0], a[1], a[2]};
}
bool Finite(Vector3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

unsigned short IncludeFlags(int areaMask) {
  return static_cast<unsigned short>(static_cast<unsigned int>(areaMask) & 0xffffu);
}

int ClampArea(int area) {
  return std::clamp(area, 0, NavMesh::kMaxAreas - 1);
}

// Poly areas arrive as Recast ids (area + 1); the mesh stores the area index and a flag bit
// per area so query filters can pick areas by mask.
struct AreaFlagsProcess : public dtTileCacheMeshProcess {
  void process(dtNavMeshCreateParams* params, unsigned char* polyAreas,
               unsigned short* polyFlags) override {
    for (int i = 0; i < params->polyCount; ++i) {
      int a = polyAreas[i] == 0 ? -1 : navbuild::AreaOfRecast(polyAreas[i]);
      if (a < 0 || a >= NavMesh::kMaxAreas) {
        polyAreas[i] = 0;
        polyFlags[i] = 0;
        continue;
      }
      polyAreas[i] = static_cast<unsigned char>(a);
      polyFlags[i] = static_cast<unsigned short>(1u << a);
    }
  }
};

// 2D convex hull (x, z) of points, as x, 0, z triples.
std::vector<float> HullXZ(std::vector<Vector2> pts) {
  std::sort(pts.begin(), pts.end(),
            [](Vector2 a, Vector2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  auto cross = [](Vector2 o, Vector2 a, Vector2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
  };
  std::vector<Vector2> h(pts.size() * 2);
  size_t k = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    while (k >= 2 && cross(h[k - 2], h[k - 1], pts[i]) <= 0) --k;
    h[k++] = pts[i];
  }
  for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && cross(h[k - 2], h[k - 1], pts[i - 1]) <= 0) --k;
    h[k++] = pts[i - 1];
  }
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
  Vector3 n = Vector3::Cross(b - a, c - a);
  float len = n.magnitude();
  if (len <= 1e-12f) return RC_NULL_AREA;
  return n.y / len >= cosSlope ? area : RC_NULL_AREA;
}

void AddBox(Geometry& g, const NavMeshSourceBox& box, float cosSlope) {
  const Transform* t = box.transform();
  Vector3 c = box.center();
  Vector3 h = box.size() * 0.5f;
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
    Vector3 local{c.x + ((i & 1) ? h.x : -h.x), c.y + ((i & 2) ? h.y : -h.y),
                  c.z + ((i & 4) ? h.z : -h.z)};
    Vector3 w = t->TransformPoint(local);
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
      if (outward.y < -0.5f * outward.magnitude()) continue;
      for (int tri = 0; tri < 2; ++tri) {
        int a = idx[f.v[0]], b = idx[f.v[1 + tri]], d = idx[f.v[2 + tri]];
        Vector3 va = Vert(g, a), vb = Vert(g, b), vd = Vert(g, d);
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
    if (cut.hull.size() >= 9) g.cuts.push_back(std::move(cut));
  }
}

void AddMesh(Geometry& g, const NavMeshSourceMesh& mesh, float cosSlope) {
  const Transform* t = mesh.transform();
  for (const Vector3& v : mesh.vertices)
    if (!Finite(t->TransformPoint(v))) {
      Log::Warning("NavMesh: source mesh '" + mesh.name() +
                   "' has a vertex that is not finite; left out");
      return;
    }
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
  for (size_t i = 0; i + 2 < mesh.triangles.size(); i += 3) {
    int a = mesh.triangles[i], b = mesh.triangles[i + 1], c = mesh.triangles[i + 2];
    if (a < 0 || b < 0 || c < 0 || a >= nv || b >= nv || c >= nv) {
      ++skipped;
      continue;
    }
    a += base;
    b += base;
    c += base;
    AddTriangle(g, a, b, c,
                SurfaceArea(Vert(g, a), Vert(g, b), Vert(g, c), mesh.walkable(), area, cosSlope));
  }
  surface.triEnd = g.triangleCount();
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
int Log2(int v) {
  int r = 0;
  while ((1 << r) < v) ++r;
  return r;
}

}  // namespace

// ---------------------------------------------------------------- the Detour objects

struct NavMeshSystem::Impl {
  dtNavMesh* mesh = nullptr;
  dtTileCache* cache = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtCrowd* crowd = nullptr;
  int crowdCapacity = 0;
  int crowdUsed = 0;
  navbuild::RleCompressor comp;
  dtTileCacheAlloc talloc;
  AreaFlagsProcess proc;
  // What the current mesh was built with.
  NavMeshBuildSettings built;
  int tiles = 0;
  int polys = 0;
  // Crowd filter index per area mask (index 0 is every area).
  std::vector<int> filterMasks;
  unsigned long long tick = 0;
  // Standing discs held in place across a crowd update.
  struct Pinned {
    int idx;
    float pos[3];
  };
  std::vector<Pinned> pinned;
  std::vector<float> cornerScratch = std::vector<float>(static_cast<size_t>(kMaxCorners) * 3);
  bool warnedObstacleFull = false;
  bool pendingBuild = true;

  ~Impl() { Free(); }
  void Free() {
    dtFreeCrowd(crowd);
    crowd = nullptr;
    dtFreeNavMeshQuery(query);
    query = nullptr;
    dtFreeTileCache(cache);
    cache = nullptr;
    dtFreeNavMesh(mesh);
    mesh = nullptr;
    crowdCapacity = crowdUsed = 0;
    tiles = polys = 0;
    filterMasks.clear();
  }

  dtQueryFilter Filter(int areaMask) const {
    dtQueryFilter f;
    f.setIncludeFlags(IncludeFlags(areaMask));
    f.setExcludeFlags(0);
    return f;
  }

  int FilterIndex(int areaMask) {
    unsigned short flags = IncludeFlags(areaMask);
    for (size_t i = 0; i < filterMasks.size(); ++i)
      if (IncludeFlags(filterMasks[i]) == flags) return static_cast<int>(i);
    if (filterMasks.size() >= static_cast<size_t>(DT_CROWD_MAX_QUERY_FILTER_TYPE)) {
      Log::Warning("NavMesh: too many different agent area masks; using every area");
      return 0;
    }
    filterMasks.push_back(areaMask);
    int i = static_cast<int>(filterMasks.size()) - 1;
    if (crowd) crowd->getEditableFilter(i)->setIncludeFlags(flags);
    return i;
  }

  bool InitCrowd(int capacity) {
    dtFreeCrowd(crowd);
    crowd = dtAllocCrowd();
    if (!crowd || !crowd->init(capacity, built.maxAgentRadius, mesh)) {
      dtFreeCrowd(crowd);
      crowd = nullptr;
      return false;
    }
    crowdCapacity = capacity;
    crowdUsed = 0;
    // Avoidance quality levels, low to high.
    static const unsigned char divs[4] = {5, 5, 7, 7};
    static const unsigned char rings[4] = {2, 2, 2, 3};
    static const unsigned char depth[4] = {1, 2, 3, 3};
    for (int i = 0; i < 4; ++i) {
      dtObstacleAvoidanceParams p = *crowd->getObstacleAvoidanceParams(0);
      p.velBias = 0.5f;
      p.adaptiveDivs = divs[i];
      p.adaptiveRings = rings[i];
      p.adaptiveDepth = depth[i];
      crowd->setObstacleAvoidanceParams(i, &p);
    }
    if (filterMasks.empty()) filterMasks.push_back(NavMesh::AllAreas);
    for (size_t i = 0; i < filterMasks.size(); ++i)
      crowd->getEditableFilter(static_cast<int>(i))->setIncludeFlags(IncludeFlags(filterMasks[i]));
    return true;
  }

  // Nearest mesh point within a box; 0 when there is none (Detour can report success and
  // still find nothing).
  dtPolyRef Nearest(Vector3 p, Vector3 halfExtents, const dtQueryFilter& f, Vector3* out) const {
    if (!query || !Finite(p)) return 0;
    float c[3], e[3], n[3];
    ToArr(p, c);
    ToArr(halfExtents, e);
    dtPolyRef ref = 0;
    query->findNearestPoly(c, e, &f, &ref, n);
    if (ref && out) *out = FromArr(n);
    return ref;
  }

  Vector3 PlaceExtents() const {
    float h = std::max(2.0f * built.agentRadius, 1.0f);
    return {h, std::max(built.agentHeight, 2.0f), h};
  }
  Vector3 TargetExtents() const { return {4.0f, std::max(2.0f * built.agentHeight, 4.0f), 4.0f}; }
};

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

// ---------------------------------------------------------------- building

void NavMeshSystem::OnSceneUnloading(Scene&) {
  Clear();
}

namespace {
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
  impl_->pendingBuild = false;
  if (AnySource())
    Rebuild();
  else
    Clear();
}

void NavMeshSystem::BuildIfPending() {
  if (!impl_->pendingBuild) return;
  impl_->pendingBuild = false;
  if (AnySource()) Rebuild();
}

void NavMeshSystem::Clear() {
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
  cfg.tilesX = std::max(1, static_cast<int>(std::ceil((wmax[0] - wmin[0]) / tw + 1e-4f)));
  cfg.tilesZ = std::max(1, static_cast<int>(std::ceil((wmax[2] - wmin[2]) / tw + 1e-4f)));
  if (static_cast<long long>(cfg.tilesX) * cfg.tilesZ > (1 << 20)) {
    Log::Error("NavMesh: the walkable area needs too many tiles; raise the tile or cell size");
    return false;
  }

  // Voxelise the tiles, on worker threads when allowed.
  navbuild::TileBuilder builder(geo, cfg);
  const int ntiles = cfg.tilesX * cfg.tilesZ;
  std::vector<std::vector<navbuild::LayerBlob>> layers(static_cast<size_t>(ntiles));
  std::atomic<int> next{0};
  std::atomic<bool> failed{false};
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
  if (threads <= 0)
    threads = static_cast<int>(std::min(8u, std::max(1u, std::thread::hardware_concurrency())));
  threads = std::clamp(threads, 1, std::max(1, ntiles));
  {
    std::vector<std::thread> pool;
    for (int i = 1; i < threads; ++i) pool.emplace_back(work);
    work();
    for (auto& th : pool) th.join();
  }
  int total = 0;
  for (auto& l : layers) total += static_cast<int>(l.size());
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
  const int polyBits = std::min(22 - tileBits, 12);
  if (polyBits < 8) {
    freeLayers();
    Log::Error("NavMesh: the walkable area needs too many tiles; raise the tile or cell size");
    return false;
  }
  dtNavMeshParams np{};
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
      if (dtStatusFailed(m.cache->addTile(b.data, b.size, DT_COMPRESSEDTILE_FREE_DATA, nullptr)))
        dtFree(b.data);
      b.data = nullptr;
    }
  int tooBig = 0;
  for (int i = 0; i < ntiles; ++i) {
    if (layers[static_cast<size_t>(i)].empty()) continue;
    int tx = i % cfg.tilesX, tz = i / cfg.tilesX;
    m.cache->buildNavMeshTilesAt(tx, tz, m.mesh);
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
    Vector3 at = a->transform()->position() - Vector3{0, a->base_offset_, 0};
    if (PlaceAgent(a, at) && a->has_destination_) RequestPath(a);
  }
  for (NavMeshObstacle* o : obstacles_) SyncObstacle(o);
  if (m.cache) {
    bool upToDate = false;
    for (int i = 0; i < 4096 && !upToDate; ++i)
      if (dtStatusFailed(m.cache->update(0, m.mesh, &upToDate))) break;
  }
  return true;
}

// ---------------------------------------------------------------- queries

bool NavMeshSystem::SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance,
                                   int areaMask) const {
  hit = NavMeshHit{};
  const_cast<NavMeshSystem*>(this)->BuildIfPending();
  const Impl& m = *impl_;
  if (!m.query || !Finite(source) || !(maxDistance > 0)) return false;
  maxDistance = std::min(maxDistance, 1e6f);
  // The nearest point by true distance: Detour's own nearest-polygon search favours the polygon
  // under the point, which is not always the closest.
  struct Closest : public dtPolyQuery {
    const dtNavMeshQuery* q;
    float src[3];
    float best = 0, bestPt[3] = {0, 0, 0};
    dtPolyRef bestRef = 0;
    void process(const dtMeshTile*, dtPoly**, dtPolyRef* refs, int count) override {
      for (int i = 0; i < count; ++i) {
        float pt[3];
        if (dtStatusFailed(q->closestPointOnPoly(refs[i], src, pt, nullptr))) continue;
        float d = dtVdistSqr(pt, src);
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
  if (d > maxDistance) return false;
  hit.position = FromArr(closest.bestPt);
  hit.normal = Vector3::up();
  hit.distance = d;
  unsigned char area = 0;
  m.mesh->getPolyArea(closest.bestRef, &area);
  hit.mask = 1 << area;
  hit.hit = true;
  return true;
}

bool NavMeshSystem::CalculatePath(Vector3 source, Vector3 target, int areaMask,
                                  NavMeshPath& path) const {
  NavMeshQueryFilter filter;
  filter.areaMask = areaMask;
  return CalculatePath(source, target, filter, path);
}

bool NavMeshSystem::CalculatePath(Vector3 source, Vector3 target, const NavMeshQueryFilter& filter,
                                  NavMeshPath& path) const {
  path.ClearCorners();
  const_cast<NavMeshSystem*>(this)->BuildIfPending();
  const Impl& m = *impl_;
  if (!m.query) return false;
  dtQueryFilter f = m.Filter(filter.areaMask);
  for (int a = 0; a < NavMesh::kMaxAreas; ++a) f.setAreaCost(a, filter.GetAreaCost(a));
  Vector3 s, e;
  dtPolyRef sref = m.Nearest(source, m.PlaceExtents(), f, &s);
  dtPolyRef eref = m.Nearest(target, m.TargetExtents(), f, &e);
  if (!sref || !eref) return false;
  std::vector<dtPolyRef> polys(kMaxPathPolys);
  int npolys = 0;
  float sp[3], ep[3];
  ToArr(s, sp);
  ToArr(e, ep);
  dtStatus st = m.query->findPath(sref, eref, sp, ep, &f, polys.data(), &npolys, kMaxPathPolys);
  if (dtStatusFailed(st) || npolys == 0) return false;
  bool partial =
      dtStatusDetail(st, DT_PARTIAL_RESULT) || polys[static_cast<size_t>(npolys - 1)] != eref;
  if (partial) m.query->closestPointOnPoly(polys[static_cast<size_t>(npolys - 1)], ep, ep, nullptr);
  std::vector<float> verts(static_cast<size_t>(kMaxPathPolys) * 3);
  int n = 0;
  m.query->findStraightPath(sp, ep, polys.data(), npolys, verts.data(), nullptr, nullptr, &n,
                            kMaxPathPolys);
  for (int i = 0; i < n; ++i) path.corners_.push_back(FromArr(&verts[static_cast<size_t>(i) * 3]));
  path.status_ = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
  return n > 0;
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

// ---------------------------------------------------------------- crowd membership

namespace {

dtCrowdAgentParams ParamsFor(const NavMeshAgent& a, int filter, bool halted, float speed,
                             float accel, float radius, float height, ObstacleAvoidanceType av) {
  dtCrowdAgentParams p{};
  p.radius = radius;
  p.height = height;
  p.maxAcceleration = accel;
  p.maxSpeed = halted ? 0.0f : speed;
  p.collisionQueryRange = radius * 12.0f;
  p.pathOptimizationRange = radius * 30.0f;
  p.separationWeight = 2.0f;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                  DT_CROWD_SEPARATION;
  // A braking agent does not look for a way round: others go round it.
  if (av != ObstacleAvoidanceType::NoObstacleAvoidance && !halted)
    p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
  p.obstacleAvoidanceType = static_cast<unsigned char>(std::clamp(static_cast<int>(av) - 1, 0, 3));
  p.queryFilterType = static_cast<unsigned char>(filter);
  p.userData = const_cast<NavMeshAgent*>(&a);
  return p;
}

bool SameParams(const dtCrowdAgentParams& a, const dtCrowdAgentParams& b) {
  return a.radius == b.radius && a.height == b.height && a.maxAcceleration == b.maxAcceleration &&
         a.maxSpeed == b.maxSpeed && a.updateFlags == b.updateFlags &&
         a.obstacleAvoidanceType == b.obstacleAvoidanceType &&
         a.queryFilterType == b.queryFilterType;
}

}  // namespace

void NavMeshSystem::EnsureCrowdRoom() {
  Impl& m = *impl_;
  if (!m.crowd || m.crowdUsed < m.crowdCapacity) return;
  // Full: make a crowd twice the size and put everyone back where they stand.
  struct Member {
    NavMeshAgent* agent;
    Vector3 pos;
  };
  std::vector<Member> members;
  for (NavMeshAgent* a : agents_)
    if (a->crowd_index_ >= 0) {
      members.push_back({a, FromArr(m.crowd->getAgent(a->crowd_index_)->npos)});
      a->crowd_index_ = -1;
    }
  for (NavMeshObstacle* o : obstacles_) o->crowd_index_ = -1;
  if (!m.InitCrowd(m.crowdCapacity * 2)) {
    Log::Error("NavMesh: could not grow the crowd");
    m.InitCrowd(std::max(m.crowdCapacity, 64));
    return;
  }
  for (const Member& mb : members) {
    if (!PlaceAgent(mb.agent, mb.pos)) continue;
    if (mb.agent->has_destination_) RequestPath(mb.agent);
  }
  for (NavMeshObstacle* o : obstacles_) SyncObstacle(o);
}

bool NavMeshSystem::PlaceAgent(NavMeshAgent* a, Vector3 position) {
  Impl& m = *impl_;
  if (!m.crowd) return false;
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
  a->remaining_frame_ = ~0ull;
  const dtCrowdAgent* ag = m.crowd->getAgent(idx);
  if (a->update_position_) {
    Vector3 p3 = FromArr(ag->npos) + Vector3{0, a->base_offset_, 0};
    a->transform()->set_position(p3);
    a->last_written_ = p3;
  }
  return true;
}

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
  dtPolyRef ref = m.Nearest(a->destination_, m.TargetExtents(),
                            *m.crowd->getFilter(ag->params.queryFilterType), &at);
  float pos[3];
  ToArr(ref ? at : a->destination_, pos);
  m.crowd->requestMoveTarget(a->crowd_index_, ref, pos);
  a->arrived_ = false;
  a->planned_at_ = Engine::HasCurrent() ? Engine::Current().time().time : 0.0;
  a->remaining_frame_ = ~0ull;
}

// ---------------------------------------------------------------- agent operations

bool NavMeshSystem::AgentSetDestination(NavMeshAgent* a, Vector3 target) {
  Impl& m = *impl_;
  if (!Finite(target)) return false;
  if (a->crowd_index_ < 0 || !m.crowd) {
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
  if (!m.Nearest(target, m.TargetExtents(), *filter, &at)) return false;
  if (a->has_destination_ && (at - a->destination_).sqrMagnitude() < 1e-8f) return true;

  // A target that moved a little: slide the end of the corridor instead of planning again.
  double now = Engine::HasCurrent() ? Engine::Current().time().time : 0.0;
  if (a->has_destination_ && a->path_ready_ && ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
      !ag->partial && (at - a->destination_).magnitude() < kSlideDistance &&
      now - a->planned_at_ < kReplanSeconds && ag->corridor.getPathCount() > 0) {
    float p[3];
    ToArr(at, p);
    if (ag->corridor.moveTargetPosition(p, m.query, filter)) {
      const float* t = ag->corridor.getTarget();
      if (dtVdist2DSqr(t, p) < 1e-4f) {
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
  if (!impl_->Nearest(position - Vector3{0, a->base_offset_, 0}, impl_->PlaceExtents(), f, &at))
    return false;
  RemoveFromCrowd(a);
  if (!PlaceAgent(a, at)) return false;
  if (a->has_destination_) RequestPath(a);
  return true;
}

void NavMeshSystem::AgentMove(NavMeshAgent* a, Vector3 offset) {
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
  if (a->remaining_frame_ == m.tick) return a->remaining_cache_;
  const dtCrowdAgent* ag = m.crowd->getAgent(a->crowd_index_);
  // The straight path along the agent's corridor, to its end.
  const dtPathCorridor& corridor = ag->corridor;
  std::vector<float>& verts = impl_->cornerScratch;
  int n = 0;
  m.query->findStraightPath(corridor.getPos(), corridor.getTarget(), corridor.getPath(),
                            corridor.getPathCount(), verts.data(), nullptr, nullptr, &n,
                            kMaxCorners);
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
  ToArr(v, impl_->crowd->getEditableAgent(a->crowd_index_)->vel);
}

Vector3 NavMeshSystem::AgentDesiredVelocity(const NavMeshAgent* a) const {
  if (a->crowd_index_ < 0 || !impl_->crowd) return {};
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
    Vector3 w = FromArr(ag->npos) + Vector3{0, a->base_offset_, 0};
    a->transform()->set_position(w);
    a->last_written_ = w;
  }
}

// ---------------------------------------------------------------- obstacles

void NavMeshSystem::DropObstacle(NavMeshObstacle* o) {
  Impl& m = *impl_;
  if (o->carved_ref_ && m.cache) {
    dtStatus st = m.cache->removeObstacle(o->carved_ref_);
    if (dtStatusDetail(st, DT_BUFFER_TOO_SMALL)) {
      // The request queue is full: let the cache catch up, then ask again.
      bool upToDate = false;
      for (int i = 0; i < 4096 && !upToDate; ++i) m.cache->update(0, m.mesh, &upToDate);
      m.cache->removeObstacle(o->carved_ref_);
    }
  }
  o->carved_ref_ = 0;
  if (o->crowd_index_ >= 0 && m.crowd) {
    m.crowd->removeAgent(o->crowd_index_);
    --m.crowdUsed;
  }
  o->crowd_index_ = -1;
}

void NavMeshSystem::SyncObstacle(NavMeshObstacle* o) {
  Impl& m = *impl_;
  if (!m.mesh) return;
  const Transform* t = o->transform();
  Vector3 pos = t->position();
  Quaternion rot = t->rotation();
  Vector3 scale = t->lossyScale();
  const bool placed = o->carved_ref_ != 0 || o->crowd_index_ >= 0;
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
      if (dtPolyRef ref = m.Nearest(t->TransformPoint(o->center_), m.PlaceExtents(),
                                    *m.crowd->getFilter(0), &at)) {
        float p[3];
        ToArr(at, p);
        ag->corridor.reset(ref, p);
        dtVcopy(ag->npos, p);
        o->placed_position_ = pos;
        o->placed_rotation_ = rot;
        o->placed_scale_ = scale;
        return;
      }
    }
  }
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
        float center[3] = {c.x, c.y - below * 0.5f, c.z};
        float half[3] = {h.x, h.y, h.z};
        return m.cache->addBoxObstacle(center, half, rot.eulerAngles().y * Mathf::Deg2Rad, &ref);
      }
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
      radius = std::sqrt(h.x * h.x + h.z * h.z);
    } else {
      radius = o->radius_ * std::max(s.x, s.z);
    }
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
    if (idx < 0) return;
    ++m.crowdUsed;
    o->crowd_index_ = idx;
  }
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
