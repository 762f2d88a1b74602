#pragma once
// The tank's template, "Vehicles/Tank": an olive hull on two tracks with six road wheels, a
// drive sprocket and an idler a side, a turret with its gun, a commander's cupola and an
// aerial. It drives on four hidden wheel colliders under a CarController; the tracks' shared
// striped material scrolls and the road wheels turn with the rear-left driving wheel
// (TankRotator); the gun fires shells that burst on impact.
//
// Below the root: "Body" (the solid collider), "EnterTrigger", "Seat", "DoorPoint", "Tracks"
// ("LeftTrack", "RightTrack", the wheels), "Turret" with "Gun" and its "Muzzle". The root
// carries the tag "Player" and the player-vehicle layer like every drivable vehicle.

namespace cs {

inline constexpr const char* kTankTemplate = "Vehicles/Tank";

// Registers "Vehicles/Tank" (again, harmlessly, when called twice).
void RegisterTankTemplate();

}  // namespace cs
