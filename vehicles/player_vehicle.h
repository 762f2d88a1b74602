#pragma once
// What marks a vehicle the player may drive: the tag "Player" together with the physics layer
// 10, on the vehicle's root (and its solid body). Officers and zombies look for both; a police
// car takes them on once its crew has left it.

namespace cs {

inline constexpr int kPlayerVehicleLayer = 10;
inline constexpr const char* kPlayerVehicleTag = "Player";

}  // namespace cs
