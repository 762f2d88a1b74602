#pragma once
// The gameplay scene's rating panel: a dimmed screen with a question, five star buttons (each
// with its filled star, lit up to the one pressed) and a "No thanks" button, run by RateUs.
// The group that carries RateUs stays active; its "RateUsBG" shows and hides.

namespace cs {

class RateUs;
class RateUsPopup;
class Transform;

RateUs* BuildRatingPanel(Transform* canvas);

// The main menu's self-timed rating popup: the same card of five stars with a "Later" button,
// and a thank-you page for one to three stars with its own close button. The group that carries
// RateUsPopup stays active until the player has rated; its "RateUsPopupBG" shows and hides. The
// medium-rectangle ad steps aside while the popup is up, so nothing of it lies under the ad.
RateUsPopup* BuildRatingPopup(Transform* canvas);

}  // namespace cs
