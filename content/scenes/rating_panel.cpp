#include "content/scenes/rating_panel.h"

#include <string>

#include "ads/rate_us.h"
#include "content/scenes/ui_kit.h"
#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_layout.h"

namespace cs {

RateUs* BuildRatingPanel(Transform* canvas) {
  auto* group = ui::Group("RateUs", canvas, true);
  auto* rate = group->AddComponent<RateUs>();
  auto* bg = ui::Panel("RateUsBG", group->transform(), Color(0, 0, 0, 0.75f), false);
  auto* card = ui::Panel("Card", bg->transform(), ui::kPanel, true, 0);
  card->GetComponent<RectLayout>()->Place({0.5f, 0.5f}, {0, 0}, {1000, 560});
  ui::Label("Title", card->transform(), "Enjoying City Sandbox?", {0.5f, 1.0f}, {0, -80}, {900, 90},
            56);
  ui::Label("Ask", card->transform(), "Tap a star to rate us", {0.5f, 1.0f}, {0, -160}, {900, 60},
            34);
  Ref<RateUs> r(rate);
  for (int i = 0; i < RateUs::kStarCount; ++i) {
    const float x = -320.0f + 160.0f * static_cast<float>(i);
    Button* star = ui::MakeButton(
        "Star" + std::to_string(i), card->transform(), "", {0.5f, 0.5f}, {x, -10}, {130, 130},
        [r, i] {
          if (RateUs* p = r.get()) p->StarClick(i);
        },
        Color(0.30f, 0.32f, 0.38f, 1.0f));
    Image* filled =
        ui::Picture("Filled", star->transform(), ui::kAccent, {0.5f, 0.5f}, {0, 0}, {100, 100});
    filled->set_raycastTarget(false);
    filled->gameObject()->SetActive(false);
    rate->stars.emplace_back(filled->gameObject());
  }
  ui::MakeButton("NoThanksBtn", card->transform(), "No thanks", {0.5f, 0.0f}, {0, 80}, {340, 100},
                 [r] {
                   if (RateUs* p = r.get()) p->NoThanks();
                 });
  rate->rateUsBG = bg;
  return rate;
}

}  // namespace cs
