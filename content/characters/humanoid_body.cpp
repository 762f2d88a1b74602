/*
 * Builds a humanoid as a tree of joint objects under "Body", hangs primitive shapes on each joint,
 * and hands the joints to a HumanoidRig on the root. Each joint is placed in its parent's space,
 * so turning one carries everything below it. The HumanoidLook decides colours, hair, forearm
 * covering, scale and whether fists get hit boxes. RandomPedestrianLook fills such a look from one
 * random seed. AddHumanoidStates works separately on an animator controller, adding the parameters
 * and states that the rig reads.
 */
#include "content/characters/humanoid_body.h"

#include <cstddef>

#include "platform/anim/animator_controller.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/graphics/shape_renderer.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"
#include "platform/packages/third_person/humanoid_rig.h"
#include "platform/physics/sphere_collider.h"
#include "world/my_hit_box.h"

namespace cs {

namespace {

using B = HumanoidBone;

// Indexed by the numeric value of a HumanoidBone, so the order must follow that enum. The names
// also matter outside this table: the wardrobe finds joints by paths such as
// "Hips/Spine/Chest/Neck/Head".
constexpr const char* kBoneNames[kHumanoidBoneCount] = {
    "Hips",         "Spine",    "Chest",         "Neck",          "Head",      "LeftUpperArm",
    "LeftLowerArm", "LeftHand", "RightUpperArm", "RightLowerArm", "RightHand", "LeftUpperLeg",
    "LeftLowerLeg", "LeftFoot", "RightUpperLeg", "RightLowerLeg", "RightFoot"};

// Where each bone's joint sits in its parent bone's space, for a body 1.8 m tall standing with
// its feet at the origin.
constexpr float kHipHeight = 0.98f;
// Distance of each shoulder from the middle line. The chest box ends at 0.21, and the shoulder
// ball, 0.135 wide, reaches in to about 0.19, so arm and chest overlap without a gap.
constexpr float kShoulderX = 0.26f;

// Scales red, green and blue but keeps alpha, so a trim colour follows its garment: with f = 0.5 a
// trouser red of 0.16 gives a belt red of 0.08.
Color Darker(Color c, float f) {
  return {c.r * f, c.g * f, c.b * f, c.a};
}

// Makes a joint without any shape of its own. The result is the parent for the next joint down the
// limb, so joints have to be created from the hips outwards.
GameObject* Bone(GameObject& parent, B b, Vector3 at) {
  auto* go = GameObject::Create(kBoneNames[static_cast<size_t>(b)], parent.transform());
  go->transform()->set_localPosition(at);
  return go;
}

// A part on a bone: its own object, so a customisation variant can replace it.
ShapeRenderer* Part(GameObject& bone, const char* name, PrimitiveType p, Vector3 size, Color color,
                    Vector3 center) {
  auto* go = GameObject::Create(name, bone.transform());
  auto* s = go->AddComponent<ShapeRenderer>();
  s->primitive = p;
  s->size = size;
  s->color = color;
  // The offset goes to the renderer and not to the transform, so the part's object stays on the
  // joint and the shape swings around it.
  s->center = center;
  return s;
}

// A fist's hit box: a small trigger ball around the knuckles, off until the fist strikes.
GameObject* FistHitBox(GameObject& hand, const HumanoidLook& look) {
  // With no tags to hit there is nothing to strike, so the caller gets null and must check for it.
  if (look.fistTargets.empty()) return nullptr;
  auto* go = GameObject::Create("FistHitBox", hand.transform());
  // Hand space: the hand box runs from 0 down to -0.11, so this puts the ball in its lower half.
  go->transform()->set_localPosition(Vector3(0, -0.07f, 0));
  auto* ball = go->AddComponent<SphereCollider>();
  ball->set_radius(0.13f);
  // A trigger reports overlaps without pushing bodies apart.
  ball->set_isTrigger(true);
  auto* box = go->AddComponent<MyHitBox>();
  box->targetTags = look.fistTargets;
  box->damageValue = look.fistDamage;
  go->SetActive(false);
  return go;
}

// One side's mirror sign and its six bones, so a single loop can build both halves of the body.
struct Side {
  float x;  // -1 left, +1 right
  B upperArm, lowerArm, hand, upperLeg, lowerLeg, foot;
};

}  // namespace

// Works from the hips outwards, since each joint needs its parent to exist, and registers the
// bones with the rig as the limbs are finished. The returned rig is a component of `root`. Its
// fist fields are assigned only when the look names fist targets.
HumanoidRig* BuildHumanoidBody(GameObject& root, const HumanoidLook& look, float feetY) {
  auto* body = GameObject::Create("Body", root.transform());
  // This position is in root's space, so feetY is not affected by the body's own scale. Body's
  // origin lies at the soles, so scaling keeps the feet where they are.
  body->transform()->set_localPosition(Vector3(0, feetY, 0));
  // A height of 0.5 or less counts as unset and gives the unscaled 1.8 m body. A height of 1.62
  // gives 1.62 / 1.8 = 0.9.
  const float scale = look.height > 0.5f ? look.height / 1.8f : 1.0f;
  body->transform()->set_localScale(Vector3(scale, scale, scale));
  auto* rig = root.AddComponent<HumanoidRig>();

  const Color sleeve = look.shirt;
  const Color forearm = look.longSleeves ? look.shirt : look.skin;

  GameObject* hips = Bone(*body, B::Hips, Vector3(0, kHipHeight, 0));
  Part(*hips, "Trousers", PrimitiveType::Box, Vector3(0.34f, 0.2f, 0.21f), look.trousers,
       Vector3(0, -0.02f, 0));
  Part(*hips, "Belt", PrimitiveType::Box, Vector3(0.35f, 0.04f, 0.215f),
       Darker(look.trousers, 0.5f), Vector3(0, 0.075f, 0));

  GameObject* spine = Bone(*hips, B::Spine, Vector3(0, 0.09f, 0));
  Part(*spine, "Shirt", PrimitiveType::Box, Vector3(0.32f, 0.24f, 0.19f), look.shirt,
       Vector3(0, 0.11f, 0));

  // Adding up the offsets, the chest joint stands at 0.98 + 0.09 + 0.22 = 1.29 above the feet. The
  // neck and both arms hang from it, so they follow when the torso bends.
  GameObject* chest = Bone(*spine, B::Chest, Vector3(0, 0.22f, 0));
  Part(*chest, "Shirt", PrimitiveType::Box, Vector3(0.42f, 0.27f, 0.23f), look.shirt,
       Vector3(0, 0.115f, 0));
  Part(*chest, "Collar", PrimitiveType::Box, Vector3(0.2f, 0.03f, 0.16f), Darker(look.shirt, 0.8f),
       Vector3(0, 0.255f, 0));

  GameObject* neck = Bone(*chest, B::Neck, Vector3(0, 0.255f, 0));
  Part(*neck, "Skin", PrimitiveType::Cylinder, Vector3(0.1f, 0.045f, 0.1f), look.skin,
       Vector3(0, 0.035f, 0));

  GameObject* head = Bone(*neck, B::Head, Vector3(0, 0.07f, 0));
  Part(*head, "Face", PrimitiveType::Sphere, Vector3(0.21f, 0.24f, 0.22f), look.skin,
       Vector3(0, 0.1f, 0.01f));
  // The face curves away from the middle, and at the eyes its surface is near z = 0.107. The eye
  // boxes reach 0.122, so they stay visible in front of the skin.
  for (float side : {-1.0f, 1.0f}) {
    Part(*head, "Eye", PrimitiveType::Box, Vector3(0.035f, 0.03f, 0.02f),
         Color(0.08f, 0.08f, 0.1f, 1.0f), Vector3(side * 0.048f, 0.115f, 0.112f));
    Part(*head, "Ear", PrimitiveType::Sphere, Vector3(0.03f, 0.06f, 0.04f),
         Darker(look.skin, 0.92f), Vector3(side * 0.105f, 0.1f, 0.0f));
  }
  Part(*head, "Nose", PrimitiveType::Box, Vector3(0.03f, 0.05f, 0.04f), Darker(look.skin, 0.93f),
       Vector3(0, 0.08f, 0.12f));
  Part(*head, "Mouth", PrimitiveType::Box, Vector3(0.06f, 0.012f, 0.02f),
       Color(0.45f, 0.2f, 0.2f, 1.0f), Vector3(0, 0.035f, 0.107f));
  // Every style names its pieces "Hair", including the cap, which also takes the hair colour. Bald
  // adds nothing, which leaves the head free for the wardrobe's own hair.
  switch (look.hairStyle) {
    case HairStyle::Short:
      Part(*head, "Hair", PrimitiveType::Sphere, Vector3(0.225f, 0.15f, 0.235f), look.hair,
           Vector3(0, 0.17f, -0.008f));
      break;
    case HairStyle::Long:
      Part(*head, "Hair", PrimitiveType::Sphere, Vector3(0.23f, 0.16f, 0.24f), look.hair,
           Vector3(0, 0.17f, -0.01f));
      // The hair down the back spans y from -0.07 to 0.15: its top is buried in the dome above and
      // its lower end is level with the neck joint.
      Part(*head, "Hair", PrimitiveType::Box, Vector3(0.22f, 0.22f, 0.08f), look.hair,
           Vector3(0, 0.04f, -0.09f));
      break;
    case HairStyle::Cap:
      Part(*head, "Hair", PrimitiveType::Sphere, Vector3(0.23f, 0.14f, 0.24f), look.hair,
           Vector3(0, 0.18f, -0.005f));
      Part(*head, "Hair", PrimitiveType::Box, Vector3(0.2f, 0.02f, 0.12f), look.hair,
           Vector3(0, 0.165f, 0.15f));
      break;
    case HairStyle::Bald:
      break;
  }

  const Side sides[2] = {{-1.0f, B::LeftUpperArm, B::LeftLowerArm, B::LeftHand, B::LeftUpperLeg,
                          B::LeftLowerLeg, B::LeftFoot},
                         {1.0f, B::RightUpperArm, B::RightLowerArm, B::RightHand, B::RightUpperLeg,
                          B::RightLowerLeg, B::RightFoot}};
  for (const Side& s : sides) {
    GameObject* upper = Bone(*chest, s.upperArm, Vector3(s.x * kShoulderX, 0.2f, 0));
    Part(*upper, "Sleeve", PrimitiveType::Sphere, Vector3(0.135f, 0.13f, 0.14f), sleeve,
         Vector3(0, -0.01f, 0));
    Part(*upper, "Sleeve", PrimitiveType::Capsule, Vector3(0.11f, 0.16f, 0.11f), sleeve,
         Vector3(0, -0.15f, 0));
    GameObject* lower = Bone(*upper, s.lowerArm, Vector3(0, -0.31f, 0));
    // The name changes along with the colour. The wardrobe dyes parts by name, so a bare forearm
    // called "Skin" is left alone while a covered one is dyed with the shirt.
    Part(*lower, look.longSleeves ? "Sleeve" : "Skin", PrimitiveType::Capsule,
         Vector3(0.095f, 0.14f, 0.095f), forearm, Vector3(0, -0.12f, 0));
    GameObject* hand = Bone(*lower, s.hand, Vector3(0, -0.26f, 0));
    Part(*hand, "Skin", PrimitiveType::Box, Vector3(0.07f, 0.11f, 0.05f), look.skin,
         Vector3(0, -0.055f, 0.005f));
    // A small block on the inner edge of the hand. Negating the side sign points it towards the
    // body: the left hand, at -1, gets it at +0.04.
    Part(*hand, "Skin", PrimitiveType::Box, Vector3(0.025f, 0.05f, 0.03f), look.skin,
         Vector3(-s.x * 0.04f, -0.035f, 0.025f));
    GameObject* fist = FistHitBox(*hand, look);
    // Without fist targets this is null and the rig's fields keep their initial values.
    if (fist) (s.x < 0 ? rig->leftFistHitBox : rig->rightFistHitBox) = fist;

    // Legs hang from the hips and not the spine, so bending the torso leaves them standing. Each
    // thigh is 0.16 wide and 0.1 off centre, leaving a gap of 0.04 between them.
    GameObject* thigh = Bone(*hips, s.upperLeg, Vector3(s.x * 0.1f, -0.06f, 0));
    Part(*thigh, "Trousers", PrimitiveType::Capsule, Vector3(0.16f, 0.235f, 0.16f), look.trousers,
         Vector3(0, -0.2f, 0));
    GameObject* shin = Bone(*thigh, s.lowerLeg, Vector3(0, -0.43f, 0));
    Part(*shin, "Trousers", PrimitiveType::Capsule, Vector3(0.13f, 0.22f, 0.13f), look.trousers,
         Vector3(0, -0.19f, 0));
    // The leg offsets must add up with kHipHeight: 0.98 - 0.06 - 0.43 - 0.41 leaves the ankle at
    // 0.08, and the shoe is 0.08 tall below it, so the sole lands at 0. Changing one length means
    // changing another.
    GameObject* foot = Bone(*shin, s.foot, Vector3(0, -0.41f, 0));
    Part(*foot, "Shoe", PrimitiveType::Box, Vector3(0.11f, 0.08f, 0.26f), look.shoes,
         Vector3(0, -0.04f, 0.055f));

    // Six bones for each side here and five central ones after the loop make up the 17 in
    // kBoneNames.
    rig->SetBone(s.upperArm, upper->transform());
    rig->SetBone(s.lowerArm, lower->transform());
    rig->SetBone(s.hand, hand->transform());
    rig->SetBone(s.upperLeg, thigh->transform());
    rig->SetBone(s.lowerLeg, shin->transform());
    rig->SetBone(s.foot, foot->transform());
  }
  rig->SetBone(B::Hips, hips->transform());
  rig->SetBone(B::Spine, spine->transform());
  rig->SetBone(B::Chest, chest->transform());
  rig->SetBone(B::Neck, neck->transform());
  rig->SetBone(B::Head, head->transform());
  // Longer legs take longer steps: a body scaled by 0.9 gets a stride of 1.35.
  rig->strideLength = 1.5f * scale;
  return rig;
}

// The look has no fist targets, so a body built from it gets no hit boxes.
HumanoidLook RandomPedestrianLook() {
  constexpr Color kSkins[] = {{0.96f, 0.80f, 0.66f, 1.0f},
                              {0.88f, 0.68f, 0.52f, 1.0f},
                              {0.72f, 0.52f, 0.38f, 1.0f},
                              {0.52f, 0.36f, 0.25f, 1.0f},
                              {0.36f, 0.25f, 0.18f, 1.0f}};
  constexpr Color kHair[] = {{0.10f, 0.08f, 0.06f, 1.0f},
                             {0.30f, 0.20f, 0.10f, 1.0f},
                             {0.75f, 0.60f, 0.35f, 1.0f},
                             {0.55f, 0.25f, 0.12f, 1.0f},
                             {0.65f, 0.65f, 0.65f, 1.0f}};
  constexpr Color kShirts[] = {{0.80f, 0.20f, 0.20f, 1.0f}, {0.20f, 0.40f, 0.80f, 1.0f},
                               {0.95f, 0.85f, 0.30f, 1.0f}, {0.30f, 0.65f, 0.35f, 1.0f},
                               {0.60f, 0.40f, 0.70f, 1.0f}, {0.92f, 0.92f, 0.90f, 1.0f},
                               {0.95f, 0.55f, 0.20f, 1.0f}, {0.25f, 0.25f, 0.28f, 1.0f}};
  constexpr Color kTrousers[] = {{0.16f, 0.18f, 0.26f, 1.0f},
                                 {0.22f, 0.30f, 0.50f, 1.0f},
                                 {0.40f, 0.34f, 0.26f, 1.0f},
                                 {0.12f, 0.12f, 0.12f, 1.0f},
                                 {0.55f, 0.50f, 0.40f, 1.0f}};
  constexpr Color kShoes[] = {
      {0.10f, 0.09f, 0.08f, 1.0f}, {0.90f, 0.90f, 0.90f, 1.0f}, {0.35f, 0.22f, 0.12f, 1.0f}};
  // One draw from the engine's generator seeds the rest, so dressing a passer-by takes the
  // same share of the run's random numbers however many things its look is made of.
  Rng pick(static_cast<uint64_t>(Random::Range(0, 1 << 30)) + 1);
  HumanoidLook look;
  // Each upper bound equals the length of its table and is itself excluded, so adding a colour
  // means raising the bound too. The draws run in a fixed order from one seed; inserting one
  // changes every value drawn after it.
  look.skin = kSkins[pick.Range(0, 5)];
  look.hair = kHair[pick.Range(0, 5)];
  look.shirt = kShirts[pick.Range(0, 8)];
  look.trousers = kTrousers[pick.Range(0, 5)];
  look.shoes = kShoes[pick.Range(0, 3)];
  // Casts 0 to 3 onto the four hair styles, so the bound must grow with the enum.
  look.hairStyle = static_cast<HairStyle>(pick.Range(0, 4));
  // One in three wears long sleeves.
  look.longSleeves = pick.Range(0, 3) == 0;
  look.height = pick.Range(1.62f, 1.9f);
  return look;
}

// A negative index from a Find call means the name is absent, so existing parameters keep their
// type and current default.
void AddHumanoidStates(AnimatorController& c, std::string_view locomotionState) {
  if (c.FindParameter("isDead") < 0) c.AddBool("isDead");
  if (c.FindParameter("MeleeAttack") < 0) c.AddTrigger("MeleeAttack");
  if (c.FindParameter("IsGrounded") < 0) c.AddBool("IsGrounded", true);
  if (c.FindParameter("IsSwimming") < 0) c.AddBool("IsSwimming");
  // Must be asked before AddState("Dead") below, after which the state exists in either case.
  const bool hadDead = c.FindState("Dead") >= 0;
  c.AddState(locomotionState);
  AnimatorState& dead = c.AddState("Dead");
  dead.tag = "Dead";
  // A controller that brought its own "Dead" state keeps its looping and its way in; only the tag
  // is set on it.
  if (!hadDead) {
    dead.loop = false;
    c.AddTransition(locomotionState, "Dead").When(AnimatorConditionMode::If, "isDead");
  }
  AnimatorState& punch = c.AddState("Punch", kHumanoidPunchSeconds);
  punch.loop = false;
  punch.tag = "Punch";
  c.AddTransition(locomotionState, "Punch").When(AnimatorConditionMode::If, "MeleeAttack");
  // The other way into "Dead" starts from locomotion, so without this a character killed in
  // mid-punch would finish the swing before falling.
  c.AddTransition("Punch", "Dead").When(AnimatorConditionMode::If, "isDead");
  // Leaves once the whole clip has played, after kHumanoidPunchSeconds.
  c.AddTransition("Punch", locomotionState).ExitTime(1.0f);
}

}  // namespace cs
