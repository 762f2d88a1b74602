// Placeholder controller until the mediation SDK is wired: it takes the instance, never has an
// ad ready and ignores show and hide requests.
#include "ads/ad_controller.h"

namespace cs {

void AdController::Awake() {
  if (!instance) instance = this;
}

void AdController::ShowAd(AdType, const std::string&, std::function<void()>) {}
void AdController::ShowBannerAd(BannerAdTypes, const std::string&) {}
void AdController::HideBannerAd(BannerAdTypes) {}
bool AdController::IsInterstitialAdAvailable() {
  return false;
}
bool AdController::IsInterTimeComplete() {
  return false;
}
bool AdController::IsRewardedAdAvailable() {
  return false;
}

}  // namespace cs
