#pragma once
// Vehicle-physics package: the camera that follows the player's car from behind.
//
// It looks at a pivot `pivotHeight` above the target car and sits at the third-person offset
// from it, turned with the car's heading: TPSOffset.x to the side, TPSOffset.y up and
// TPSOffset.z behind; TPSPitch tilts it down (degrees). A car's own CameraConfig may rewrite
// the offset and pitch every frame. While active it is the scene manager's active player
// camera.
//
// Callbacks: OnEnable registers with the scene manager; LateUpdate follows the target.

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/math/vector3.h"
#include "platform/packages/vehicle_physics/car_controller.h"

namespace cs {

class CarCamera : public Behaviour {
 public:
  struct CameraTarget {
    Ref<CarController> playerVehicle;
  };
  // What the camera follows now.
  CameraTarget cameraTarget;

  Vector3 TPSOffset{0.0f, 1.0f, 6.0f};
  float TPSPitch = 8.0f;
  float pivotHeight = 1.0f;
  // Seconds to catch up with the car's position and heading.
  float positionSmoothTime = 0.08f;
  float headingSmoothTime = 0.25f;

  void SetTarget(CarController* vehicle);
  // Places the camera behind its target at once.
  void Snap();

  void OnEnable() override;
  void LateUpdate() override;

 private:
  Vector3 Desired(float heading) const;

  float heading_ = 0.0f;
  float heading_velocity_ = 0.0f;
  Vector3 velocity_;
  bool placed_ = false;
};

}  // namespace cs
