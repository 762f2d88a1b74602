#include "content/city/city.h"

#include "content/city/city_layout.h"
#include "content/city/city_parts.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/graphics/shape_renderer.h"
#include "platform/nav/nav_mesh_system.h"
#include "platform/physics/layer_mask.h"

namespace cs {

void BuildCity(Scene& scene) {
  BuildCity(scene, LoadCityLayout(DefaultCityLayoutPath()));
}

void BuildCity(Scene& scene, const CityLayout& layout) {
  LayerMask::SetLayerName(kCityGroundLayer, "Ground");
  LayerMask::SetLayerName(kCityBuildingLayer, "Buildings");
  // The navigation mesh is built from the city's boxes once the scene has loaded; the service
  // has to exist by then.
  Engine::Current().GetSystem<NavMeshSystem>();

  // The city brings its own ground: a flat placeholder plane of the scene would cover the lake.
  for (const auto& go : scene.objects())
    if (go->name() == "Ground" && !go->transform()->parent())
      if (auto* shape = go->GetComponent<ShapeRenderer>()) shape->visible = false;

  auto* root = GameObject::Create(kCityRootName);
  city::BuildStaticCity(root->transform(), layout);
  city::PlaceCityPopulation(scene, root->transform(), layout);
}

}  // namespace cs
