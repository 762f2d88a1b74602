#pragma once
// The gameplay scene's rating panel: a dimmed screen with a question, five star buttons (each
// with its filled star, lit up to the one pressed) and a "No thanks" button, run by RateUs.
// The group that carries RateUs stays active; its "RateUsBG" shows and hides.

namespace cs {

class RateUs;
class Transform;

RateUs* BuildRatingPanel(Transform* canvas);

}  // namespace cs
