#pragma once
// The native-ad display package's holder: a component on an in-world board that fetches a native
// ad from the second network when a collider touches the board's trigger, shows it on the board
// and reports its impression and its paid value. The network answers on its own thread; the
// holder brings every answer to the main thread before anything else sees it, so its events and
// its state change on the main thread only.
//
// After one fetch by trigger contact the board keeps its ad: ResetTriggerByColliderAdFetchCondition
// lets the next contact fetch again. The trigger does not look at what touched it; the game
// decides when to re-arm (after the player has left, for example).

#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/sdk/ads/second_ad_network_sdk.h"

namespace cs {

struct NativeAdImpressionArgs {
  std::string headline;
  std::string advertiser;
};

class NativeAdHolder : public Behaviour {
 public:
  // Scene values.
  std::string adUnitId;
  bool fetchOnColliderTrigger = true;

  // Raised on the main thread.
  Event<NativeAdHolder*, const NativeAdImpressionArgs&> impressionEvent;
  Event<const AdValue&> paidEvent;

  void OnTriggerEnter(Collider* other) override;
  void OnDestroy() override;

  void ResetTriggerByColliderAdFetchCondition() { armed_ = true; }
  bool canFetchByCollider() const { return armed_; }
  // Fetches a new ad now (the board's own refresh); ignored while a fetch is in flight.
  void FetchAd();
  bool isFetching() const { return fetching_; }
  // The ad on the board, or null.
  const std::shared_ptr<INetworkNativeAd>& currentAd() const { return ad_; }

 private:
  void OnFetched(std::shared_ptr<INetworkNativeAd> ad, const NetworkAdError* error);

  bool armed_ = true;
  bool fetching_ = false;
  std::shared_ptr<INetworkNativeAd> ad_;
};

}  // namespace cs
