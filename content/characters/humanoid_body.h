#pragma once
// The one humanoid body of the game: head, neck, torso, arms, hands, legs and feet as parts on
// the bones of a HumanoidRig, built from the renderer's primitives. The player, pedestrians,
// drivers and fighters wear it; officers and zombies are meant to as well (a look of their own
// and, for those who fight with their fists, the fist hit boxes).
//
//   HumanoidLook look = RandomPedestrianLook();
//   HumanoidRig* rig = BuildHumanoidBody(root, look, 0.0f);   // feet at root's origin
//
// The body hangs under "Body", a child of `root`; each bone is an object named after its
// HumanoidBone ("Hips", "Spine", "Chest", "Neck", "Head", "LeftUpperArm", "LeftLowerArm",
// "LeftHand", ... "RightFoot"). The parts a character's customisation swaps are children of
// their bone named for what they are: "Hair", "Face", "Shirt", "Sleeve", "Trousers", "Shoe",
// "Skin" pieces (a hand, the neck), so a variant is one more child to show or hide, or a colour
// to change. The rig animates the body from the Animator on `root` (AddHumanoidStates gives a
// controller the states it reads).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/color.h"

namespace cs {

class AnimatorController;
class GameObject;
class HumanoidRig;

enum class HairStyle { Short, Long, Bald, Cap };

struct HumanoidLook {
  Color skin{0.88f, 0.70f, 0.54f, 1.0f};
  Color hair{0.18f, 0.12f, 0.08f, 1.0f};
  Color shirt{0.20f, 0.40f, 0.80f, 1.0f};
  Color trousers{0.16f, 0.18f, 0.26f, 1.0f};
  Color shoes{0.10f, 0.09f, 0.08f, 1.0f};
  HairStyle hairStyle = HairStyle::Short;
  bool longSleeves = false;
  // Standing height in metres; the body is scaled from 1.8 m.
  float height = 1.8f;
  // Fist hit boxes: each hurts a character whose collider carries one of these tags by
  // `fistDamage` while its fist strikes. Empty: no hit boxes.
  std::vector<std::string> fistTargets;
  int fistDamage = 10;
};

// Builds the body under `root` with its feet `feetY` above root's origin (the player, whose
// origin is the middle of its 2 m capsule, passes -1) and adds the rig to `root`.
HumanoidRig* BuildHumanoidBody(GameObject& root, const HumanoidLook& look, float feetY = 0.0f);

// A passer-by's clothes, skin, hair and height, from one draw of the engine's generator.
HumanoidLook RandomPedestrianLook();

// Adds to `controller` what the rig reads, keeping what is there: the parameters "isDead",
// "MeleeAttack", "IsGrounded" and "IsSwimming"; a "Punch" state (tag "Punch") that a
// "MeleeAttack" trigger starts from `locomotionState` and that returns there when played; and,
// unless the controller already has one, a "Dead" state (tag "Dead") entered on "isDead".
void AddHumanoidStates(AnimatorController& controller, std::string_view locomotionState);

// Seated, the point a seat holds (where the middle of a standing character's 2 m capsule goes)
// has the 1.8 m body's hips this far below it and the top of its head this far above it.
inline constexpr float kSeatedHipDrop = 0.30f;
inline constexpr float kSeatedHeadTop = 0.56f;

// The seconds one punch of AddHumanoidStates takes.
inline constexpr float kHumanoidPunchSeconds = 0.55f;

}  // namespace cs
