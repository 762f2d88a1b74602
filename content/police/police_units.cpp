/*
 * Describes the dropped pistol as a template and hands it to the session controller. The root
 * carries the trigger and the PickupItem, and the children below it only give the pickup its look.
 */
#include "content/police/police_units.h"

#include "content/vehicles/vehicle_parts.h"
#include "game/game_controller.h"
#include "platform/core/game_object.h"
#include "platform/graphics/shape_renderer.h"
#include "platform/math/color.h"
#include "platform/physics/sphere_collider.h"
#include "world/pickup_item.h"

namespace cs {

namespace {

constexpr int kHandGunSlot = 1;
constexpr Color kGunMetal{0.16f, 0.16f, 0.18f, 1.0f};
constexpr Color kGlow{1.0f, 0.85f, 0.25f, 0.7f};

}  // namespace

const TemplateRef& PistolPickupTemplate() {
  // A function-local static: the template is made on the first call, and later calls return the
  // same reference.
  static const TemplateRef t = MakeTemplate("PistolPickup", [](GameObject& root) {
    using parts::Child;
    using parts::Shape;
    Shape(*Child(root, "Ring", Vector3(0, 0.03f, 0)), PrimitiveType::Cylinder,
          Vector3(0.9f, 0.01f, 0.9f), kGlow);
    // The 90 degree roll lays the gun on its side; the grip is its child and turns with it.
    auto* gun = Child(root, "Pistol", Vector3(0, 0.12f, 0), Quaternion::Euler(0, 35, 90));
    Shape(*gun, PrimitiveType::Box, Vector3(0.05f, 0.12f, 0.26f), kGunMetal,
          Vector3(0, 0.03f, 0.05f));
    Shape(*Child(*gun, "Grip", Vector3(0, -0.07f, -0.05f), Quaternion::Euler(-15, 0, 0)),
          PrimitiveType::Box, Vector3(0.05f, 0.14f, 0.07f), kGunMetal);
    // As a trigger it reports contact without blocking whoever walks or drives through.
    auto* zone = root.AddComponent<SphereCollider>();
    zone->set_radius(1.0f);
    zone->set_isTrigger(true);
    auto* item = root.AddComponent<PickupItem>();
    item->type = PickupType::Weapon;
    item->weaponIndex = kHandGunSlot;
  });
  return t;
}

void SetUpPoliceUnits(GameController& gc) {
  gc.pistolPickup = PistolPickupTemplate();
}

}  // namespace cs
