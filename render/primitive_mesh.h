#pragma once
// Triangle meshes of the unit shapes ShapeRenderer draws, with per-vertex normals. Built once on
// the CPU; the renderer uploads each into its own vertex buffer.

#include <cstdint>
#include <vector>

#include "platform/graphics/shape_renderer.h"

namespace cs::render {

struct MeshVertex {
  float px, py, pz;
  float nx, ny, nz;
};

struct PrimitiveMesh {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;
};

// Box 1 x 1 x 1, sphere 1 across, capsule and cylinder 1 across and 2 tall, plane 10 x 10 facing
// up: the sizes ShapeRenderer documents. `detail` is the number of segments around.
PrimitiveMesh BuildPrimitiveMesh(PrimitiveType type, int detail = 20);

}  // namespace cs::render
