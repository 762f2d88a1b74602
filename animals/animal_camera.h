#pragma once
// The orbit-and-follow camera of a ridden animal, and of the train. It keeps a follow point that
// chases its target, orbits it on a heading about the target's up axis and a vertical angle (the
// right-hand touch axes "Horizontal1" and "Vertical1" turn it), keeps a zoomable distance, and
// pulls in when scenery stands between the target and the wanted camera position (a sphere cast
// from the follow point backwards; the target's own colliders never count).
//
// Smoothing is exponential: a value approaches its goal by 1 - e^(-sharpness * dt) each frame, so
// the default sharpness of 10000 is immediate at any frame rate while returning to the wanted
// distance after an obstruction (sharpness 10) is gradual.
//
// Callbacks: Awake takes the camera's own transform and the starting distance and angle;
// LateUpdate (after the scene has moved the target) runs UpdateWithInput with the frame time.
// Nothing moves until SetTarget has named a target.

#include <array>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/graphics/camera.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"
#include "platform/physics/physics.h"
#include "platform/physics/raycast_hit.h"

namespace cs {

class Collider;

class AnimalCamera : public Behaviour {
 public:
  // The camera itself (read by the ridden animal, which steers relative to its view).
  Ref<cs::Camera> Camera;
  // Sideways (x) and upward (y) offset of the camera along its own right and up axes.
  Vector2 FollowPointFraming{0.0f, 0.0f};
  float FollowingSharpness = 10000.0f;

  float DefaultDistance = 6.0f;
  float MinDistance = 0.0f;
  float MaxDistance = 10.0f;
  float DistanceMovementSpeed = 5.0f;
  float DistanceMovementSharpness = 10.0f;

  bool InvertX = false;
  bool InvertY = false;
  // Degrees.
  float DefaultVerticalAngle = 20.0f;
  float MinVerticalAngle = -90.0f;
  float MaxVerticalAngle = 90.0f;
  // Degrees per unit of orbit input per frame.
  float RotationSpeed = 1.0f;
  float RotationSharpness = 10000.0f;

  float ObstructionCheckRadius = 0.2f;
  int ObstructionLayers = Physics::AllLayers;
  float ObstructionSharpness = 10000.0f;
  // Never block the view; SetTarget refills it with the target's colliders.
  std::vector<Ref<Collider>> IgnoredColliders;

  // The camera's own transform, and the target.
  Ref<Transform> CameraNode;
  Ref<Transform> FollowNode;
  // Heading of the orbit, kept perpendicular to the target's up axis.
  Vector3 PlanarDirection = Vector3::forward();
  // The wanted distance.
  float TargetDistance = 6.0f;
  // Zoom input applied every frame (no control gives one; a scene may set a constant).
  float scrollInput = 0.0f;

  // Follows `target`: the heading turns to its forward axis and the follow point snaps to it;
  // the vertical angle and the distances stay.
  void SetTarget(Transform* target);
  // One camera update.
  void UpdateWithInput(float deltaTime, float zoomInput, Vector3 rotationInput);
  // Clamps the default distance and angle into their limits (after editing the settings).
  void ValidateSettings();

  float currentDistance() const { return current_distance_; }
  float verticalAngle() const { return target_vertical_angle_; }
  bool distanceIsObstructed() const { return distance_is_obstructed_; }

  void Awake() override;
  void LateUpdate() override;

 private:
  static constexpr int kMaxObstructions = 32;

  bool distance_is_obstructed_ = false;
  float current_distance_ = 6.0f;
  float target_vertical_angle_ = 20.0f;
  int obstruction_count_ = 0;
  std::array<RaycastHit, kMaxObstructions> obstructions_{};
  Vector3 current_follow_position_;
};

}  // namespace cs
