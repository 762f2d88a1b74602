#pragma once
// The store's in-app review flow, kept on the ad controller's object: a short pause, a request
// for the review flow, then its launch. Failures are logged by their error's name; the player's
// stored rating is never touched here.

#include "platform/core/component.h"
#include "platform/core/sequence.h"

namespace cs {

class InappReviewManager : public Behaviour {
 public:
  static constexpr float kStartDelay = 0.1f;  // real seconds

  // Starts the review flow (requireRate).
  virtual void showRateMenu();
  Sequence requireRate();
};

}  // namespace cs
