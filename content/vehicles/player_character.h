#pragma once
// Completes the player character of a gameplay scene: the humanoid body on its capsule, the
// character package's input, shooter, melee and footstep components, the hand IK, the navigation
// agent and obstacle the boarding layer uses, the animation controller with the boarding triggers,
// and the follow camera on `camera`. The object must already carry its VehicleInteraction and
// ThirdPersonController; call this while the scene is being built.

namespace cs {

class GameObject;

void DressPlayerCharacter(GameObject& player, GameObject& camera);

}  // namespace cs
