#pragma once
// The face of an in-world ad board: lays out what its NativeAdHolder has on a WorldPanel and
// counts the impression once the ad is on the face and a camera sees the board.
//
//   no ad yet, fetching, or the fetch failed   the house ad: the board's own advert for itself
//   an ad                                      the "Ad" badge, a colour panel with the
//                                              advertiser's initial, the headline, the body, the
//                                              star rating, the advertiser and the call to action
//
// Update (every frame) re-lays the face only when the holder's ad or state changed, and asks the
// holder to record the impression the first frame the ad is shown and `seenBy` (the board's
// backing shape) is in a camera's view. The holder's impression and paid events follow from
// the network.

#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/sdk/ads/native_ad_holder.h"

namespace cs {

class INetworkNativeAd;
class ShapeRenderer;
class WorldPanel;

class NativeAdBoard : public Behaviour {
 public:
  // Scene values; `holder` and `face` default to the components on the same object.
  Ref<NativeAdHolder> holder;
  Ref<WorldPanel> face;
  Ref<ShapeRenderer> seenBy;
  std::string houseHeadline = "ADVERTISE HERE";
  std::string houseBody = "Your brand on the city's busiest roads";
  std::string houseCallToAction = "Drive by";

  void Awake() override;
  void Update() override;

  // What the face shows now.
  enum class Showing { Nothing, HouseAd, Ad };
  Showing showing() const { return showing_; }

  // Splits `text` at the space nearest its middle when it is longer than `maxChars`.
  static std::pair<std::string, std::string> SplitLine(const std::string& text, size_t maxChars);

 private:
  void LayOutHouseAd(WorldPanel& panel, NativeAdHolder::Status status);
  void LayOutAd(WorldPanel& panel, const INetworkNativeAd& ad);

  Showing showing_ = Showing::Nothing;
  const INetworkNativeAd* shown_ad_ = nullptr;
  NativeAdHolder::Status shown_status_ = NativeAdHolder::Status::Empty;
};

}  // namespace cs
