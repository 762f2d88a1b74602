#pragma once
// The city of the gameplay scene: streets, buildings, the park, the lake, the railway, the
// helipad and the airstrip, with the parked vehicles, the traffic, the pedestrians and the
// player's start from the city layout (content/city/city_layout.h).
//
// Everything is built from shapes with colours, static box colliders and navigation boxes:
// roads, pavements, squares and the park are walkable, buildings, trees and monuments are cut
// out of the navigation mesh. The city asks for the navigation service, so the mesh is built
// when the scene has loaded.
//
// What other code can rely on (names are of objects under the "City" root unless they say
// otherwise):
//   "City/Lake/Water"    tag "Water", layer "Water": a trigger BoxCollider over the lake with a
//                        WaterVolume whose surface is the layout's water level.
//   "City/Helipad"       centre of the helipad, on the pad's surface.
//   "City/Airstrip"      centre of the runway, facing along it; its child "RunwayStart" is the
//                        south (heading) end, facing down the runway.
//   "City/Railway"       the track: a RailTrack laid through the layout's railway points
//                        (bent round them, closed when the layout says loop), with the bed,
//                        sleepers and rails along it. Its child "Station" stands on the line
//                        at the station, facing along it, X pointing at the platform.
//   "StreetLight"        scene roots on two corners of every block, tag "Pole": a trigger on
//                        a kinematic body whose first child is the lamp.
//   "City/PlayerStart"   the player's start; the scene's root "Player" (and "CharacterCamera")
//                        are moved there.
//   "City/Traffic/<lane name>" and "City/Pedestrians/<path name>": TrafficLane and
//                        PedestrianPath components. The cars and walkers themselves are scene
//                        roots (so each is its own root for the look-ahead casts).
// Physics layers: ground, roads, pavements and the track bed are on kCityGroundLayer
// ("Ground"), buildings, trees and monuments on kCityBuildingLayer ("Buildings"), the water on
// the engine's "Water" layer.

#include <string>

namespace cs {

class Scene;
struct CityLayout;

inline constexpr int kCityGroundLayer = 8;
inline constexpr int kCityBuildingLayer = 9;
inline constexpr int kCityWaterLayer = 4;
inline constexpr const char* kCityRootName = "City";
inline constexpr const char* kWaterTag = "Water";
// Street lights, which vehicles knock down.
inline constexpr const char* kPoleTag = "Pole";

// Fills the gameplay scene being built with the city of the layout file (DefaultCityLayoutPath),
// or of the built-in layout when the file is missing or malformed.
void BuildCity(Scene& scene);
// The same from a given layout.
void BuildCity(Scene& scene, const CityLayout& layout);

}  // namespace cs
