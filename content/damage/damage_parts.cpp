/*
 * Builds the objects and components behind damage and its rewards: explosions, vehicle smoke
 * stages, the cash label, pickups and a pedestrian who fights back. The Add functions fit parts to
 * an object the caller already has, the Template functions wrap a builder for later instantiation,
 * and the Place functions put instances at fixed spots. A fight leads from the trigger's fighter
 * template to the fighter's death, which reports the kill and drops a cash pickup. The explosion
 * and fighter templates are made once and shared, while pickup templates are made per call because
 * their contents differ.
 */
#include "content/damage/damage_parts.h"

#include <any>
#include <cstdint>
#include <memory>
#include <string>

#include "content/characters/humanoid_body.h"
#include "content/scenes/ui_kit.h"
#include "content/vehicles/vehicle_parts.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/resources.h"
#include "platform/core/transform.h"
#include "platform/graphics/particle_effect.h"
#include "platform/graphics/shape_renderer.h"
#include "platform/math/color.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"
#include "platform/packages/third_person/melee_ai.h"
#include "platform/packages/third_person/third_person_controller.h"
#include "platform/packages/weapons/object_pool.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/ui/map_view.h"
#include "platform/ui/text.h"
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
  // Built by the lambda on the first call only; later calls return the same controller, so a
  // change to it would reach every fighter.
  static std::shared_ptr<AnimatorController> c = [] {
    auto a = std::make_shared<AnimatorController>("Fighter");
    a->AddFloat("InputMagnitude");
    a->AddBool("IsSprinting");
    AddHumanoidStates(*a, "Locomotion");
    return a;
  }();
  return c;
}

using parts::Shape;

}  // namespace

void AddExplosionEffect(GameObject& root, float scale, uint64_t seed) {
  // A fireball thrown up and out, and the dark smoke that rolls up after it.
  auto* fire = GameObject::Create("Fire", root.transform())->AddComponent<ParticleEffect>();
  // Burst and maximum are equal, so the cap leaves room for the whole burst; raise them together.
  fire->burstCount = 26;
  fire->maxParticles = 26;
  fire->lifetime = 0.7f;
  fire->speed = 7.0f * scale;
  fire->spread = 0.8f;
  fire->drag = 4.0f;
  fire->rise = 2.0f;
  fire->startSize = 0.9f * scale;
  fire->endSize = 2.2f * scale;
  fire->startColor = Color(1.0f, 0.95f, 0.55f, 1.0f);
  fire->endColor = Color(0.85f, 0.25f, 0.05f, 0.0f);
  fire->offset = Vector3(0, 0.4f * scale, 0);
  fire->seed = seed;
  auto* smoke = GameObject::Create("Smoke", root.transform())->AddComponent<ParticleEffect>();
  smoke->burstCount = 14;
  smoke->maxParticles = 14;
  smoke->lifetime = 1.4f;
  smoke->speed = 3.0f * scale;
  smoke->spread = 0.6f;
  smoke->drag = 2.0f;
  smoke->rise = 2.5f;
  smoke->startSize = 1.0f * scale;
  smoke->endSize = 2.4f * scale;
  smoke->startColor = Color(0.25f, 0.22f, 0.2f, 0.55f);
  smoke->endColor = Color(0.5f, 0.5f, 0.5f, 0.0f);
  smoke->offset = Vector3(0, 0.8f * scale, 0);
  // A seed one higher keeps the smoke from sharing the fire's random sequence.
  smoke->seed = seed + 1;
}

const TemplateRef& VehicleExplosionTemplate() {
  static const TemplateRef t = MakeTemplate("VehicleExplosion", [](GameObject& root) {
    AddExplosionEffect(root, 1.5f, 11);
    // Must stay longer than the smoke's 1.4 lifetime, or the object would go back to the pool with
    // puffs still showing.
    root.AddComponent<PoolMember>()->returnAfter = 1.9f;
  });
  return t;
}

Damager* AddVehicleDamage(GameObject& vehicleRoot) {
  auto* damager = vehicleRoot.AddComponent<Damager>();
  for (int i = 0; i < 3; ++i) {
    // Light grey, darker and black smoke rising from the bonnet, thicker at each stage.
    GameObject* smoke =
        GameObject::Create("DamageSmoke" + std::to_string(i), vehicleRoot.transform());
    // A local offset, so the smoke source moves and turns with the vehicle.
    smoke->transform()->set_localPosition(Vector3(0, 1.1f, 0.9f));
    auto* puffs = smoke->AddComponent<ParticleEffect>();
    // The rates are 5, 9 and 13. With a lifetime of 1.6 the thickest stage has about 21 puffs
    // alive at once, under the cap of 24; a higher rate or longer life needs a higher cap.
    puffs->rate = 5.0f + 4.0f * static_cast<float>(i);
    puffs->maxParticles = 24;
    puffs->lifetime = 1.6f;
    puffs->speed = 0.8f;
    puffs->spread = 0.3f;
    puffs->drag = 1.0f;
    puffs->rise = 1.5f;
    puffs->startSize = 0.35f;
    puffs->endSize = 1.4f + 0.4f * static_cast<float>(i);
    puffs->startColor = kSmoke[i];
    // The same colour with zero alpha, so a puff fades out without changing shade.
    puffs->endColor = Color(kSmoke[i].r, kSmoke[i].g, kSmoke[i].b, 0.0f);
    puffs->seed = 100 + static_cast<uint64_t>(i);
    // The puffs are made when the smoke first shows: every placed and traffic car has three
    // stages, and most are never damaged.
    smoke->SetActive(false);
    // Appended from lightest to blackest, so the position in the list is the stage number.
    damager->damageParticles.emplace_back(smoke);
  }
  damager->Effect = VehicleExplosionTemplate();
  damager->originalObject = &vehicleRoot;
  vehicleRoot.AddComponent<CrashDamage>();
  return damager;
}

// The label is created under the holder before the Cash component is added to that same holder,
// and the component is what the caller gets back.
Cash* BuildCashLabel(Transform* hud) {
  GameObject* holder = GameObject::Create("Cash", hud);
  // Read after its icon, which the HUD puts to its left.
  ui::Label("CashText", holder->transform(), "0", {1, 1}, {-440, -70}, {200, 90}, 44)
      ->set_alignment(TextAnchor::MiddleLeft);
  return holder->AddComponent<Cash>();
}

namespace {

// Returns the new object so that further pieces can be hung on it, as the paper bands are on their
// bundles.
GameObject* Piece(GameObject& parent, const char* name, PrimitiveType p, Vector3 at, Vector3 size,
                  Color color, Quaternion turn = Quaternion::identity()) {
  GameObject* go = parts::Child(parent, name, at, turn);
  Shape(*go, p, size, color);
  return go;
}

// The glow that marks something to pick up: a ring on the ground and a faint column of light
// seen from down the street.
void PickupGlow(GameObject& root, Color tint) {
  // Only the tint's red, green and blue are used; ring and beam each set their own alpha, so the
  // tint's alpha has no effect.
  Piece(root, "Ring", PrimitiveType::Cylinder, Vector3(0, 0.02f, 0), Vector3(1.3f, 0.01f, 1.3f),
        Color(tint.r, tint.g, tint.b, 0.55f));
  Piece(root, "Beam", PrimitiveType::Cylinder, Vector3(0, 1.5f, 0), Vector3(0.5f, 1.5f, 0.5f),
        Color(tint.r, tint.g, tint.b, 0.16f));
}

// A gun lying in the air above its ring, for slot 2 (assault rifle), 3 (sniper) or 4 (rocket
// launcher), pointing along +X.
void GunModel(GameObject& root, int slot) {
  constexpr Color kMetal{0.16f, 0.16f, 0.18f, 1.0f};
  constexpr Color kWood{0.45f, 0.28f, 0.14f, 1.0f};
  constexpr Color kOlive{0.30f, 0.38f, 0.20f, 1.0f};
  auto* gun = GameObject::Create("Gun", root.transform());
  gun->transform()->set_localPosition(Vector3(0, 0.85f, 0));
  // The pieces below are laid out with the muzzle toward +Z; the quarter turn about Y swings that
  // to +X. Height and tilt are set here once for the whole gun.
  gun->transform()->set_localRotation(Quaternion::Euler(0, 90, -8));
  switch (slot) {
    case 3:
      Piece(*gun, "Body", PrimitiveType::Box, Vector3(0, 0, 0), Vector3(0.07f, 0.1f, 0.6f), kOlive);
      // Cylinders stand along Y, so a quarter turn about X lays this one along the gun.
      Piece(*gun, "Barrel", PrimitiveType::Cylinder, Vector3(0, 0.01f, 0.6f),
            Vector3(0.03f, 0.3f, 0.03f), kMetal, Quaternion::Euler(90, 0, 0));
      Piece(*gun, "Scope", PrimitiveType::Cylinder, Vector3(0, 0.1f, 0.05f),
            Vector3(0.06f, 0.15f, 0.06f), kMetal, Quaternion::Euler(90, 0, 0));
      Piece(*gun, "Stock", PrimitiveType::Box, Vector3(0, -0.03f, -0.4f),
            Vector3(0.06f, 0.14f, 0.26f), kOlive);
      break;
    case 4:
      Piece(*gun, "Tube", PrimitiveType::Cylinder, Vector3(0, 0, 0), Vector3(0.16f, 0.55f, 0.16f),
            kOlive, Quaternion::Euler(90, 0, 0));
      Piece(*gun, "Warhead", PrimitiveType::Sphere, Vector3(0, 0, 0.6f),
            Vector3(0.14f, 0.14f, 0.24f), Color(0.55f, 0.1f, 0.08f, 1.0f));
      Piece(*gun, "Grip", PrimitiveType::Box, Vector3(0, -0.12f, 0.05f),
            Vector3(0.05f, 0.14f, 0.06f), kMetal);
      break;
    // Slot 2 lands here, and so does any number without its own case, so a pickup is never left
    // without a model.
    default:
      Piece(*gun, "Body", PrimitiveType::Box, Vector3(0, 0, 0), Vector3(0.07f, 0.11f, 0.45f),
            kMetal);
      Piece(*gun, "Barrel", PrimitiveType::Cylinder, Vector3(0, 0.02f, 0.35f),
            Vector3(0.03f, 0.13f, 0.03f), kMetal, Quaternion::Euler(90, 0, 0));
      Piece(*gun, "Magazine", PrimitiveType::Box, Vector3(0, -0.12f, 0.06f),
            Vector3(0.05f, 0.18f, 0.08f), kMetal, Quaternion::Euler(-20, 0, 0));
      Piece(*gun, "Stock", PrimitiveType::Box, Vector3(0, -0.03f, -0.32f),
            Vector3(0.06f, 0.12f, 0.22f), kWood);
      Piece(*gun, "Grip", PrimitiveType::Box, Vector3(0, -0.1f, -0.1f),
            Vector3(0.05f, 0.12f, 0.06f), kWood);
      break;
  }
}

}  // namespace

// The value is captured by copy because the builder can run after this call has returned.
TemplateRef CashPickupTemplate(int value) {
  return MakeTemplate("CashPickup", [value](GameObject& root) {
    // A few bundles of notes with paper bands.
    constexpr Color kNote{0.35f, 0.7f, 0.35f, 1.0f};
    constexpr Color kBand{0.95f, 0.92f, 0.8f, 1.0f};
    for (int i = 0; i < 3; ++i) {
      // The bundles climb in steps of 0.09, a little more than their 0.08 thickness, so they don't
      // cut into each other. Their centres are at heights 0.06, 0.15 and 0.24, turned by 0, 18 and
      // 36 degrees.
      const Vector3 at(0.05f * static_cast<float>(i - 1), 0.06f + 0.09f * static_cast<float>(i),
                       0.03f * static_cast<float>(i % 2));
      GameObject* bundle =
          Piece(root, "Bundle", PrimitiveType::Box, at, Vector3(0.36f, 0.08f, 0.17f), kNote,
                Quaternion::Euler(0, 18.0f * static_cast<float>(i), 0));
      // Slightly thicker and wider than the bundle (0.085 against 0.08, 0.175 against 0.17), so
      // the band shows on the outside instead of being buried in the notes.
      Piece(*bundle, "Band", PrimitiveType::Box, Vector3(0, 0, 0), Vector3(0.07f, 0.085f, 0.175f),
            kBand);
    }
    PickupGlow(root, Color(0.3f, 0.95f, 0.4f, 1.0f));
    auto* zone = root.AddComponent<SphereCollider>();
    zone->set_radius(0.8f);
    zone->set_center(Vector3(0, 0.5f, 0));
    // A trigger reports contact without blocking, so the player can walk into the pickup.
    zone->set_isTrigger(true);
    auto* item = root.AddComponent<PickupItem>();
    item->type = PickupType::Cash;
    item->cashValue = value;
  });
}

// The index both picks the model and is stored on the item. An index without its own model looks
// like the assault rifle but is still stored unchanged.
TemplateRef WeaponPickupTemplate(int weaponIndex, const std::string& eventName) {
  return MakeTemplate("WeaponPickup", [weaponIndex, eventName](GameObject& root) {
    GunModel(root, weaponIndex);
    PickupGlow(root, Color(1.0f, 0.8f, 0.2f, 1.0f));
    root.AddComponent<MapMarker>()->color = Color(1.0f, 0.8f, 0.2f, 1.0f);
    auto* zone = root.AddComponent<SphereCollider>();
    zone->set_radius(1.0f);
    zone->set_center(Vector3(0, 0.8f, 0));
    zone->set_isTrigger(true);
    auto* item = root.AddComponent<PickupItem>();
    item->type = PickupType::Weapon;
    item->weaponIndex = weaponIndex;
    // An empty event name switches the event off.
    item->sendEvent = !eventName.empty();
    item->eventName = eventName;
  });
}

// The quarter turn about Y points the walker's forward axis along +X, which is east.
void PlaceBystander() {
  // On the pavement west of the start, looking at the player: the first one to pick a fight
  // with.
  GameObject* walker = Instantiate(Resources::Load("Vehicles/Pedestrian"), Vector3(-78, 0, -18),
                                   Quaternion::Euler(0, 90, 0));
  if (walker) walker->set_name("Bystander");
}

void PlaceWeaponPickups() {
  struct Spot {
    int slot;
    Vector3 at;
    const char* event;
  };
  // Beside the player's start, east of it, where a first look around finds them.
  for (Spot s : {Spot{2, Vector3(-65, 0, -18), "World_AK47_Pickup"},
                 Spot{3, Vector3(-65, 0, -22), "World_Sniper_Pickup"},
                 Spot{4, Vector3(-65, 0, -14), "World_Rocket_Pickup"}}) {
    // Each spot needs its own template, since slot and event name are fixed when the template is
    // made.
    GameObject* pickup = Instantiate(WeaponPickupTemplate(s.slot, s.event), s.at);
    if (pickup) pickup->set_name(std::string("WeaponPickup") + std::to_string(s.slot));
  }
}

const TemplateRef& FighterTemplate() {
  static const TemplateRef t = MakeTemplate("FightingPedestrian", [](GameObject& root) {
    root.AddComponent<Rigidbody>()->set_mass(70.0f);
    auto* capsule = root.AddComponent<CapsuleCollider>();
    capsule->set_radius(0.3f);
    capsule->set_height(1.8f);
    // Half the height of 1.8, which puts the capsule's bottom at the root's origin, level with the
    // feet.
    capsule->set_center(Vector3(0, 0.9f, 0));
    auto* animator = root.AddComponent<Animator>();
    animator->set_runtimeAnimatorController(FighterAnimations());
    HumanoidLook look = RandomPedestrianLook();
    // The look must be complete before BuildHumanoidBody is called with it.
    look.fistTargets = {"Player"};
    look.fistDamage = kFighterPunch;
    BuildHumanoidBody(root, look);
    auto* character = root.AddComponent<ThirdPersonController>();
    // Maximum and current health are set together so that the fighter starts at full health.
    character->maxHealth = 60.0f;
    character->currentHealth = 60.0f;
    character->runSpeed = 3.8f;
    root.AddComponent<MeleeAI>();
    auto* events = root.AddComponent<EventSender>();
    // The handler is stored on the character itself, so it holds a Ref and checks it on each call
    // instead of relying on a raw pointer.
    Ref<ThirdPersonController> self = character;
    character->RegisterHandler("ApplyDamage", [self](const std::any& arg) {
      ThirdPersonController* c = self.get();
      if (!c) return;
      // Damage arrives in two forms. A full record is passed on as it is; otherwise a plain amount
      // is extracted and wrapped in a record. The pointer form of any_cast gives null on a
      // mismatch instead of throwing, and an argument that fits neither form is ignored.
      if (const CharacterDamage* d = std::any_cast<CharacterDamage>(&arg)) {
        c->TakeDamage(*d);
        return;
      }
      float amount = 0.0f;
      if (ApplyDamageAmount(arg, amount)) c->TakeDamage(MakeDamageRecord(amount));
    });
    Ref<EventSender> sender = events;
    // On death the kill and the crime are reported and the cash is dropped where the fighter is at
    // that moment. The body is destroyed only after a delay of 3 seconds, so its position can
    // still be read here.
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

// The trigger is handed the pedestrian's transform and not a position read now, because the
// pedestrian will have walked on by the time a fight starts.
PedestrianFightTrigger* AddPedestrianFight(GameObject& pedestrianRoot) {
  auto* fight = pedestrianRoot.AddComponent<PedestrianFightTrigger>();
  fight->fightingPedestrian = FighterTemplate();
  fight->parent = &pedestrianRoot;
  fight->spawnPoint = pedestrianRoot.transform();
  return fight;
}

}  // namespace cs
