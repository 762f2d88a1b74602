/*
 * Builds two star-rating screens from the ui builders and wires their buttons to the component
 * that handles the presses. In both, an active group carries the component, and a dimmed
 * background inside it starts hidden and holds the card, so showing and hiding the background
 * leaves the component's own object alone. The component is added before the star buttons because
 * their callbacks capture a Ref to it, and its star list and page fields are filled in before the
 * builder returns. A small watcher beside the popup takes the ad away when the background appears.
 */
#include "content/scenes/rating_panel.h"

#include <string>

#include "ads/ads_manager.h"
#include "ads/rate_us.h"
#include "ads/rate_us_popup.h"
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
  // Panel stretches its layout over the parent; this replaces that with a fixed 1000 x 560 card in
  // the middle.
  card->GetComponent<RectLayout>()->Place({0.5f, 0.5f}, {0, 0}, {1000, 560});
  ui::Label("Title", card->transform(), "Enjoying City Sandbox?", {0.5f, 1.0f}, {0, -80}, {900, 90},
            56);
  ui::Label("Ask", card->transform(), "Tap a star to rate us", {0.5f, 1.0f}, {0, -160}, {900, 60},
            34);
  // The callbacks may outlive the component, so they hold a Ref and test it at each press instead
  // of keeping the raw pointer.
  Ref<RateUs> r(rate);
  for (int i = 0; i < RateUs::kStarCount; ++i) {
    // Five stars 160 apart centre on the card: i = 0 gives -320, i = 2 gives 0 and i = 4 gives
    // 320. At 130 wide they leave gaps of 30; another star count would need a new start value.
    const float x = -320.0f + 160.0f * static_cast<float>(i);
    Button* star = ui::MakeButton(
        "Star" + std::to_string(i), card->transform(), "", {0.5f, 0.5f}, {x, -10}, {130, 130},
        [r, i] {
          if (RateUs* p = r.get()) p->StarClick(i);
        },
        Color(0.30f, 0.32f, 0.38f, 1.0f));
    Image* filled =
        ui::Picture("Filled", star->transform(), ui::kAccent, {0.5f, 0.5f}, {0, 0}, {100, 100});
    // The filled star lies over its button and must not catch the press meant for it.
    filled->set_raycastTarget(false);
    filled->gameObject()->SetActive(false);
    // Added in loop order, so stars[i] is the star whose button calls StarClick(i).
    rate->stars.emplace_back(filled->gameObject());
  }
  ui::MakeButton("NoThanksBtn", card->transform(), "No thanks", {0.5f, 0.0f}, {0, 80}, {340, 100},
                 [r] {
                   if (RateUs* p = r.get()) p->NoThanks();
                 });
  rate->rateUsBG = bg;
  return rate;
}

namespace {

// Hides the medium-rectangle ad each time the watched object comes up.
class MrecAsideWhileShown : public Behaviour {
 public:
  Ref<GameObject> watched;
  void LateUpdate() override {
    // An unset or destroyed object counts as not shown.
    const bool up = watched && watched->activeInHierarchy();
    // Acts only on the change from hidden to shown: for hidden, shown, shown, hidden, shown it
    // hides the ad on the second and fifth frames.
    if (up && !wasUp_) AdsManager::HideMrec();
    wasUp_ = up;
  }

 private:
  bool wasUp_ = false;
};

}  // namespace

RateUsPopup* BuildRatingPopup(Transform* canvas) {
  auto* group = ui::Group("RateUsPopup", canvas, true);
  auto* bg = ui::Panel("RateUsPopupBG", group->transform(), Color(0, 0, 0, 0.75f), false);
  // The popup's own object goes away for good once the player has rated, and RateUsPopup does
  // that on creation; so the panel is complete before the component is added.
  auto* card = ui::Panel("Card", bg->transform(), ui::kPanel, true, 0);
  card->GetComponent<RectLayout>()->Place({0.5f, 0.5f}, {0, 0}, {1000, 560});
  ui::Label("Title", card->transform(), "Having fun in the city?", {0.5f, 1.0f}, {0, -80},
            {900, 90}, 56);
  ui::Label("Ask", card->transform(), "Tap a star to rate us", {0.5f, 1.0f}, {0, -160}, {900, 60},
            34);
  auto* thanks = ui::Panel("ThankYou", bg->transform(), ui::kPanel, false, 0);
  thanks->GetComponent<RectLayout>()->Place({0.5f, 0.5f}, {0, 0}, {1000, 460});
  ui::Label("Title", thanks->transform(), "Thank you!", {0.5f, 1.0f}, {0, -90}, {900, 90}, 60);
  ui::Label("Text", thanks->transform(), "We read every rating and keep making the city better.",
            {0.5f, 1.0f}, {0, -190}, {940, 60}, 32);

  auto* popup = group->AddComponent<RateUsPopup>();
  // Sits on the group, not on the background it watches: it has to see the background hidden to
  // reset wasUp_ before the next showing.
  group->AddComponent<MrecAsideWhileShown>()->watched = bg;
  Ref<RateUsPopup> r(popup);
  for (int i = 0; i < RateUsPopup::kStarCount; ++i) {
    const float x = -320.0f + 160.0f * static_cast<float>(i);
    Button* star = ui::MakeButton(
        "Star" + std::to_string(i), card->transform(), "", {0.5f, 0.5f}, {x, -10}, {130, 130},
        [r, i] {
          if (RateUsPopup* p = r.get()) p->StarClick(i);
        },
        Color(0.30f, 0.32f, 0.38f, 1.0f));
    Image* filled =
        ui::Picture("Filled", star->transform(), ui::kAccent, {0.5f, 0.5f}, {0, 0}, {100, 100});
    filled->set_raycastTarget(false);
    filled->gameObject()->SetActive(false);
    popup->stars.emplace_back(filled->gameObject());
  }
  // Closing either page hides the popup; its count starts again from the moment it opened.
  Ref<GameObject> bgRef(bg);
  Ref<GameObject> thanksRef(thanks);
  auto close = [bgRef, thanksRef] {
    // The thank-you page keeps its own active flag under the background; if only the background
    // were hidden, the page would still be up at the next opening.
    if (GameObject* t = thanksRef.get()) t->SetActive(false);
    if (GameObject* b = bgRef.get()) b->SetActive(false);
  };
  ui::MakeButton("LaterBtn", card->transform(), "Later", {0.5f, 0.0f}, {0, 80}, {340, 100}, close);
  ui::MakeButton("CloseBtn", thanks->transform(), "Close", {0.5f, 0.0f}, {0, 80}, {340, 100},
                 close);
  popup->rateUsBG = bg;
  popup->rateUsPanel = card;
  popup->thankYouPanel = thanks;
  return popup;
}

}  // namespace cs
