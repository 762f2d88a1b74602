// The player's weapons as the gameplay scene builds them: the weapon wheel, the attack, aim and
// dash buttons, and the guns in the character's hand.
#include "content/abilities/player_weapons.h"

#include <gtest/gtest.h>

#include <any>
#include <vector>

#include "abilities/weapon_selection.h"
#include "content/scenes/ui_kit.h"
#include "content/vehicles/player_character.h"
#include "game/game_controller.h"
#include "game/save_data.h"
#include "platform/anim/animator.h"
#include "platform/graphics/camera.h"
#include "platform/graphics/on_screen_controls.h"
#include "platform/input/input.h"
#include "platform/packages/third_person/character_damage.h"
#include "platform/packages/third_person/shooter_manager.h"
#include "platform/packages/third_person/third_person_camera.h"
#include "platform/packages/third_person/third_person_controller.h"
#include "platform/packages/weapons/object_pool.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"
#include "vehicles/vehicle_interaction.h"

namespace cs::test {
namespace {

// Tells the two weapon kinds apart by payload type: a rocket's blast sends a plain float, while a
// ray shot sends a CharacterDamage record.
class Target : public Behaviour {
 public:
  std::vector<float> floats;
  int records = 0;
  void Awake() override {
    // The pointer form of any_cast returns null when the stored type differs, so a message is
    // counted under its own type and ignored by the other check.
    RegisterHandler("ApplyDamage", [this](const std::any& a) {
      if (auto* f = std::any_cast<float>(&a)) floats.push_back(*f);
      if (std::any_cast<CharacterDamage>(&a)) ++records;
    });
  }
};

// This prefix ends with a slash and the wheel's path does not, so a child of the wheel needs "/"
// added in front of its name.
constexpr const char* kUI = "GameCanvas/CharacterCanvas/CharacterUI/";
constexpr const char* kWheel = "GameCanvas/CharacterCanvas/WeaponWheel";

class PlayerWeaponsTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // Stored values outlive a scene, so they are reset before the build. The dash count of 5 that
    // a test expects depends on this.
    SaveData::ResetProcessValues();
    Build([&] {
      // The ground box is 1 high and centred at y -0.5, so its top lies at 0. The target's front
      // face is at z 11.5, straight ahead of the player.
      auto* ground = GameObject::Create("Ground", Vector3(0, -0.5f, 0));
      ground->AddComponent<BoxCollider>()->set_size(Vector3(200, 1, 200));
      auto* target = GameObject::Create("Target", Vector3(0, 1.2f, 12));
      target->AddComponent<BoxCollider>()->set_size(Vector3(3, 3, 1));
      wall = target->AddComponent<Target>();

      auto* cameraObject = GameObject::Create("CharacterCamera", Vector3(0, 2, -4));
      camera = cameraObject->AddComponent<Camera>();
      player = GameObject::Create("Player", Vector3(0, 1, 0));
      player->AddComponent<VehicleInteraction>();
      player->AddComponent<ThirdPersonController>();
      DressPlayerCharacter(*player, *cameraObject);
      // A level view, so shots along the camera's aim reach the target in front.
      cameraObject->GetComponent<ThirdPersonCamera>()->pitch = 0.0f;
      weapons = AddWeaponsToPlayer(*player);

      auto* canvas = ui::Canvas("GameCanvas", 0);
      characterCanvas = ui::Group("CharacterCanvas", canvas->transform(), true);
      auto* characterUI = ui::Group("CharacterUI", characterCanvas->transform(), true);
      label = ui::Label("DashCount", canvas->transform(), "", {1, 1}, {0, 0}, {100, 50});
      // The controller gets its canvases and label before BuildWeaponControls receives it, because
      // the wheel and the buttons end up under those canvases.
      gc = GameObject::Create("GameController")->AddComponent<GameController>();
      gc->characterCanvas = characterCanvas;
      gc->characterUI = characterUI;
      gc->characterCamera = cameraObject;
      gc->powerUpCountText = label;
      BuildWeaponControls(*weapons, *gc);
      return gc;
    });
    Step(10);
  }
  // The reset follows the base teardown, so a value written while the scene is being taken down
  // does not reach the next test.
  void TearDown() override {
    EngineFixture::TearDown();
    SaveData::ResetProcessValues();
  }

  // An object that is not found counts as inactive. A false result therefore does not prove that
  // the path exists, which is why the tests also check the same paths for true.
  bool Active(const std::string& path) const {
    GameObject* go = GameObject::Find(path);
    return go && go->activeInHierarchy();
  }
  std::string ButtonLabel(const std::string& path) const {
    GameObject* go = GameObject::Find(path);
    Text* t = go ? go->GetComponentInChildren<Text>() : nullptr;
    return t ? t->text() : "";
  }
  // Unlike the two helpers above, this one has no null check: the attack button must exist before
  // it is called.
  OnScreenButton* AttackPad() const {
    return GameObject::Find(std::string(kUI) + "ShootBtn")->GetComponent<OnScreenButton>();
  }

  GameObject* player = nullptr;
  Camera* camera = nullptr;
  WeaponSelection* weapons = nullptr;
  GameObject* characterCanvas = nullptr;
  Text* label = nullptr;
  GameController* gc = nullptr;
  Target* wall = nullptr;
};

TEST_F(PlayerWeaponsTest, TheWheelOpensFromTheWeaponButtonAndEquipsWhatIsPicked) {
  // The scene starts with bare hands: the wheel is closed, there is no aim button and the attack
  // button reads "Punch".
  EXPECT_FALSE(Active(kWheel));
  EXPECT_FALSE(Active(std::string(kUI) + "AimBtn"));
  EXPECT_EQ(AttackPad()->label, "Punch");
  // Opening the wheel hides the on-foot controls, so the wheel and the controls are not on screen
  // together.
  ASSERT_TRUE(Button::ClickPath(std::string(kUI) + "WeaponBtn"));
  EXPECT_TRUE(Active(kWheel));
  EXPECT_FALSE(Active("GameCanvas/CharacterCanvas/CharacterUI"));
  for (const char* locked : {"Ak47Btn", "SniperBtn", "RocketBtn"})
    EXPECT_TRUE(Active(std::string(kWheel) + "/" + locked + "/AdBadge")) << locked;

  // The pistol carries no ad lock, so one click equips it, closes the wheel and changes the attack
  // button from "Punch" to "Fire".
  ASSERT_TRUE(Button::ClickPath(std::string(kWheel) + "/PistolBtn"));
  EXPECT_FALSE(Active(kWheel));
  EXPECT_TRUE(Active(std::string(kUI) + "AimBtn"));
  EXPECT_EQ(AttackPad()->label, "Fire");
  EXPECT_EQ(ButtonLabel(std::string(kUI) + "WeaponBtn"), "Pistol");
  // Held in the body's right hand.
  EXPECT_TRUE(
      Active("Player/Body/Hips/Spine/Chest/RightUpperArm/RightLowerArm/RightHand/Weapons/Pistol"));
  EXPECT_TRUE(player->GetComponent<ShooterManager>()->hasWeapon);
  EXPECT_TRUE(log.Contains("QX_Hand_Gun_Selected"));

  // The wheel's close button puts the controls back without choosing.
  Button::ClickPath(std::string(kUI) + "WeaponBtn");
  // Closing must leave the choice alone: slot 1, the pistol picked above, is still current.
  ASSERT_TRUE(Button::ClickPath(std::string(kWheel) + "/CloseBtn"));
  EXPECT_FALSE(Active(kWheel));
  EXPECT_TRUE(Active("GameCanvas/CharacterCanvas/CharacterUI"));
  EXPECT_EQ(weapons->currentSlot(), 1);
}

TEST_F(PlayerWeaponsTest, AimingNarrowsTheViewUntilTheBareHandsAreChosen) {
  // Taken before aiming, as the value that the view has to return to.
  const float normal = camera->fieldOfView;
  // No ad controller is built in this scene, so the locked sniper slot is equipped at once.
  weapons->SelectWeapon(3);
  ASSERT_TRUE(Button::ClickPath(std::string(kUI) + "AimBtn"));
  EXPECT_LT(camera->fieldOfView, normal);
  // Bare hands hide the aim button, so the selection itself has to end the aim. Otherwise the view
  // would stay narrow with no button left to widen it.
  weapons->SelectWeapon(0);
  EXPECT_FLOAT_EQ(camera->fieldOfView, normal);
  EXPECT_FALSE(Active(std::string(kUI) + "AimBtn"));
  EXPECT_EQ(AttackPad()->label, "Punch");
}

TEST_F(PlayerWeaponsTest, HoldingTheAttackButtonWithTheRocketLauncherFiresPooledRockets) {
  weapons->SelectWeapon(4);
  auto* pool = GameObject::Find("WeaponPools")->GetComponentInChildren<ObjectPool>();
  ASSERT_NE(pool, nullptr);
  // The number of rockets built before the first shot. If it is unchanged after two shots, both
  // came from the pool's existing stock.
  const int built = pool->builtCount();
  // The button is held for one step and then released, which gives one shot and one active rocket.
  AttackPad()->SetPressed(true);
  Step();
  AttackPad()->SetPressed(false);
  EXPECT_EQ(pool->activeCount(), 1);
  // The rocket needs time to cross to the wall. Its hit arrives as a float, and the record count
  // stays at 0 because the launcher replaces the ray.
  StepSeconds(0.6);
  EXPECT_EQ(wall->floats.size(), 1u) << "the rocket's blast";
  EXPECT_EQ(wall->records, 0) << "no ray shot from the rocket launcher";
  // Together with the 0.6 s above, this puts the second press about 1.6 s after the first, past
  // the launcher's interval.
  StepSeconds(1.0);
  AttackPad()->SetPressed(true);
  Step();
  AttackPad()->SetPressed(false);
  StepSeconds(0.6);
  EXPECT_EQ(wall->floats.size(), 2u);
  EXPECT_EQ(pool->builtCount(), built) << "the pool's own rockets were reused";

  // Back to the pistol (once the launcher's pace has passed): ray shots with the character's
  // damage record.
  weapons->SelectWeapon(1);
  StepSeconds(0.7);
  AttackPad()->SetPressed(true);
  Step();
  AttackPad()->SetPressed(false);
  Step();
  EXPECT_GE(wall->records, 1);
}

TEST_F(PlayerWeaponsTest, TheDashButtonSpendsAChargeAndCarriesTheCharacterForward) {
  EXPECT_EQ(label->text(), "5");
  const Vector3 start = player->transform()->position();
  ASSERT_TRUE(Button::ClickPath(std::string(kUI) + "DashBtn"));
  EXPECT_EQ(label->text(), "4");
  EXPECT_TRUE(Active("Player/DashParticle"));
  // Halfway through, the character must have moved more than 2.5 units along z. The particle is
  // checked again after 1.1 s in total, when the dash is over.
  StepSeconds(0.5);
  EXPECT_GT(player->transform()->position().z - start.z, 2.5f);
  StepSeconds(0.6);
  EXPECT_FALSE(Active("Player/DashParticle"));
}

TEST_F(PlayerWeaponsTest, TheSelectionRestsWhileTheOnFootControlsAreHidden) {
  // The selection hangs below the character canvas, so hiding the canvas also stops it from
  // reading the number keys. The 2 key stands for slot 1, hence slot 0 stays current while hidden
  // and slot 1 follows once shown.
  EXPECT_EQ(weapons->transform()->parent(), characterCanvas->transform());
  characterCanvas->SetActive(false);
  Input::PressKey(KeyCode::Alpha2);
  Step(2);
  EXPECT_EQ(weapons->currentSlot(), 0);
  characterCanvas->SetActive(true);
  Input::PressKey(KeyCode::Alpha2);
  Step();
  EXPECT_EQ(weapons->currentSlot(), 1);
}

}  // namespace
}  // namespace cs::test
