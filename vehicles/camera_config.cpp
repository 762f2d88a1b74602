/*
 * Lets several cars share one camera: each car writes its framing only while the active vehicle's
 * controller sits on its own object.
 */
#include "vehicles/camera_config.h"

#include "platform/core/game_object.h"
#include "platform/packages/vehicle_physics/car_camera.h"
#include "platform/packages/vehicle_physics/vehicle_scene_manager.h"

namespace cs {

void CameraConfig::Update() {
  VehicleSceneManager* manager = VehicleSceneManager::Current();
  if (CarCamera* camera = carCamera.get()) {
    CarController* active = manager ? manager->activePlayerVehicle.get() : nullptr;
    if (active && active->gameObject() == gameObject()) {
      camera->TPSOffset = Vector3(0.0f, TPSHeight, TPSDistance);
      camera->TPSPitch = angle;
      return;
    }
  }
  // Reached by inactive cars too, so a car usually has its camera reference before it becomes the
  // active one.
  if (manager && !carCamera)
    if (GameObject* cameraObject = manager->activePlayerCamera.get())
      carCamera = cameraObject->GetComponent<CarCamera>();
}

}  // namespace cs
