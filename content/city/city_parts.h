#pragma once
// The two halves of BuildCity: the static city (ground, streets, blocks, lake, railway,
// helipad, airstrip) and what is placed in it from the layout (player start, parked vehicles,
// traffic, pedestrians).

#include <string>

#include "platform/math/color.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace cs {

class GameObject;
class Scene;
class Transform;
struct CityLayout;

namespace city {

enum class Nav { None, Walkable, CutOut };

// One box of the city: an object at `center` turned by `rotation`, drawn in `color` (unless
// `color` has zero alpha), with a static collider on `layer` when `collider` is set and a
// navigation box of the same size when `nav` says so.
GameObject* Box(const std::string& name, Transform* parent, Vector3 center, Vector3 size,
                Color color, bool collider, Nav nav, int layer,
                Quaternion rotation = Quaternion::identity());

void BuildStaticCity(Transform* root, const CityLayout& layout);
// The track bed, the RailTrack "Railway" the trains follow, and the station.
void BuildRailway(Transform* root, const CityLayout& layout);
void PlaceCityPopulation(Scene& scene, Transform* root, const CityLayout& layout);

}  // namespace city

}  // namespace cs
