// Placeholder until the flight model exists: the camera rig is shown and control is granted.
#include "platform/core/game_object.h"
#include "vehicles/aero_plane.h"

namespace cs {

void AeroPlane::ActiveControl(Transform* camera) {
  if (camera) camera->gameObject()->SetActive(true);
  activeControl = true;
}

}  // namespace cs
