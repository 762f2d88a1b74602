#pragma once
// A self-timed rating panel. It counts scaled play time while neither its panel nor its
// thank-you page is up and opens after Rate_us_popup seconds (the first opening on an install
// waits for at least 60 s unless the remote interval comes sooner). One to three stars show the
// thank-you page; four or five start the store's review flow and remove the popup for good.
//
// Stored: "RateUsPopup_IsRated" and "IsFirstTimeRateUsDisplayed" (0/1).
//
// Callbacks: Awake destroys the object when the player has rated; Update counts.

#include <functional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"

namespace cs {

class GameObject;

class RateUsPopup : public Behaviour {
 public:
  static constexpr int kStarCount = 5;
  static constexpr float kFirstTimeSeconds = 60.0f;

  // Declared for symmetry with the gameplay panel; nothing sets it.
  static inline std::function<void()> ShowRateUS;

  static bool IsRated();
  static void SetRated(bool on);
  static bool IsFirstTimeRateUsDisplayed();
  static void SetFirstTimeRateUsDisplayed(bool on);

  Ref<GameObject> rateUsBG;
  Ref<GameObject> rateUsPanel;
  Ref<GameObject> thankYouPanel;
  std::vector<Ref<GameObject>> stars;
  float timerCount = 0.0f;

  void Awake() override;
  void Update() override;

  void StarClick(int index);
  void ShowRateUI();

 private:
  void SetStars(int upTo);
  Sequence Rate(int index);
  SequenceHandle rating_;
};

}  // namespace cs
