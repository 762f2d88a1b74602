#pragma once
// The ads facade: the one way gameplay, menus and world components reach the ad networks and
// the analytics service. Every operation is static, returns at once, and is harmless when the
// ad controller, the second network's wrapper or the analytics manager is missing; a rewarded
// request then grants its reward at once, so a build without ads gives every reward for free.
//
// The component itself sits on one whole-run object (it survives scene loads) and only runs the
// ad-break notice: a breaking interstitial shows `adBreakPanel` for 1.5 s of real time first.

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"

namespace cs {

class GameObject;

class AdsManager : public Behaviour {
 public:
  using Action = std::function<void()>;

  // The facade object; filled on creation when empty. Used only for the ad-break sequence.
  static inline Ref<AdsManager> instance;
  // Full-screen notice shown before a breaking interstitial.
  Ref<GameObject> adBreakPanel;

  // Takes `instance` when empty and keeps its object across scene loads.
  void Awake() override;

  // Bottom banner: the second network's when `use_admob_banner`, else the mediation one.
  static void ShowBanner();
  static void HideBanner();
  // The mediation banner only (the second network falls back to it).
  static void ShowMaxBanner();
  static void HideMaxBanner();

  // True only when the controller exists, has an interstitial loaded and is out of capping.
  static bool IsInterstitialAvailable();
  // showAdBreak false: passed to the controller at once, which applies its own checks.
  // showAdBreak true: nothing at all unless an interstitial is available; then the ad-break
  // notice runs and the ad is requested after it.
  static void ShowInterstitilAd(const std::string& placement, bool showAdBreak);

  static bool IsRewardedAvailable();
  // With no controller the reward runs before this returns.
  static void ShowRewardedAd(const std::string& placement, Action rewardAction);
  static void ShowRewardedAd(Action rewardAction, const std::string& placement);

  // Medium-rectangle ad.
  static void ShowMrec(const std::string& placement);
  static void HideMrec();

  // Sends a named analytics event with every space removed from the name; without an analytics
  // manager the name is written to the log as "QX_<name>".
  static void SendFirebaseEevents(std::string_view eventName);

 private:
  Sequence AdBreak(std::string placement);
};

}  // namespace cs
