#pragma once
// The templates of what floats on the lake:
//   "Vehicles/Boat"     a white speedboat with a red boot top, a console and windscreen, an
//                       outboard that swings with the steering and spray at the stern; the
//                       boardable Boat on Buoyancy and a BoatEngine, with its own virtual
//                       camera ("BoatVirtualCamera") that the session's boat camera follows.
//                       Its root is the keel; it carries the tag "Player" and the
//                       player-vehicle layer. The door point is to starboard.
//   "Vehicles/Ship"     a small navy cargo ship with a bridge, a funnel, a mast and deck cargo,
//                       floated by Buoyancy and steered by its ShipController on the keyboard
//                       and game-pad axes.
//   "Vehicles/JetBoat"  a yellow jet boat moved by My (kinematic) on the same axes.
//   "Vehicles/Buoy"     a channel buoy held up by a BoatPhysicsController over the water layer.

namespace cs {

inline constexpr const char* kBoatTemplate = "Vehicles/Boat";
inline constexpr const char* kShipTemplate = "Vehicles/Ship";
inline constexpr const char* kJetBoatTemplate = "Vehicles/JetBoat";
inline constexpr const char* kBuoyTemplate = "Vehicles/Buoy";

void RegisterBoatTemplates();

}  // namespace cs
