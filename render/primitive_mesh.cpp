#include "render/primitive_mesh.h"

#include <cmath>

#include "platform/math/mathf.h"

namespace cs::render {
namespace {

void AddQuad(PrimitiveMesh& m, const float (&c)[4][3], const float (&n)[3]) {
  uint32_t base = static_cast<uint32_t>(m.vertices.size());
  for (const auto& p : c) m.vertices.push_back({p[0], p[1], p[2], n[0], n[1], n[2]});
  m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

PrimitiveMesh Box() {
  PrimitiveMesh m;
  const float h = 0.5f;
  // Each face: normal, then four corners.
  AddQuad(m, {{h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}}, {1, 0, 0});
  AddQuad(m, {{-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}}, {-1, 0, 0});
  AddQuad(m, {{-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}}, {0, 1, 0});
  AddQuad(m, {{-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}}, {0, -1, 0});
  AddQuad(m, {{h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h}}, {0, 0, 1});
  AddQuad(m, {{-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}}, {0, 0, -1});
  return m;
}

PrimitiveMesh Plane() {
  PrimitiveMesh m;
  AddQuad(m, {{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}}, {0, 1, 0});
  return m;
}

// A sphere of radius r split at the equator and pulled apart by `halfGap` up and down: a sphere
// when halfGap is 0, the two caps and body of a capsule otherwise.
void StretchedSphere(PrimitiveMesh& m, float r, float halfGap, int around, int rings) {
  uint32_t base = static_cast<uint32_t>(m.vertices.size());
  // rings+1 rows in each hemisphere; the two equator rows coincide in normal and differ in
  // height, which makes the straight part of the capsule.
  int rows = 0;
  for (int half = 0; half < 2; ++half) {
    for (int i = 0; i <= rings; ++i) {
      float t = static_cast<float>(i) / static_cast<float>(rings);
      // Upper half goes from the pole (t=0) to the equator; lower from the equator to the pole.
      float lat = half == 0 ? (Mathf::PI * 0.5f) * (1.0f - t) : -(Mathf::PI * 0.5f) * t;
      float y = std::sin(lat);
      float ring = std::cos(lat);
      float off = half == 0 ? halfGap : -halfGap;
      for (int j = 0; j <= around; ++j) {
        float a = 2.0f * Mathf::PI * static_cast<float>(j) / static_cast<float>(around);
        float nx = ring * std::cos(a), nz = ring * std::sin(a);
        m.vertices.push_back({nx * r, y * r + off, nz * r, nx, y, nz});
      }
      ++rows;
    }
  }
  uint32_t stride = static_cast<uint32_t>(around + 1);
  for (int i = 0; i + 1 < rows; ++i)
    for (int j = 0; j < around; ++j) {
      uint32_t a = base + static_cast<uint32_t>(i) * stride + static_cast<uint32_t>(j);
      uint32_t b = a + stride;
      m.indices.insert(m.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
    }
}

PrimitiveMesh Cylinder(int around) {
  PrimitiveMesh m;
  const float r = 0.5f, h = 1.0f;
  for (int j = 0; j <= around; ++j) {
    float a = 2.0f * Mathf::PI * static_cast<float>(j) / static_cast<float>(around);
    float c = std::cos(a), s = std::sin(a);
    m.vertices.push_back({c * r, -h, s * r, c, 0, s});
    m.vertices.push_back({c * r, h, s * r, c, 0, s});
  }
  for (uint32_t j = 0; j < static_cast<uint32_t>(around); ++j) {
    uint32_t a = j * 2;
    m.indices.insert(m.indices.end(), {a, a + 1, a + 2, a + 2, a + 1, a + 3});
  }
  for (int cap = 0; cap < 2; ++cap) {
    float y = cap == 0 ? h : -h;
    float ny = cap == 0 ? 1.0f : -1.0f;
    uint32_t centre = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back({0, y, 0, 0, ny, 0});
    for (int j = 0; j <= around; ++j) {
      float a = 2.0f * Mathf::PI * static_cast<float>(j) / static_cast<float>(around);
      m.vertices.push_back({std::cos(a) * r, y, std::sin(a) * r, 0, ny, 0});
    }
    for (uint32_t j = 0; j < static_cast<uint32_t>(around); ++j)
      m.indices.insert(m.indices.end(), {centre, centre + 1 + j, centre + 2 + j});
  }
  return m;
}

}  // namespace

PrimitiveMesh BuildPrimitiveMesh(PrimitiveType type, int detail) {
  if (detail < 6) detail = 6;
  switch (type) {
    case PrimitiveType::Box:
      return Box();
    case PrimitiveType::Plane:
      return Plane();
    case PrimitiveType::Sphere: {
      PrimitiveMesh m;
      StretchedSphere(m, 0.5f, 0.0f, detail, detail / 2);
      return m;
    }
    case PrimitiveType::Capsule: {
      PrimitiveMesh m;
      StretchedSphere(m, 0.5f, 0.5f, detail, detail / 2);
      return m;
    }
    case PrimitiveType::Cylinder:
      return Cylinder(detail);
  }
  return Box();
}

}  // namespace cs::render
