#pragma once
// The ways the player can be in control: on foot, or driving, flying, sailing or riding one kind
// of vehicle. Each mode has one row in the session controller's table (its camera, its on-screen
// control set and the step that hands the vehicle control); a vehicle asks for its mode through
// GameSession::EnterControlMode.

#include <cstdint>
#include <string_view>

namespace cs {

enum class ControlMode : int32_t {
  Character = 0,
  Car = 1,
  Bike = 2,
  Tank = 3,
  Train = 4,
  Helicopter = 5,
  AeroPlane = 6,
  Boat = 7,
  Animal = 8,
};

inline constexpr int kControlModeCount = 9;

constexpr std::string_view ControlModeName(ControlMode m) {
  switch (m) {
    case ControlMode::Character:
      return "Character";
    case ControlMode::Car:
      return "Car";
    case ControlMode::Bike:
      return "Bike";
    case ControlMode::Tank:
      return "Tank";
    case ControlMode::Train:
      return "Train";
    case ControlMode::Helicopter:
      return "Helicopter";
    case ControlMode::AeroPlane:
      return "AeroPlane";
    case ControlMode::Boat:
      return "Boat";
    case ControlMode::Animal:
      return "Animal";
  }
  return "Unknown";
}

}  // namespace cs
