#pragma once
// The gameplay rating panel. Only what the session controller uses at the first ad break is
// here so far: the stored "shown once" flag and the action that opens the panel.

#include <functional>

#include "platform/core/component.h"

namespace cs {

class RateUs : public Behaviour {
 public:
  // Opens the panel; set when the panel is created, empty while there is none.
  static inline std::function<void()> ShowRateUS;

  // The panel has been shown at least once on this install.
  static bool IsFirstTimeShowed();
};

}  // namespace cs
