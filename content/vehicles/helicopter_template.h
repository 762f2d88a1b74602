#pragma once
// The helicopter's template, "Vehicles/Helicopter": a blue five-seater on skids with a glass
// nose, a tail boom with its fin, a four-bladed main rotor and a tail rotor that the flight
// model turns, and two rocket pods (shown only in flight) fired in turn by its weapon
// controller. Its root stands on the bottom of the skids and carries the tag "Player" and the
// player-vehicle layer; below it "Body", "SkidLeft"/"SkidRight", "MainRotor", "TailRotor",
// "RocketPodLeft"/"RocketPodRight", "Seat", "DoorPoint" and "EnterTrigger".

namespace cs {

inline constexpr const char* kHelicopterTemplate = "Vehicles/Helicopter";

void RegisterHelicopterTemplate();

}  // namespace cs
