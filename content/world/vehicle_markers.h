#pragma once
// The parking spots of the city: one ObjectPlacer marker for every kind of vehicle the game
// knows (except the police's own, and kinds the city already has standing, such as the car
// park's cars), in rows along the edges of the two paved squares, the
// aeroplane at the head of the airstrip and the helicopter on the helipad. Each creates its
// vehicle as the player comes near and behind a rewarded ad (markers of a kind whose template
// is not in the build stay empty).

namespace cs {

class Scene;

void PlaceVehicleMarkers(Scene& scene);

}  // namespace cs
