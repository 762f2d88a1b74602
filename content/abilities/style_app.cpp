/*
 * Fills the phone's Style screen with a button per wardrobe item and keeps their captions current.
 * A press only calls SelectItem; the caption is not touched there but read back from the stored
 * variant in each Update, so it also follows changes made elsewhere.
 */
#include "content/abilities/style_app.h"

#include <string>
#include <vector>

#include "abilities/customization_handler.h"
#include "content/characters/wardrobe.h"
#include "content/scenes/ui_kit.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace cs {

namespace {

// Reused in turn by item number, so a seventh item gets the first colour again.
constexpr Color kItemColors[6] = {{0.45f, 0.3f, 0.2f, 1},  {0.75f, 0.2f, 0.25f, 1},
                                  {0.85f, 0.5f, 0.15f, 1}, {0.2f, 0.35f, 0.6f, 1},
                                  {0.3f, 0.3f, 0.34f, 1},  {0.55f, 0.3f, 0.7f, 1}};

// Scene content: each button's second line shows what the player wears of its item.
class WornCaptions : public Behaviour {
 public:
  Ref<CustomizationHandler> handler;
  // The position in this list is the item number, so a null label must keep its place.
  std::vector<Ref<Text>> labels;
  void Update() override {
    CustomizationHandler* h = handler.get();
    if (!h) return;
    // Stops at the shorter list, in case items are added or removed after the buttons were built.
    for (size_t i = 0; i < labels.size() && i < h->CustomizationItems.size(); ++i) {
      Text* t = labels[i].get();
      if (!t) continue;
      const int item = static_cast<int>(i);
      const int worn = customization::StoredVariant(item, h->CustomizationItems[i]);
      t->set_text(WardrobeItemName(item) + "\n" + WardrobeVariantName(item, worn));
    }
  }
};

}  // namespace

void BuildStyleApp(Transform* screen, GameObject& player) {
  auto* handler = player.GetComponent<CustomizationHandler>();
  if (!handler) {
    Log::Warning("the player has no wardrobe; the phone's Style app is empty");
    return;
  }
  ui::Label("Hint", screen, "Tap to change", {0.5f, 1.0f}, {0, -150}, {500, 60}, 30);
  Ref<CustomizationHandler> ref(handler);
  auto* captions = screen->gameObject()->AddComponent<WornCaptions>();
  captions->handler = handler;
  const int count = static_cast<int>(handler->CustomizationItems.size());
  for (int i = 0; i < count; ++i) {
    // Two columns, filled row by row: item 3 goes right, at x = 120, in row 3 / 2 = 1, at y = 0.
    const float x = i % 2 ? 120.0f : -120.0f;
    const float y = 190.0f - 190.0f * static_cast<float>(i / 2);
    Button* button = ui::MakeButton(
        WardrobeItemName(i) + "Btn", screen, WardrobeItemName(i), {0.5f, 0.5f}, {x, y}, {220, 160},
        [ref, i] {
          if (CustomizationHandler* h = ref.get()) h->SelectItem(i);
        },
        kItemColors[i % 6]);
    captions->labels.emplace_back(button->GetComponentInChildren<Text>(true));
  }
}

}  // namespace cs
