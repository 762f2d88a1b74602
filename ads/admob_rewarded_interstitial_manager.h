#pragma once
// Kept for the second network's rewarded interstitial; it has no behaviour of its own.

#include "services/generic_singleton_class.h"

namespace cs {

class AdmobRewardedInterstitialManager
    : public GenericSingletonClass<AdmobRewardedInterstitialManager> {
 public:
  bool hasGaveReward = false;
};

}  // namespace cs
