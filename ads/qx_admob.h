#pragma once
// Wrapper of the second ad network, as far as the ads facade, the analytics manager and the
// mediation controller call it: start-up, its bottom banner and its app-open ad.

#include <memory>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/sdk/ads/second_ad_network_sdk.h"

namespace cs {

class QxAdmob : public Behaviour {
 public:
  // Filled on creation when empty.
  static inline Ref<QxAdmob> Instance;
  // The loaded app-open ad, empty while there is none.
  std::shared_ptr<INetworkAppOpenAd> appOpenAd;

  void Awake() override;
  // Starts the network's SDK; called by the analytics manager 1 s before the mediation
  // controller starts.
  virtual void Init();
  virtual void ShowBanner();
  virtual void HideBanner();
  // Shows the held app-open ad if it can be shown, else loads one.
  virtual void ShowAppOpenAd();
};

}  // namespace cs
