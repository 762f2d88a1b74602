#pragma once
// The store's in-app review flow, kept on the ad controller's object.

#include "platform/core/component.h"

namespace cs {

class InappReviewManager : public Behaviour {
 public:
  // Starts the review flow.
  virtual void showRateMenu();
};

}  // namespace cs
