#pragma once
// A controller that a test fills with ready ads and whose requests it can read back. It
// registers itself as the controller without running the real controller's start-up.

#include <functional>
#include <string>
#include <vector>

#include "ads/ad_controller.h"

namespace cs::test {

class FakeAdController : public AdController {
 public:
  struct Request {
    std::string kind;       // "ShowAd", "ShowBannerAd", "HideBannerAd"
    int type;               // AdType or BannerAdTypes as an integer
    std::string placement;  // empty for hides
  };

  bool interstitialLoaded = false;
  bool interTimeComplete = true;
  bool rewardedLoaded = false;
  std::vector<Request> requests;
  std::function<void()> lastReward;

  void Awake() override { instance = this; }

  void ShowAd(AdType type, const std::string& placement, std::function<void()> reward) override {
    requests.push_back({"ShowAd", static_cast<int>(type), placement});
    if (type == AdType::REWARDED) lastReward = std::move(reward);
  }
  void ShowBannerAd(BannerAdTypes type, const std::string& placement) override {
    requests.push_back({"ShowBannerAd", static_cast<int>(type), placement});
  }
  void HideBannerAd(BannerAdTypes type) override {
    requests.push_back({"HideBannerAd", static_cast<int>(type), ""});
  }
  bool IsInterstitialAdAvailable() override { return interstitialLoaded; }
  bool IsInterTimeComplete() override { return interTimeComplete; }
  bool IsRewardedAdAvailable() override { return rewardedLoaded; }

  // The player watched the rewarded ad to the end.
  void DeliverReward() {
    auto r = std::move(lastReward);
    lastReward = nullptr;
    if (r) r();
  }
  int CountShowAd(AdType type, const std::string& placement) const {
    int n = 0;
    for (const auto& r : requests)
      if (r.kind == "ShowAd" && r.type == static_cast<int>(type) && r.placement == placement) ++n;
    return n;
  }
  int CountBanner(const std::string& kind, BannerAdTypes type) const {
    int n = 0;
    for (const auto& r : requests)
      if (r.kind == kind && r.type == static_cast<int>(type)) ++n;
    return n;
  }
};

}  // namespace cs::test
