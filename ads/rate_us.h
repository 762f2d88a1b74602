#pragma once
// The gameplay rating panel. The session controller opens it the first time at its first timed
// ad break (through ShowRateUS); after that it comes back on a timer of Rate_us_popup seconds of
// real time until the player rates four or five stars, which hands over to the store's review
// flow and ends the prompts for good. The panel pauses the game while it is up.
//
// Stored: "IsRated" and "IsFirstTimeShowed" (0/1).
//
// Callbacks: Awake sets ShowRateUS and, on an install that has shown the panel before, starts
// the timer unless the player has rated. The object carrying RateUs stays active; rateUsBG is
// the panel that shows and hides.

#include <functional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"

namespace cs {

class GameObject;

class RateUs : public Behaviour {
 public:
  static constexpr int kStarCount = 5;
  static constexpr float kLowRatingClose = 0.5f;   // real seconds
  static constexpr float kHighRatingClose = 1.0f;  // real seconds

  // Opens the panel; set when the panel is created, empty while there is none.
  static inline std::function<void()> ShowRateUS;

  // The panel has been shown at least once on this install.
  static bool IsFirstTimeShowed();
  static void SetFirstTimeShowed(bool on);
  // The player gave four or five stars.
  static bool IsRated();
  static void SetRated(bool on);

  Ref<GameObject> rateUsBG;
  // The five filled stars, 0 to 4.
  std::vector<Ref<GameObject>> stars;

  void Awake() override;

  // Star buttons 0 to 4: fills the stars up to `index` and rates.
  void StarClick(int index);
  void NoThanks();

 private:
  void Show();
  void SetStars(int upTo);
  void StartTimer();
  Sequence Timer();
  Sequence Rate(int index);
  SequenceHandle timer_;
  SequenceHandle rating_;
};

}  // namespace cs
