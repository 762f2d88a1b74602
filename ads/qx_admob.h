#pragma once
// Wrapper of the second ad network, as far as the ads facade calls it: its bottom banner.

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace cs {

class QxAdmob : public Behaviour {
 public:
  // Filled on creation when empty.
  static inline Ref<QxAdmob> Instance;

  void Awake() override;
  virtual void ShowBanner();
  virtual void HideBanner();
};

}  // namespace cs
