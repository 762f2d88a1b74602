#pragma once
// A police officer as police car templates seat them: a uniformed body of parts (hips, torso,
// head with cap, arms, legs; a pistol or a rifle in the right hand) on a PoliceMan with its
// navigation agent, its solid capsule and a kinematic body for the agent to move, an animator
// with the gun's animation set and an OfficerPose that poses the parts from it. Every part is
// also a ragdoll limb: a body and a collider, jointed (CharacterJoint) to the part it hangs
// from, kinematic and switched off until the officer dies; then the body falls as one.
//
// The object's origin is at the feet. Seated officers (`Active` off) sit with their hips
// kSeatedHipHeight above it.
//
// This is the one place that decides what an officer looks like; the rest of the game only
// relies on the PoliceMan and on the holders' "Muzzle".

#include <string>

#include "platform/math/vector3.h"
#include "world/police_man.h"

namespace cs {

class GameObject;

inline constexpr float kSeatedHipHeight = 0.42f;
// The layer of an officer's own capsule. The player's vehicles pass through it rather than
// stopping dead against a body the agent carries (they still meet the officer's trigger, where a
// stolen police car fast enough runs him over); people and the police's own cars do not.
inline constexpr int kOfficerLayer = 11;

// An officer named `name` at `local` below `parent` (a car), seated, facing the parent's
// forward.
PoliceMan* BuildOfficer(GameObject& parent, const std::string& name, Vector3 local,
                        PoliceGunType gun);

}  // namespace cs
