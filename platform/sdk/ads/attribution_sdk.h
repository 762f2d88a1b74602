#pragma once
// The install-attribution SDK: a client per SDK key that reports the install and its sessions to
// the attribution service and attributes ad revenue, from the mediation SDK's impression notices
// and from the second network's ad objects. Call it on the main thread; the key is never logged.

#include <memory>
#include <string>

#include "platform/sdk/ads/second_ad_network_sdk.h"

namespace cs {

enum class AppStoreType { Unspecified, GooglePlay, Amazon, Other };

// Which kind of the second network's ad object is handed over.
enum class NetworkAdObjectKind {
  Banner,
  AdaptiveBanner,
  MRec,
  AppOpen,
  InterstitialStatic,
  InterstitialVideo,
  Rewarded,
  RewardedInterstitial
};

class IAttributionClient {
 public:
  virtual ~IAttributionClient() = default;
  virtual void SetAppStoreType(AppStoreType store) = 0;
  // Starts (or resumes) the attribution session.
  virtual void Connect() = 0;
  virtual bool IsConnected() const = 0;
  // Attributes every impression the mediation SDK reports revenue for, from now on.
  virtual void SubscribeMediationImpressions() = 0;
  // Attributes the paid impressions of one of the second network's ad objects.
  virtual void SubscribeNetworkAdView(const std::shared_ptr<INetworkBannerView>& view,
                                      const std::string& adUnitId, NetworkAdObjectKind kind) = 0;
  virtual void SubscribeNetworkFullScreenAd(const std::shared_ptr<INetworkFullScreenAd>& ad,
                                            const std::string& adUnitId,
                                            NetworkAdObjectKind kind) = 0;
};

class IAttributionSdk {
 public:
  virtual ~IAttributionSdk() = default;
  // The client for `apiKey`; the same key gives the same client.
  virtual IAttributionClient& GetInstance(const std::string& apiKey) = 0;
};

}  // namespace cs
