/*
 * Fills in a PoliceSystem for the gameplay scene and gives it HUD objects to show and hide. The
 * system receives the star panel, the stars in left-to-right order and the button object, while
 * the button holds a Ref back to the system.
 */
#include "content/police/police_hud.h"

#include <string>

#include "content/city/city.h"
#include "content/police/police_car_templates.h"
#include "content/scenes/ui_kit.h"
#include "content/vehicles/vehicle_templates.h"
#include "platform/core/game_object.h"
#include "platform/physics/layer_mask.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "world/police_system.h"

namespace cs {

namespace {

constexpr int kStarCount = 4;
constexpr Color kStarLit{1.0f, 0.84f, 0.15f, 1.0f};
constexpr Color kStarSlot{1.0f, 1.0f, 1.0f, 0.18f};
// Seconds without a new crime for one to be forgiven.
constexpr float kTimeToClearOneCrime = 6.0f;

}  // namespace

// Returns a bit mask with one bit set per layer, not a layer index, so a further layer must be
// shifted and OR-ed in the same way.
int PoliceObstacleLayers() {
  return (1 << LayerMask::Default) | (1 << kPlayerVehicleLayer) | (1 << kCityBuildingLayer) |
         (1 << kCityWaterLayer) | (1 << kVehicleEntryLayer);
}

void SetUpPoliceSystem(PoliceSystem& police, Transform* hud, Transform* pursued) {
  police.target = pursued;
  police.policeCarTemplates = PoliceCarTemplates();
  police.obstacleLayer = PoliceObstacleLayers();
  police.timeToClearOneCrime = kTimeToClearOneCrime;

  // Four slots at the top centre; a lit star sits in each slot.
  auto* panel = ui::Group("StarPanel", hud, true);
  police.starPanel = panel;
  // Emptied first so that the list ends with exactly kStarCount entries, whatever it held before.
  police.stars.clear();
  for (int i = 0; i < kStarCount; ++i) {
    // The row is centred on x = 0: the slots land at -165, -55, 55 and 165, leaving 20 between
    // pictures 90 wide.
    const Vector2 at(-165.0f + 110.0f * static_cast<float>(i), -70.0f);
    Image* slot = ui::Picture("StarSlot" + std::to_string(i), panel->transform(), kStarSlot,
                              {0.5f, 1.0f}, at, {90, 90});
    Image* star = ui::Picture("Star", slot->transform(), kStarLit, {0.5f, 0.5f}, {0, 0}, {70, 70});
    // Only the lit star is switched off; its slot stays visible as the empty place.
    star->gameObject()->SetActive(false);
    police.stars.emplace_back(star->gameObject());
  }

  Button* remove = ui::MakeButton(
      "RemovePoliceBtn", hud, "Lose the police (ad)", {0.5f, 1.0f}, {0, -175}, {420, 90},
      [system = Ref<PoliceSystem>(&police)] {
        if (PoliceSystem* p = system.get()) p->RemovePoliceByAD();
      },
      ui::kAccent);
  remove->gameObject()->SetActive(false);
  police.removePoliceByAdBtn = remove->gameObject();
}

}  // namespace cs
