#pragma once
// Small walkable worlds for the navigation tests.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/engine.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_obstacle.h"
#include "platform/nav/nav_mesh_source_box.h"
#include "platform/nav/nav_mesh_source_mesh.h"
#include "platform/nav/nav_mesh_system.h"
#include "support/engine_fixture.h"

namespace cs::test {

class NavFixture : public EngineFixture {
 protected:
  NavMeshSystem& nav() { return engine->GetSystem<NavMeshSystem>(); }

  // A source box (call inside Build).
  static GameObject* Box(const char* name, Vector3 pos, Vector3 size, bool walkable, int area = 0) {
    auto* go = GameObject::Create(name, pos);
    auto* b = go->AddComponent<NavMeshSourceBox>();
    b->set_size(size);
    b->set_walkable(walkable);
    b->set_area(area);
    return go;
  }
  // A 40 x 40 m floor whose top is at y = 0.
  static GameObject* Floor() { return Box("Floor", {0, -0.1f, 0}, {40, 0.2f, 40}, true); }
  // The floor with a 10 x 10 x 10 m building standing in its middle.
  void BuildTown() {
    Build([] {
      Floor();
      Box("Building", {0, 5, 0}, {10, 10, 10}, false);
      return 0;
    });
    ASSERT_TRUE(nav().Rebuild());
  }
  void BuildOpenFloor() {
    Build([] { return Floor(); });
    ASSERT_TRUE(nav().Rebuild());
  }

  NavMeshAgent* Agent(Vector3 pos, float stoppingDistance = 0.0f) {
    return Build([&] {
      auto* a = GameObject::Create("Walker", pos)->AddComponent<NavMeshAgent>();
      a->set_stoppingDistance(stoppingDistance);
      return a;
    });
  }

  // Steps frames until `done` or `seconds` pass; true when `done` came first.
  template <typename F>
  bool StepUntil(F done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) {
      Step(1);
      if (done()) return true;
    }
    return false;
  }

  static float Flat(Vector3 a, Vector3 b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z));
  }
  // Closer than `margin` to the building's 10 x 10 footprint (or inside it).
  static bool InsideBuilding(Vector3 p, float margin) {
    float dx = std::fmax(std::fabs(p.x) - 5.0f, 0.0f), dz = std::fmax(std::fabs(p.z) - 5.0f, 0.0f);
    return dx * dx + dz * dz < margin * margin;
  }
  float PathLength(Vector3 from, Vector3 to) {
    NavMeshPath path;
    if (!NavMesh::CalculatePath(from, to, NavMesh::AllAreas, path)) return -1.0f;
    return path.length();
  }
};

}  // namespace cs::test
