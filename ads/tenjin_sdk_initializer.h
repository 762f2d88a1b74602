#pragma once
// The game's one link to the install-attribution service: on start it takes the client for the
// build's attribution key, declares the store, connects and follows the mediation SDK's
// impressions; the second network's loaders hand it their ad objects so that their paid
// impressions are attributed too. The key is configuration and is never logged.

#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/sdk/ads/attribution_sdk.h"
#include "platform/sdk/ads/second_ad_network_sdk.h"

namespace cs {

class TenjinSdkInitializer : public Behaviour {
 public:
  // Registered on creation.
  static inline Ref<TenjinSdkInitializer> initializer;
  // The SDK client; null until TenjinConnect. Forwarding before that does nothing.
  IAttributionClient* instance = nullptr;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void TenjinConnect();

  using View = std::shared_ptr<INetworkBannerView>;
  using FullScreen = std::shared_ptr<INetworkFullScreenAd>;
  void AdmobAppOpenSubscription(const FullScreen& ad, const std::string& adUnitId);
  void AdmobBannerSubscription(const View& view, const std::string& adUnitId);
  void AdmobAdaptiveBannerViewSubscription(const View& view, const std::string& adUnitId);
  void AdmobMRecSubscription(const View& view, const std::string& adUnitId);
  void AdmobInterstitialStaticSubscription(const FullScreen& ad, const std::string& adUnitId);
  void AdmobInterstitialVideoSubscription(const FullScreen& ad, const std::string& adUnitId);
  void AdmobRewardedSubscription(const FullScreen& ad, const std::string& adUnitId);
  void AdmobRewardedInterstitialSubscription(const FullScreen& ad, const std::string& adUnitId);

 private:
  IAttributionClient* Client();
  void View_(const View& view, const std::string& adUnitId, NetworkAdObjectKind kind);
  void FullScreen_(const FullScreen& ad, const std::string& adUnitId, NetworkAdObjectKind kind);
};

}  // namespace cs
