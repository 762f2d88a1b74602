/*
 * Turns triangles and solid blocks into compressed tile-cache layers, one tile at a time.
 * SeparateLevels rewrites the triangles' areas in the geometry, so it has to run before tiles are
 * built. The TileBuilder constructor then sorts triangles and cuts into per-tile lists, and
 * BuildTile voxelises one tile from those lists, cuts the blocks out, erodes the edges and packs
 * each layer through the compressor it is given. The builder keeps a reference to the geometry,
 * which must outlive it and stay unchanged while tiles are built.
 */
#include "platform/nav/nav_tile_builder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>

#include "DetourAlloc.h"
#include "DetourCommon.h"
#include "Recast.h"

namespace cs::navbuild {

bool Geometry::WalkableBounds(float bmin[3], float bmax[3]) const {
  // The first walkable vertex seeds both corners, so when there is none the outputs are left
  // unwritten and the caller must check the result.
  bool any = false;
  for (int t = 0; t < triangleCount(); ++t) {
    if (areas[static_cast<size_t>(t)] == RC_NULL_AREA) continue;
    for (int k = 0; k < 3; ++k) {
      const float* v = &verts[static_cast<size_t>(tris[static_cast<size_t>(t * 3 + k)]) * 3];
      if (!any) {
        dtVcopy(bmin, v);
        dtVcopy(bmax, v);
        any = true;
      } else {
        dtVmin(bmin, v);
        dtVmax(bmax, v);
      }
    }
  }
  return any;
}

void Geometry::HeightRange(float* ymin, float* ymax) const {
  // Starts inverted, so geometry with neither vertices nor cuts comes back with the minimum above
  // the maximum.
  float lo = std::numeric_limits<float>::max(), hi = -std::numeric_limits<float>::max();
  for (size_t i = 1; i < verts.size(); i += 3) {
    lo = std::min(lo, verts[i]);
    hi = std::max(hi, verts[i]);
  }
  for (const Cut& c : cuts) {
    lo = std::min(lo, c.bmin[1]);
    hi = std::max(hi, c.bmax[1]);
  }
  *ymin = lo;
  *ymax = hi;
}

// Visits surfaces from the largest footprint down and gives each the lowest level not taken by a
// neighbour already visited, then writes the levels into the triangles' areas.
void Geometry::SeparateLevels(float cs, float ch, float climb) {
  const size_t n = surfaces.size();
  if (n < 2) return;
  // Neighbours through a coarse grid over the footprints.
  const float cell = 32.0f;
  std::unordered_map<long long, std::vector<int>> grid;
  auto key = [](int x, int z) {
    // The cast to unsigned stops a negative z from being sign-extended over the half of the key
    // that holds x.
    return (static_cast<long long>(x) << 32) ^ static_cast<unsigned int>(z);
  };
  // Widened by the same two cells as the overlap test below, so surfaces that pass that test share
  // at least one bucket.
  auto range = [&](const Surface& s, int* x0, int* z0, int* x1, int* z1) {
    *x0 = static_cast<int>(std::floor((s.bmin[0] - cs * 2) / cell));
    *z0 = static_cast<int>(std::floor((s.bmin[2] - cs * 2) / cell));
    *x1 = static_cast<int>(std::floor((s.bmax[0] + cs * 2) / cell));
    *z1 = static_cast<int>(std::floor((s.bmax[2] + cs * 2) / cell));
  };
  for (size_t i = 0; i < n; ++i) {
    int x0, z0, x1, z1;
    range(surfaces[i], &x0, &z0, &x1, &z1);
    // Beyond 1048576 buckets the surface is left out of the grid, so others do not see it as a
    // neighbour, and it ends up on level 0 itself.
    if (static_cast<long long>(x1 - x0 + 1) * (z1 - z0 + 1) > 1 << 20) continue;  // absurd size
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) grid[key(x, z)].push_back(static_cast<int>(i));
  }
  std::vector<int> order(n);
  for (size_t i = 0; i < n; ++i) order[i] = static_cast<int>(i);
  auto footprint = [&](int i) {
    const Surface& s = surfaces[static_cast<size_t>(i)];
    return (s.bmax[0] - s.bmin[0]) * (s.bmax[2] - s.bmin[2]);
  };
  // Stable, so equal footprints keep their input order and the same input gives the same levels.
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return footprint(a) > footprint(b); });
  std::vector<int> level(n, -1);
  // Holds the last surface that examined each entry, which lets a pair sharing several buckets be
  // tested once without clearing the array between surfaces.
  std::vector<int> seen(n, -1);
  for (int i : order) {
    const Surface& s = surfaces[static_cast<size_t>(i)];
    bool used[kSurfaceLevels] = {false, false, false};
    int x0, z0, x1, z1;
    range(s, &x0, &z0, &x1, &z1);
    // Makes the range empty, so an oversized surface looks up no buckets.
    if (static_cast<long long>(x1 - x0 + 1) * (z1 - z0 + 1) > 1 << 20) x1 = x0 - 1;
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) {
        auto it = grid.find(key(x, z));
        if (it == grid.end()) continue;
        for (int j : it->second) {
          // A level below 0 means not visited yet, which also skips the surface itself; a later
          // neighbour will look back at this one.
          if (seen[static_cast<size_t>(j)] == i || level[static_cast<size_t>(j)] < 0) continue;
          seen[static_cast<size_t>(j)] = i;
          const Surface& o = surfaces[static_cast<size_t>(j)];
          const float gap = cs * 2;
          if (o.bmin[0] > s.bmax[0] + gap || o.bmax[0] < s.bmin[0] - gap ||
              o.bmin[2] > s.bmax[2] + gap || o.bmax[2] < s.bmin[2] - gap)
            continue;
          float step = std::fabs(o.bmax[1] - s.bmax[1]);
          // Level tops may merge, and a taller step is not walked across, so only steps in between
          // conflict. With ch 0.2 and climb 0.4, a difference of 0.15 counts, while 0.05 and 1.0
          // do not.
          if (step > ch * 0.5f && step <= climb + ch) used[level[static_cast<size_t>(j)]] = true;
        }
      }
    // With levels 0 and 1 taken by neighbours this stops at 2; with all three taken it falls back
    // to 0.
    int l = 0;
    while (l < kSurfaceLevels && used[l]) ++l;
    level[static_cast<size_t>(i)] = l < kSurfaceLevels ? l : 0;
  }
  for (size_t i = 0; i < n; ++i) {
    if (level[i] <= 0) continue;
    for (int t = surfaces[i].triBegin; t < surfaces[i].triEnd; ++t) {
      unsigned char& a = areas[static_cast<size_t>(t)];
      // Taking the area index out first keeps an old level from being added twice. Area 4 on level
      // 2 is stored as 37. Triangles that only block stay as they are.
      if (a != RC_NULL_AREA) a = ToRecastArea(AreaOfRecast(a), level[i]);
    }
  }
}

// ---------------------------------------------------------------- compression

int RleCompressor::maxCompressedSize(const int bufferSize) {
  // The worst case is all literals, one control byte for each 128 bytes: 256 bytes need 258, and
  // the bound gives 274.
  return bufferSize + bufferSize / 128 + 16;
}

// A control byte below 128 starts (value + 1) literal bytes; from 128 up it repeats the next
// byte (value - 125) times.
dtStatus RleCompressor::compress(const unsigned char* buffer, const int bufferSize,
                                 unsigned char* compressed, const int maxCompressedSize,
                                 int* compressedSize) {
  int i = 0, o = 0;
  while (i < bufferSize) {
    // Capped at 130 because the control byte for that length is 255, the largest that fits.
    int run = 1;
    while (i + run < bufferSize && run < 130 && buffer[i + run] == buffer[i]) ++run;
    // A run costs two bytes, so three is the shortest that saves anything. Five bytes of 7 become
    // 130, 7.
    if (run >= 3) {
      if (o + 2 > maxCompressedSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
      compressed[o++] = static_cast<unsigned char>(128 + run - 3);
      compressed[o++] = buffer[i];
      i += run;
      continue;
    }
    int start = i, len = 0;
    while (i < bufferSize && len < 128) {
      // Ends the literals where a run worth coding begins. This cannot happen on the first byte,
      // since a run of three there was handled above, so len is at least 1 and the control byte
      // cannot go negative.
      if (i + 2 < bufferSize && buffer[i] == buffer[i + 1] && buffer[i] == buffer[i + 2]) break;
      ++i;
      ++len;
    }
    // Checked before writing, counting the control byte too, so the output never passes its limit.
    if (o + 1 + len > maxCompressedSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    compressed[o++] = static_cast<unsigned char>(len - 1);
    std::memcpy(compressed + o, buffer + start, static_cast<size_t>(len));
    o += len;
  }
  *compressedSize = o;
  return DT_SUCCESS;
}

dtStatus RleCompressor::decompress(const unsigned char* compressed, const int compressedSize,
                                   unsigned char* buffer, const int maxBufferSize,
                                   int* bufferSize) {
  int i = 0, o = 0;
  while (i < compressedSize) {
    int c = compressed[i++];
    if (c >= 128) {
      // The inverse of 128 + run - 3: a control byte of 130 gives 5 copies, and 255 gives 130.
      int run = c - 125;
      // Input that ends after the control byte, or a run that would overfill the buffer, fails
      // before anything is written for it.
      if (i >= compressedSize || o + run > maxBufferSize) return DT_FAILURE | DT_INVALID_PARAM;
      std::memset(buffer + o, compressed[i++], static_cast<size_t>(run));
      o += run;
    } else {
      int len = c + 1;
      if (i + len > compressedSize || o + len > maxBufferSize) return DT_FAILURE | DT_INVALID_PARAM;
      std::memcpy(buffer + o, compressed + i, static_cast<size_t>(len));
      i += len;
      o += len;
    }
  }
  *bufferSize = o;
  return DT_SUCCESS;
}

// ---------------------------------------------------------------- tiles

namespace {

// Both ends are inclusive, so a single tile has equal first and last indices.
struct TileRange {
  int x0, z0, x1, z1;
};

// Tiles whose bordered area overlaps [minx, maxx] x [minz, maxz]; false when none does.
bool TilesOver(const Config& cfg, float minx, float minz, float maxx, float maxz, TileRange* r) {
  const float tw = cfg.tileWorld();
  const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
  // The border widens the query on both sides, so geometry near an edge reaches the neighbour too.
  // With tiles of 19.2, a border of 1.5 and the origin at 0, a triangle from x 18 to 19 lands in
  // tiles 0 and 1.
  r->x0 = static_cast<int>(std::floor((minx - border - cfg.orig[0]) / tw));
  r->z0 = static_cast<int>(std::floor((minz - border - cfg.orig[2]) / tw));
  r->x1 = static_cast<int>(std::floor((maxx + border - cfg.orig[0]) / tw));
  r->z1 = static_cast<int>(std::floor((maxz + border - cfg.orig[2]) / tw));
  // Clamping a range that lies wholly off the grid leaves its first index above its last, which
  // the return value reports.
  r->x0 = std::max(r->x0, 0);
  r->z0 = std::max(r->z0, 0);
  r->x1 = std::min(r->x1, cfg.tilesX - 1);
  r->z1 = std::min(r->z1, cfg.tilesZ - 1);
  return r->x0 <= r->x1 && r->z0 <= r->z1;
}

// Buckets items into tiles: two passes, counting then filling.
template <typename RangeOf>
void Bin(const Config& cfg, int count, RangeOf rangeOf, std::vector<int>& start,
         std::vector<int>& items) {
  // Tile t owns the items from start[t] up to, but not including, start[t + 1]; the extra entry
  // closes the last tile.
  const size_t ntiles = static_cast<size_t>(cfg.tilesX) * static_cast<size_t>(cfg.tilesZ);
  start.assign(ntiles + 1, 0);
  TileRange r{};
  for (int i = 0; i < count; ++i) {
    if (!rangeOf(i, &r)) continue;
    for (int z = r.z0; z <= r.z1; ++z)
      for (int x = r.x0; x <= r.x1; ++x) ++start[static_cast<size_t>(z * cfg.tilesX + x) + 1];
  }
  // Counts were stored one slot ahead, so this running sum turns them into offsets: counts 2, 0, 3
  // become 0, 2, 2, 5.
  for (size_t t = 0; t < ntiles; ++t) start[t + 1] += start[t];
  items.assign(static_cast<size_t>(start[ntiles]), 0);
  // A separate write position per tile, so that start keeps its offsets.
  std::vector<int> fill(start.begin(), start.end() - 1);
  // rangeOf has to give the same answers as in the first pass, or items would spill into the next
  // tile's slots. Items end up in ascending order within each tile.
  for (int i = 0; i < count; ++i) {
    if (!rangeOf(i, &r)) continue;
    for (int z = r.z0; z <= r.z1; ++z)
      for (int x = r.x0; x <= r.x1; ++x)
        items[static_cast<size_t>(fill[static_cast<size_t>(z * cfg.tilesX + x)]++)] = i;
  }
}

}  // namespace

TileBuilder::TileBuilder(const Geometry& geometry, const Config& config)
    : geo_(geometry), cfg_(config) {
  const size_t ntiles = static_cast<size_t>(cfg_.tilesX) * static_cast<size_t>(cfg_.tilesZ);
  has_walkable_.assign(ntiles, 0);
  Bin(
      cfg_, geo_.triangleCount(),
      [&](int t, TileRange* r) {
        float minx = std::numeric_limits<float>::max(), minz = minx;
        float maxx = -minx, maxz = -minx;
        for (int k = 0; k < 3; ++k) {
          const float* v =
              &geo_.verts[static_cast<size_t>(geo_.tris[static_cast<size_t>(t * 3 + k)]) * 3];
          minx = std::min(minx, v[0]);
          maxx = std::max(maxx, v[0]);
          minz = std::min(minz, v[2]);
          maxz = std::max(maxz, v[2]);
        }
        if (!TilesOver(cfg_, minx, minz, maxx, maxz, r)) return false;
        // Blocking triangles are still listed but do not mark a tile as worth building. This runs
        // in both passes of Bin, which is harmless because it only ever sets 1.
        if (geo_.areas[static_cast<size_t>(t)] != RC_NULL_AREA)
          for (int z = r->z0; z <= r->z1; ++z)
            for (int x = r->x0; x <= r->x1; ++x)
              has_walkable_[static_cast<size_t>(z * cfg_.tilesX + x)] = 1;
        return true;
      },
      tri_start_, tri_items_);
  Bin(
      cfg_, static_cast<int>(geo_.cuts.size()),
      [&](int c, TileRange* r) {
        const Geometry::Cut& cut = geo_.cuts[static_cast<size_t>(c)];
        // Cuts leave has_walkable_ alone, as a block by itself gives nothing to walk on.
        return TilesOver(cfg_, cut.bmin[0], cut.bmin[2], cut.bmax[0], cut.bmax[2], r);
      },
      cut_start_, cut_items_);
}

bool TileBuilder::TileHasGeometry(int tx, int tz) const {
  return has_walkable_[static_cast<size_t>(tz * cfg_.tilesX + tx)] != 0;
}

std::vector<LayerBlob> TileBuilder::BuildTile(int tx, int tz, rcContext& ctx,
                                              dtTileCacheCompressor& comp) const {
  std::vector<LayerBlob> out;
  // Tile coordinates must lie within the grid; they are not checked here.
  if (!TileHasGeometry(tx, tz)) return out;
  const size_t tile = static_cast<size_t>(tz * cfg_.tilesX + tx);

  const float tw = cfg_.tileWorld();
  const float border = static_cast<float>(cfg_.borderSize) * cfg_.cs;
  float bmin[3] = {cfg_.orig[0] + static_cast<float>(tx) * tw - border, cfg_.orig[1],
                   cfg_.orig[2] + static_cast<float>(tz) * tw - border};
  float bmax[3] = {cfg_.orig[0] + static_cast<float>(tx + 1) * tw + border, cfg_.ymax,
                   cfg_.orig[2] + static_cast<float>(tz + 1) * tw + border};
  // In cells, border included on both sides: 64 + 2 * 5 = 74 with the default configuration.
  const int size = cfg_.tileSize + cfg_.borderSize * 2;

  std::vector<int> tris;
  std::vector<unsigned char> areas;
  const int t0 = tri_start_[tile], t1 = tri_start_[tile + 1];
  tris.reserve(static_cast<size_t>(t1 - t0) * 3);
  areas.reserve(static_cast<size_t>(t1 - t0));
  for (int i = t0; i < t1; ++i) {
    int t = tri_items_[static_cast<size_t>(i)];
    // Indices still refer to the whole vertex array, which is why the rasteriser below receives
    // all of it.
    for (int k = 0; k < 3; ++k) tris.push_back(geo_.tris[static_cast<size_t>(t * 3 + k)]);
    areas.push_back(geo_.areas[static_cast<size_t>(t)]);
  }

  rcHeightfield* hf = rcAllocHeightfield();
  rcCompactHeightfield* chf = nullptr;
  rcHeightfieldLayerSet* lset = nullptr;
  // Captures the pointers by reference, so it frees whatever is allocated at the time it is
  // called; Recast's free functions accept null.
  auto cleanup = [&] {
    rcFreeHeightField(hf);
    rcFreeCompactHeightfield(chf);
    rcFreeHeightfieldLayerSet(lset);
  };
  if (!hf || !rcCreateHeightfield(&ctx, *hf, size, size, bmin, bmax, cfg_.cs, cfg_.ch)) {
    cleanup();
    return out;
  }
  const int nv = static_cast<int>(geo_.verts.size() / 3);
  if (!rcRasterizeTriangles(&ctx, geo_.verts.data(), nv, tris.data(), areas.data(),
                            static_cast<int>(areas.size()), *hf, cfg_.walkableClimb)) {
    cleanup();
    return out;
  }
  // The order matters: this filter can only make spans walkable and the next two only take that
  // away, so spans it lets through are still tested for ledges and headroom.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg_.walkableClimb, *hf);
  rcFilterLedgeSpans(&ctx, cfg_.walkableHeight, cfg_.walkableClimb, *hf);
  rcFilterWalkableLowHeightSpans(&ctx, cfg_.walkableHeight, *hf);

  chf = rcAllocCompactHeightfield();
  if (!chf ||
      !rcBuildCompactHeightfield(&ctx, cfg_.walkableHeight, cfg_.walkableClimb, *hf, *chf)) {
    cleanup();
    return out;
  }
  rcFreeHeightField(hf);
  // Cleared because cleanup runs later and would otherwise free the heightfield twice.
  hf = nullptr;

  // Cut the solid blocks before eroding, so the agent radius is kept from their sides too.
  // A floor is blocked when the block reaches into the agent's height above it.
  const float below = static_cast<float>(cfg_.walkableHeight) * cfg_.ch;
  std::vector<float> grown;
  // Half a cell plus the agent radius, less what erosion takes away. With cells of 0.3, a radius
  // of 0.5 and 2 voxels of erosion this is 0.15 + 0.5 - 0.6 = 0.05.
  const float grow = std::max(
      0.0f, cfg_.cs * 0.5f + cfg_.agentRadius - static_cast<float>(cfg_.walkableRadius) * cfg_.cs);
  for (int i = cut_start_[tile]; i < cut_start_[tile + 1]; ++i) {
    const Geometry::Cut& c = geo_.cuts[static_cast<size_t>(cut_items_[static_cast<size_t>(i)])];
    // Grown so every cell the block overlaps goes, not only those whose centres it covers,
    // less what the erosion below adds beyond the agent radius.
    const int n = static_cast<int>(c.hull.size() / 3);
    // (Sharp corners are bevelled: up to two corners each, plus room to spare.)
    grown.resize(static_cast<size_t>(n) * 3 * 3);
    int ng = rcOffsetPoly(c.hull.data(), n, grow, grown.data(), n * 3);
    // With nothing to grow, or when the offset polygon could not be made, the plain hull is cut
    // instead, so the block is never left out.
    if (grow <= 0.0f || ng < 3) {
      grown.assign(c.hull.begin(), c.hull.end());
      ng = n;
    }
    rcMarkConvexPolyArea(&ctx, grown.data(), ng, c.bmin[1] - below, c.bmax[1], RC_NULL_AREA, *chf);
  }
  if (!rcErodeWalkableArea(&ctx, cfg_.walkableRadius, *chf)) {
    cleanup();
    return out;
  }

  lset = rcAllocHeightfieldLayerSet();
  // Splits floors that lie above one another into separate flat grids, leaving the border cells
  // out of them.
  if (!lset || !rcBuildHeightfieldLayers(&ctx, *chf, cfg_.borderSize, cfg_.walkableHeight, *lset)) {
    cleanup();
    return out;
  }
  for (int i = 0; i < lset->nlayers; ++i) {
    const rcHeightfieldLayer& layer = lset->layers[i];
    dtTileCacheLayerHeader header{};
    header.magic = DT_TILECACHE_MAGIC;
    header.version = DT_TILECACHE_VERSION;
    header.tx = tx;
    // The tile cache calls its second horizontal axis y, so the world's z index goes here, as it
    // does for miny and maxy below.
    header.ty = tz;
    header.tlayer = i;
    dtVcopy(header.bmin, layer.bmin);
    dtVcopy(header.bmax, layer.bmax);
    // Recast puts a surface on top of the voxel it falls in, one cell above a surface that lies
    // on a cell boundary; lowering the layer by a cell puts such surfaces back where they are.
    header.bmin[1] -= cfg_.ch;
    header.bmax[1] -= cfg_.ch;
    // The header keeps these in single bytes, so a layer can be at most 255 cells on a side.
    header.width = static_cast<unsigned char>(layer.width);
    header.height = static_cast<unsigned char>(layer.height);
    header.minx = static_cast<unsigned char>(layer.minx);
    header.maxx = static_cast<unsigned char>(layer.maxx);
    header.miny = static_cast<unsigned char>(layer.miny);
    header.maxy = static_cast<unsigned char>(layer.maxy);
    header.hmin = static_cast<unsigned short>(layer.hmin);
    header.hmax = static_cast<unsigned short>(layer.hmax);
    LayerBlob blob;
    // A layer that fails to pack is skipped and the others are kept. The blob's memory is separate
    // from the layer set, so it survives cleanup and passes to the caller.
    if (dtStatusSucceed(dtBuildTileCacheLayer(&comp, &header, layer.heights, layer.areas,
                                              layer.cons, &blob.data, &blob.size)))
      out.push_back(blob);
  }
  cleanup();
  return out;
}

}  // namespace cs::navbuild
