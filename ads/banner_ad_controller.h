#pragma once
// A simpler anchored adaptive banner of the second network, at the bottom of the screen. It
// stays inert until InitializeAdMob is called, and nothing in the game calls it.

#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"
#include "platform/sdk/ads/second_ad_network_sdk.h"

namespace cs {

class BannerAdController : public Behaviour {
 public:
  // The network's published test banner unit.
  static constexpr const char* kTestBannerUnit = "ca-app-pub-3940256099942544/6300978111";

  static BannerAdController* Instance() { return instance_.get(); }

  std::shared_ptr<INetworkBannerView> bannerView;
  std::string adUnitId = kTestBannerUnit;
  // Kept for the scene; the banner is always made at the bottom.
  NetworkAdPosition bannerPosition = NetworkAdPosition::Bottom;

  void Awake() override;
  void OnDestroy() override;

  void InitializeAdMob();
  void RequestBanner();
  void ShowBanner();
  void HideBanner();
  void DestroyBanner();

 private:
  Sequence RequestAfterStart();
  static inline Ref<BannerAdController> instance_;
};

}  // namespace cs
