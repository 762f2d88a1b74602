#include "content/damage/damage_parts.h"

#include <any>
#include <memory>
#include <string>

#include "content/characters/humanoid_body.h"
#include "content/scenes/ui_kit.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/graphics/shape_renderer.h"
#include "platform/math/color.h"
#include "platform/math/vector3.h"
#include "platform/packages/third_person/melee_ai.h"
#include "platform/packages/third_person/third_person_controller.h"
#include "platform/packages/weapons/object_pool.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "world/cash.h"
#include "world/crash_damage.h"
#include "world/damage.h"
#include "world/damager.h"
#include "world/event_sender.h"
#include "world/pedestrian_fight_trigger.h"
#include "world/pickup_item.h"

namespace cs {

namespace {

// Light grey, darker grey and black smoke for the three stages.
constexpr Color kSmoke[3] = {
    {0.75f, 0.75f, 0.75f, 0.55f}, {0.40f, 0.40f, 0.42f, 0.65f}, {0.08f, 0.08f, 0.08f, 0.75f}};

// Cash a beaten fighter drops.
constexpr int kFighterCash = 50;
// What one of a fighter's punches takes off the player.
constexpr int kFighterPunch = 8;

// A fighter walks and runs, punches, and falls when beaten.
std::shared_ptr<AnimatorController> FighterAnimations() {
  static std::shared_ptr<AnimatorController> c = [] {
    auto a = std::make_shared<AnimatorController>("Fighter");
    a->AddFloat("InputMagnitude");
    a->AddBool("IsSprinting");
    AddHumanoidStates(*a, "Locomotion");
    return a;
  }();
  return c;
}

ShapeRenderer* AddShape(GameObject& on, PrimitiveType p, Vector3 size, Color color) {
  auto* s = on.AddComponent<ShapeRenderer>();
  s->primitive = p;
  s->size = size;
  s->color = color;
  return s;
}

}  // namespace

const TemplateRef& VehicleExplosionTemplate() {
  static const TemplateRef t = MakeTemplate("VehicleExplosion", [](GameObject& root) {
    AddShape(root, PrimitiveType::Sphere, Vector3(6, 6, 6), Color(1.0f, 0.45f, 0.05f, 0.85f));
    root.AddComponent<PoolMember>()->returnAfter = 1.5f;
  });
  return t;
}

Damager* AddVehicleDamage(GameObject& vehicleRoot) {
  auto* damager = vehicleRoot.AddComponent<Damager>();
  for (int i = 0; i < 3; ++i) {
    GameObject* smoke =
        GameObject::Create("DamageSmoke" + std::to_string(i), vehicleRoot.transform());
    smoke->transform()->set_localPosition(Vector3(0, 1.8f, 0.9f));
    AddShape(*smoke, PrimitiveType::Sphere, Vector3(0.8f, 0.8f, 0.8f) * (1.0f + 0.3f * i),
             kSmoke[i]);
    smoke->SetActive(false);
    damager->damageParticles.emplace_back(smoke);
  }
  damager->Effect = VehicleExplosionTemplate();
  damager->originalObject = &vehicleRoot;
  vehicleRoot.AddComponent<CrashDamage>();
  return damager;
}

Cash* BuildCashLabel(Transform* hud) {
  GameObject* holder = GameObject::Create("Cash", hud);
  ui::Label("CashText", holder->transform(), "0", {1, 1}, {-440, -70}, {200, 90}, 44);
  return holder->AddComponent<Cash>();
}

TemplateRef CashPickupTemplate(int value) {
  return MakeTemplate("CashPickup", [value](GameObject& root) {
    AddShape(root, PrimitiveType::Box, Vector3(0.5f, 0.2f, 0.3f), Color(0.2f, 0.75f, 0.3f, 1.0f));
    auto* zone = root.AddComponent<SphereCollider>();
    zone->set_radius(0.8f);
    zone->set_isTrigger(true);
    auto* item = root.AddComponent<PickupItem>();
    item->type = PickupType::Cash;
    item->cashValue = value;
  });
}

TemplateRef WeaponPickupTemplate(int weaponIndex, const std::string& eventName) {
  return MakeTemplate("WeaponPickup", [weaponIndex, eventName](GameObject& root) {
    AddShape(root, PrimitiveType::Box, Vector3(0.2f, 0.2f, 0.9f), Color(0.3f, 0.3f, 0.35f, 1.0f));
    auto* zone = root.AddComponent<SphereCollider>();
    zone->set_radius(1.0f);
    zone->set_isTrigger(true);
    auto* item = root.AddComponent<PickupItem>();
    item->type = PickupType::Weapon;
    item->weaponIndex = weaponIndex;
    item->sendEvent = !eventName.empty();
    item->eventName = eventName;
  });
}

const TemplateRef& FighterTemplate() {
  static const TemplateRef t = MakeTemplate("FightingPedestrian", [](GameObject& root) {
    root.AddComponent<Rigidbody>()->set_mass(70.0f);
    auto* capsule = root.AddComponent<CapsuleCollider>();
    capsule->set_radius(0.3f);
    capsule->set_height(1.8f);
    capsule->set_center(Vector3(0, 0.9f, 0));
    auto* animator = root.AddComponent<Animator>();
    animator->set_runtimeAnimatorController(FighterAnimations());
    HumanoidLook look = RandomPedestrianLook();
    look.fistTargets = {"Player"};
    look.fistDamage = kFighterPunch;
    BuildHumanoidBody(root, look);
    auto* character = root.AddComponent<ThirdPersonController>();
    character->maxHealth = 60.0f;
    character->currentHealth = 60.0f;
    character->runSpeed = 3.8f;
    root.AddComponent<MeleeAI>();
    auto* events = root.AddComponent<EventSender>();
    Ref<ThirdPersonController> self = character;
    character->RegisterHandler("ApplyDamage", [self](const std::any& arg) {
      ThirdPersonController* c = self.get();
      if (!c) return;
      if (const CharacterDamage* d = std::any_cast<CharacterDamage>(&arg)) {
        c->TakeDamage(*d);
        return;
      }
      float amount = 0.0f;
      if (ApplyDamageAmount(arg, amount)) c->TakeDamage(MakeDamageRecord(amount));
    });
    Ref<EventSender> sender = events;
    character->onDead.AddListener([sender] {
      EventSender* s = sender.get();
      if (!s) return;
      s->NPCKilledEvent();
      s->AddCrime();
      Instantiate(CashPickupTemplate(kFighterCash), s->transform()->position());
      Destroy(s->gameObject(), 3.0f);
    });
  });
  return t;
}

PedestrianFightTrigger* AddPedestrianFight(GameObject& pedestrianRoot) {
  auto* fight = pedestrianRoot.AddComponent<PedestrianFightTrigger>();
  fight->fightingPedestrian = FighterTemplate();
  fight->parent = &pedestrianRoot;
  fight->spawnPoint = pedestrianRoot.transform();
  return fight;
}

}  // namespace cs
