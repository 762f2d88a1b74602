#pragma once
// The templates of the road vehicles and of the people in the streets, built from shapes,
// colliders and the vehicle components:
//   "Vehicles/<name>" for the drivable cars (ATV, BatCar, Bhugati, Ferrari, Ferrari_458,
//       FerrariEnzo, GWagon, Lambourghini, MartinDB9, MiniCooper, Mustang, NissanGTR, Pigani,
//       RageraR, Regera, Truck, MonsterTruck) and motorbikes (CBRBike, NinjaBike);
//   "Vehicles/TrafficCar" a car of the traffic (a random colour; taking it over makes a
//       drivable "Sedan" of the same colour, with its driver);
//   "Vehicles/Pedestrian" a passer-by in a random shirt.
// Drivable vehicles carry the tag "Player" and the player-vehicle layer on their root and body.
//
// Each drivable vehicle's root sits on the ground; below it: "Body" (the solid collider),
// "EnterTrigger" (the VehicleTrigger volume around it), "Seat", "DoorPoint", and for cars
// "BrakeLights" and "Driver" (inactive unless the car comes from the traffic).

#include <string>
#include <vector>

#include "platform/core/resources.h"
#include "vehicles/player_vehicle.h"

namespace cs {

class Scene;

// The layer of the cars' and motorbikes' "EnterTrigger" volumes. They are there for the player
// walking up: they meet neither the city's ground and buildings nor each other, so hundreds of
// traffic cars' volumes do not sit in contact with the road every step.
inline constexpr int kVehicleEntryLayer = 12;

inline constexpr const char* kTrafficCarTemplate = "Vehicles/TrafficCar";
inline constexpr const char* kPedestrianTemplate = "Vehicles/Pedestrian";

// Registers every template above (again, harmlessly, when called twice).
void RegisterVehicleTemplates();
// The paths of the drivable cars and of the motorbikes registered above.
const std::vector<std::string>& DrivableCarTemplates();
const std::vector<std::string>& BikeTemplates();

// A small set of vehicles and people around the origin, for a scene without a city layout:
// three parked cars and a motorbike north of the origin, a loop of traffic with two cars and a
// pedestrian on a pavement path. The city layout places its own.
void PlaceVehicles(Scene& scene);

}  // namespace cs
