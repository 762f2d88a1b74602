#pragma once
// Voxelising navigation geometry into tile-cache layers (used by NavMeshSystem only).
//
// The world is split into square tiles on a grid that starts at the walkable geometry's lower
// corner. Each tile is voxelised on its own, with a border wide enough that neighbouring tiles'
// edges meet, so tiles can be built on several threads at once.

#include <cstdint>
#include <vector>

#include "DetourTileCacheBuilder.h"

class rcContext;

namespace cs::navbuild {

// Recast area ids: 0 is "not walkable"; area index i (0..15) on surface level l (0..2) is
// stored as 1 + i + 16 l. The level only tells touching surfaces of different heights apart:
// the tile cache merges connected cells of one area into one polygon region, and a polygon
// carries no heights inside it, so a pavement merged into the road around it would sink to road
// height.
constexpr int kSurfaceLevels = 3;
inline unsigned char ToRecastArea(int area, int level) {
  return static_cast<unsigned char>(1 + area + 16 * level);
}
inline int AreaOfRecast(int recastArea) {
  return (recastArea - 1) % 16;
}

struct Geometry {
  std::vector<float> verts;          // x, y, z per vertex, world space
  std::vector<int> tris;             // three vertex indices per triangle
  std::vector<unsigned char> areas;  // Recast area of each triangle (0 = blocks only)
  // Solid blocks cut out of the walkable surface: a convex footprint and a height range.
  struct Cut {
    float bmin[3];
    float bmax[3];
    std::vector<float> hull;  // x, y, z per corner (y unused)
  };
  std::vector<Cut> cuts;
  // Walkable sources: their triangles and bounds.
  struct Surface {
    float bmin[3];
    float bmax[3];
    int triBegin, triEnd;
  };
  std::vector<Surface> surfaces;

  int triangleCount() const { return static_cast<int>(tris.size() / 3); }
  // Bounds of the walkable triangles; false when there are none.
  bool WalkableBounds(float bmin[3], float bmax[3]) const;
  // Vertical extent of everything.
  void HeightRange(float* ymin, float* ymax) const;
  // Gives touching walkable surfaces whose tops differ by a climbable step different levels
  // (greedy colouring, largest first; surfaces that run out of levels share level 0).
  void SeparateLevels(float cs, float ch, float climb);
};

struct Config {
  float cs = 0.3f, ch = 0.2f;
  int walkableHeight = 10, walkableClimb = 2, walkableRadius = 2;  // voxels
  float agentRadius = 0.5f;
  int tileSize = 64;   // cells
  int borderSize = 5;  // cells
  float orig[3] = {0, 0, 0};
  float ymax = 0;
  int tilesX = 0, tilesZ = 0;
  float tileWorld() const { return cs * static_cast<float>(tileSize); }
};

// One compressed layer, allocated with dtAlloc (the tile cache frees it).
struct LayerBlob {
  unsigned char* data = nullptr;
  int size = 0;
};

// Run-length coding of tile layers: mostly flat city ground packs well, and it costs little
// time when obstacles re-cut tiles.
class RleCompressor : public dtTileCacheCompressor {
 public:
  int maxCompressedSize(const int bufferSize) override;
  dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                    const int maxCompressedSize, int* compressedSize) override;
  dtStatus decompress(const unsigned char* compressed, const int compressedSize,
                      unsigned char* buffer, const int maxBufferSize, int* bufferSize) override;
};

class TileBuilder {
 public:
  TileBuilder(const Geometry& geometry, const Config& config);
  // Layers of tile (tx, tz); empty when nothing walkable lies there. Thread-safe: each caller
  // brings its own context.
  std::vector<LayerBlob> BuildTile(int tx, int tz, rcContext& ctx,
                                   dtTileCacheCompressor& comp) const;
  // Tiles that have walkable geometry to voxelise.
  bool TileHasGeometry(int tx, int tz) const;

 private:
  const Geometry& geo_;
  Config cfg_;
  // Triangles and cuts per tile (compressed rows: start offsets and items).
  std::vector<int> tri_start_, tri_items_;
  std::vector<int> cut_start_, cut_items_;
  std::vector<uint8_t> has_walkable_;
};

}  // namespace cs::navbuild
