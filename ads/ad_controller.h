#pragma once
// The mediation ad controller: full-screen ads, banners and the MREC behind the AdsManager
// facade. Gameplay never calls it directly; the facade asks it for availability and hands it
// show and hide requests. The controller lives for the whole run and is reached through
// `instance`, which reads empty once its object is destroyed.
//
// The operations the facade calls are virtual so a test can stand in a controller of its own.

#include <functional>
#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace cs {

class InappReviewManager;

class AdController : public Behaviour {
 public:
  enum class AdType {
    STATIC = 0,
    INTERSTITIAL = 1,
    REWARDED = 2,
    REWARDED_INTERSTITIAL = 3,
    NO_AD = 4,
    OPEN_AD = 5,
    OPEN_AD_MAX = 6,
    INTERSTITIAL_LIMITED = 7,
  };
  enum class BannerAdTypes { BANNER = 0, ADAPTIVE = 1, NATIVE = 2, IDLE_NATIVE = 3 };

  // The live controller; filled on creation when empty.
  static inline Ref<AdController> instance;

  // The in-app review component kept on the controller's object (rating prompts, menu).
  Ref<InappReviewManager> iapInstance;

  void Awake() override;

  virtual void ShowAd(AdType type, const std::string& adPlacement,
                      std::function<void()> rewardAction);
  virtual void ShowBannerAd(BannerAdTypes type, const std::string& placement);
  virtual void HideBannerAd(BannerAdTypes type);
  virtual bool IsInterstitialAdAvailable();
  virtual bool IsInterTimeComplete();
  virtual bool IsRewardedAdAvailable();
};

}  // namespace cs
