#pragma once
// The native-ad display package's holder: a component on an in-world board that fetches a native
// ad from the second network when a collider tagged `colliderTag` touches the board's trigger,
// keeps it for the board to show and reports its impression and its paid value. The network
// answers on its own thread; the holder brings every answer to the main thread before anything
// else sees it, so its events and its state change on the main thread only.
//
// After one fetch by trigger contact the board keeps its ad: ResetTriggerByColliderAdFetchCondition
// lets the next contact fetch again. The game decides when to re-arm (after the player has left,
// for example).
//
// A fetch the network does not answer within `fetchTimeoutSeconds` of real time is given up with
// a warning; an answer that comes later is dropped. A holder switched off while fetching gives
// the fetch up too and is armed again, so the next contact after it comes back fetches.
//
// The impression is recorded when the ad arrives unless `recordImpressionOnLoad` is off; a board
// that shows the ad itself (NativeAdBoard) turns it off and records it once the ad is seen.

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
  enum class Status { Empty, Fetching, Showing, Failed };

  // Scene values.
  std::string adUnitId;
  bool fetchOnColliderTrigger = true;
  // Only a collider whose object (or whose body's object) carries this tag fetches; empty: any.
  std::string colliderTag = "Player";
  bool recordImpressionOnLoad = true;
  float fetchTimeoutSeconds = 30.0f;

  // Raised on the main thread.
  Event<NativeAdHolder*, const NativeAdImpressionArgs&> impressionEvent;
  Event<const AdValue&> paidEvent;

  void OnTriggerEnter(Collider* other) override;
  void OnDisable() override;
  void OnDestroy() override;

  void ResetTriggerByColliderAdFetchCondition() { armed_ = true; }
  bool canFetchByCollider() const { return armed_; }
  // Whether `other` is what the trigger fetches for.
  bool Accepts(const Collider* other) const;
  // Fetches a new ad now (the board's own refresh); ignored while a fetch is in flight.
  void FetchAd();
  bool isFetching() const { return fetching_; }
  Status status() const;
  // The ad on the board, or null.
  const std::shared_ptr<INetworkNativeAd>& currentAd() const { return ad_; }
  // Counts the current ad's impression with the network (once per ad; the network pays then).
  void RecordImpression();
  bool impressionRecorded() const { return impression_recorded_; }

 private:
  void OnFetched(uint64_t fetch, std::shared_ptr<INetworkNativeAd> ad, const NetworkAdError* error);
  Sequence GiveUpAfterTimeout(uint64_t fetch);

  bool armed_ = true;
  bool fetching_ = false;
  bool failed_ = false;
  bool impression_recorded_ = false;
  uint64_t fetch_ = 0;  // the fetch whose answer is awaited; older answers are dropped
  std::shared_ptr<INetworkNativeAd> ad_;
};

}  // namespace cs
