#pragma once
// Vehicle-physics package: its settings, shared by every car for the run.

namespace cs {

class VehiclePhysicsSettings {
 public:
  // The one settings object of the run.
  static VehiclePhysicsSettings* Instance() {
    static VehiclePhysicsSettings settings;
    return &settings;
  }

  // Cars read the on-screen touch controls instead of the keyboard.
  bool mobileController = false;
};

}  // namespace cs
