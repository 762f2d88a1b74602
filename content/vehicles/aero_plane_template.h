#pragma once
// The aeroplane's template, "Vehicles/AeroPlane": a white and red single-engine low-wing plane
// with a spinning propeller, a canopy, an elevator and a rudder that show the stick, and a
// tricycle undercarriage on wheel colliders (the mains driven, the nose wheel steered). Its
// root stands on the ground and carries the tag "Player" and the player-vehicle layer; below
// it "Body", "Wings", "Tail", "Elevator", "Rudder", "Propeller", "CameraMount" (where the
// session's aeroplane camera rig is mounted, behind and above the tail), "Seat", "DoorPoint"
// and "EnterTrigger".

namespace cs {

inline constexpr const char* kAeroPlaneTemplate = "Vehicles/AeroPlane";

void RegisterAeroPlaneTemplate();

}  // namespace cs
