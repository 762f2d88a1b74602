/*
 * Relays ad objects to an attribution client that is connected once at start. Each subscription
 * method only picks an ad kind; View_ or FullScreen_ then checks the object and asks Client for
 * the client to pass it to. TenjinConnect has to run first: until it sets instance, Client returns
 * null and the relays drop the ad without queuing it for later.
 */
#include "ads/tenjin_sdk_initializer.h"

#include "ads/ads_ids.h"
#include "platform/sdk/ads/ad_sdks.h"

namespace cs {

void TenjinSdkInitializer::Awake() {
  // Registered in Awake, before Start connects. If a second instance wakes, it takes over the
  // reference.
  initializer = this;
}

void TenjinSdkInitializer::Start() {
  TenjinConnect();
}

void TenjinSdkInitializer::OnDestroy() {
  // Only the registered instance clears the reference, so destroying an older one leaves its
  // successor reachable.
  if (initializer.get() == this) initializer = nullptr;
}

void TenjinSdkInitializer::TenjinConnect() {
  instance = &AdSdks::Attribution().GetInstance(AdsIds::TenjinKey());
  // The store type is set before Connect, so it is already in place when the connection is made.
  instance->SetAppStoreType(AppStoreType::GooglePlay);
  instance->Connect();
  instance->SubscribeMediationImpressions();
}

// The SDK hands out one client per key; asking again follows an SDK that was replaced since.
IAttributionClient* TenjinSdkInitializer::Client() {
  // A null instance means TenjinConnect has not run. Without this check a client could be fetched
  // here that was never given its store type or connected.
  if (!instance) return nullptr;
  instance = &AdSdks::Attribution().GetInstance(AdsIds::TenjinKey());
  return instance;
}

void TenjinSdkInitializer::View_(const View& view, const std::string& adUnitId,
                                 NetworkAdObjectKind kind) {
  // Both the client and the ad object must exist, so an empty view is dropped here.
  if (IAttributionClient* client = Client(); client && view)
    client->SubscribeNetworkAdView(view, adUnitId, kind);
}

void TenjinSdkInitializer::FullScreen_(const FullScreen& ad, const std::string& adUnitId,
                                       NetworkAdObjectKind kind) {
  if (IAttributionClient* client = Client(); client && ad)
    client->SubscribeNetworkFullScreenAd(ad, adUnitId, kind);
}

void TenjinSdkInitializer::AdmobAppOpenSubscription(const FullScreen& ad,
                                                    const std::string& adUnitId) {
  FullScreen_(ad, adUnitId, NetworkAdObjectKind::AppOpen);
}
void TenjinSdkInitializer::AdmobBannerSubscription(const View& view, const std::string& adUnitId) {
  View_(view, adUnitId, NetworkAdObjectKind::Banner);
}
void TenjinSdkInitializer::AdmobAdaptiveBannerViewSubscription(const View& view,
                                                               const std::string& adUnitId) {
  View_(view, adUnitId, NetworkAdObjectKind::AdaptiveBanner);
}
void TenjinSdkInitializer::AdmobMRecSubscription(const View& view, const std::string& adUnitId) {
  View_(view, adUnitId, NetworkAdObjectKind::MRec);
}
void TenjinSdkInitializer::AdmobInterstitialStaticSubscription(const FullScreen& ad,
                                                               const std::string& adUnitId) {
  FullScreen_(ad, adUnitId, NetworkAdObjectKind::InterstitialStatic);
}
void TenjinSdkInitializer::AdmobInterstitialVideoSubscription(const FullScreen& ad,
                                                              const std::string& adUnitId) {
  FullScreen_(ad, adUnitId, NetworkAdObjectKind::InterstitialVideo);
}
void TenjinSdkInitializer::AdmobRewardedSubscription(const FullScreen& ad,
                                                     const std::string& adUnitId) {
  FullScreen_(ad, adUnitId, NetworkAdObjectKind::Rewarded);
}
void TenjinSdkInitializer::AdmobRewardedInterstitialSubscription(const FullScreen& ad,
                                                                 const std::string& adUnitId) {
  FullScreen_(ad, adUnitId, NetworkAdObjectKind::RewardedInterstitial);
}

}  // namespace cs
