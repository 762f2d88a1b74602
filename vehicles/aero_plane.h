#pragma once
// The aeroplane. Only the hand-over of control and of the camera rig is here so far.

#include "vehicles/vehicle.h"

namespace cs {

class Transform;

class AeroPlane : public Vehicle {
 public:
  // The player flies the aeroplane.
  bool activeControl = false;

  // Mounts the camera rig on the aeroplane and gives the player control.
  void ActiveControl(Transform* camera);
};

}  // namespace cs
