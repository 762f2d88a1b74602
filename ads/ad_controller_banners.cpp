/*
 * Runs the two ad views that share the screen with the game, the banner and the MREC, behind one
 * set of calls that pick the view by BannerAdTypes. Each initializer subscribes to the SDK events
 * before it creates its view, and the load handlers then keep the loading and showing flags that
 * the toggle and availability methods read. The showing flags mean loaded and not hidden since, so
 * toggling has no effect before a load succeeds. The MREC part also serves the app-open code,
 * which hides the view for a full-screen ad and restores it with its last placement.
 */
#include <string>

#include "ads/ad_constants.h"
#include "ads/ad_controller.h"
#include "ads/ad_controller_shared.h"
#include "ads/ads_ids.h"
#include "ads/remote_config.h"
#include "platform/core/log.h"
#include "platform/sdk/services/service_sdks.h"

namespace cs {

using ad_controller_detail::Analytics;
using ad_controller_detail::Framed;
using ad_controller_detail::Sdk;

// ------------------------------------------------------------------ banner

void AdController::ShowBannerAd(BannerAdTypes type, const std::string& placement) {
  // Showing is gated here, but HideBannerAd has no such gate, so a view already on screen can
  // still be taken down after ads have been switched off.
  if (!AdConstants::shouldDisplayAds() || !useBannerAd) return;
  switch (type) {
    case BannerAdTypes::BANNER:
    case BannerAdTypes::ADAPTIVE:
      ShowBanner(placement);
      break;
    case BannerAdTypes::NATIVE:
      ShowMRec(placement);
      break;
    // This type is accepted, but no view belongs to it, so showing, hiding and destroying it all
    // do nothing.
    case BannerAdTypes::IDLE_NATIVE:
      break;
  }
}

void AdController::HideBannerAd(BannerAdTypes type) {
  switch (type) {
    case BannerAdTypes::BANNER:
    case BannerAdTypes::ADAPTIVE:
      HideBanner();
      break;
    case BannerAdTypes::NATIVE:
      HideMRec();
      break;
    case BannerAdTypes::IDLE_NATIVE:
      break;
  }
}

void AdController::DestroyBannerAd(BannerAdTypes type) {
  // The view is hidden and stays created in the SDK. As bannerCreated_ keeps its value, a later
  // ShowBannerAd works without another initialization.
  HideBannerAd(type);
}

bool AdController::HasNoBanner() const {
  // Before the SDK is initialized a banner not yet created does not count as missing; afterwards
  // it does. With an ad unit set and bannerCreated_ false, the result is false before
  // initialization and true after it, for example when InitializeBannerAds returned early.
  return AdsIds::BannerAdUnitId().empty() || (isSdkInitialized && !bannerCreated_);
}

void AdController::ShowBanner(const std::string& placement) {
  // An empty ad unit switches the banner off; a request the SDK can never answer would leave
  // the banner waiting for good.
  if (HasNoBanner()) return;
  Framed("Showing Banner ad");
  isBannerAdisbeingLoaded = true;
  const std::string& id = AdsIds::BannerAdUnitId();
  Sdk().SetBannerPlacement(id, placement);
  Sdk().ShowBanner(id);
}

void AdController::HideBanner() {
  // Clearing this also turns off ToggleBannerVisibility, which ignores calls until OnBannerLoaded
  // sets the flag again.
  isBannerAdShowing = false;
  Framed("Hiding Banner ad");
  Sdk().HideBanner(AdsIds::BannerAdUnitId());
}

void AdController::LoadBanner() {
  Framed("Loading Banner ad");
  isBannerAdisbeingLoaded = true;
  Sdk().LoadBanner(AdsIds::BannerAdUnitId());
}

void AdController::ToggleBannerVisibility(bool show) {
  // Toggling leaves isBannerAdShowing as it is. That is why a banner hidden with false can be
  // shown again with true, whereas after HideBanner the toggle is refused.
  if (!useBannerAd || !AdConstants::shouldDisplayAds() || !isBannerAdShowing) return;
  if (show) {
    Sdk().ShowBanner(AdsIds::BannerAdUnitId());
  } else {
    Sdk().HideBanner(AdsIds::BannerAdUnitId());
  }
}

bool AdController::IsBannerAdReadyToLoad() {
  return !AdsIds::BannerAdUnitId().empty() && AdConstants::shouldDisplayAds() &&
         AdConstants::showBannerAd && isSdkInitialized;
}

bool AdController::IsBannerAdAvailable() {
  return IsBannerAdReadyToLoad() && !isBannerAdisbeingLoaded;
}

void AdController::InitializeBannerAds() {
  if (!useBannerAd || !IsBannerAdReadyToLoad()) return;
  Framed("Initializing Banner ad");
  AdViewEvents& ev = Sdk().BannerEvents();
  Ref<AdController> self(this);
  Subscribe(
      ev.loaded,
      [self](const std::string&, const MediationAdInfo&) {
        if (AdController* c = self.get()) c->OnBannerLoaded();
      },
      true);
  Subscribe(
      ev.loadFailed,
      [self](const std::string&, const MediationError& e) {
        if (AdController* c = self.get()) c->OnBannerLoadFailed(e);
      },
      true);
  Subscribe(
      ev.clicked, [](const std::string&, const MediationAdInfo&) { Framed("Banner ad clicked"); },
      true);
  Subscribe(
      ev.revenuePaid,
      [self](const std::string&, const MediationAdInfo& info) {
        if (AdController* c = self.get()) {
          Framed("Banner ad revenue paid");
          c->TrackAdRevenue("Banner", info);
        }
      },
      true);
  const std::string& id = AdsIds::BannerAdUnitId();
  float width = isSmartBanner ? static_cast<float>(ServiceSdks::Device().screenWidth()) : 320.0f;
  isBannerAdShowing = false;
  // The SDK only takes a width for a banner that exists, so it is set right after creation.
  Sdk().CreateBanner(id, bannerPosition);
  // From here on HasNoBanner lets ShowBanner through on an initialized SDK.
  bannerCreated_ = true;
  Sdk().SetBannerWidth(id, width);
  Sdk().SetBannerPlacement(id, "Banner");
  if (isAdaptiveBanner) Sdk().SetBannerExtraParameter(id, "adaptive_banner", "true");
  // The colour is black in both cases and just the alpha differs: 1 paints a solid strip behind
  // the banner, 0 leaves the game visible.
  Sdk().SetBannerBackgroundColor(id, Color(0, 0, 0, shouldHaveBannerBg ? 1.0f : 0.0f));
  if (showBannerOnIntialization && !QXRemoteConfig::use_admob_banner) LoadBanner();
}

void AdController::OnBannerLoaded() {
  if (QXAnalysisManager* a = Analytics()) a->AdAnalysis(AnalyticsName(BannerAdTypes::BANNER));
  Framed("Banner ad loaded");
  isBannerAdisbeingLoaded = false;
  isBannerAdShowing = true;
  bannerRetryAttempt = 0;
  // The first successful load shows the banner by itself. The flag is cleared right after, so
  // later loads do not call ShowBannerAd again from here.
  if (showBannerOnIntialization && !QXRemoteConfig::use_admob_banner)
    ShowBannerAd(BannerAdTypes::BANNER, "BannerOnStart");
  showBannerOnIntialization = false;
}

void AdController::OnBannerLoadFailed(const MediationError& e) {
  Framed("Banner ad failed to load with error code: " + std::string(e.CodeName()));
  isBannerAdisbeingLoaded = false;
  isBannerAdShowing = false;
  ++bannerRetryAttempt;
  Invoke(kLoadBanner, RetryDelay(bannerRetryAttempt));
  showBannerOnIntialization = false;
}

// ------------------------------------------------------------------ MREC

void AdController::ShowMRec(const std::string& placement) {
  // The placement is stored before the ad unit is checked, because ShowMrecAfterAppOpen passes it
  // in again when it restores the view.
  mrecPlacement = placement;
  const std::string& id = AdsIds::MRECBannerAdUnitId();
  if (id.empty()) return;
  isMRECBannerAdShowing = false;
  isMRECBannerAdisbeingLoaded = true;
  // This records that the MREC is wanted on screen. HideMrecForAppOpen and ShowMrecAfterAppOpen do
  // nothing unless it is set.
  showMrecAfterAppOpen = true;
  Log::Warning("$$Tag: Showing MRec ");
  Sdk().SetMRecPlacement(id, placement);
  Sdk().ShowMRec(id);
}

void AdController::HideMRec() {
  isMRECBannerAdShowing = false;
  // An explicit hide also cancels the return after an app-open ad; otherwise closing that ad would
  // bring back a view the game had put away.
  showMrecAfterAppOpen = false;
  Sdk().HideMRec(AdsIds::MRECBannerAdUnitId());
}

void AdController::LoadMRec() {
  const std::string& id = AdsIds::MRECBannerAdUnitId();
  if (id.empty()) return;
  isMRECBannerAdShowing = false;
  isMRECBannerAdisbeingLoaded = true;
  // The load goes through the SDK's show call, as in ShowMRec, but the placement and
  // showMrecAfterAppOpen stay untouched.
  Sdk().ShowMRec(id);
}

void AdController::ToggleMRecVisibility(bool show) {
  // As with the banner, toggling changes neither flag, so a temporary hide can be undone by the
  // next call with true.
  if (!isMRECBannerAdShowing) return;
  if (show) {
    Sdk().ShowMRec(AdsIds::MRECBannerAdUnitId());
  } else {
    Sdk().HideMRec(AdsIds::MRECBannerAdUnitId());
  }
}

bool AdController::IsMRecBannerAdReadToLoad() {
  return !AdsIds::MRECBannerAdUnitId().empty() && AdConstants::shouldDisplayAds() &&
         AdConstants::showNativeBannerAd && isSdkInitialized;
}

bool AdController::IsMRecBannerAdAvailable() {
  return IsMRecBannerAdReadToLoad() && !isMRECBannerAdisbeingLoaded;
}

void AdController::HideMrecForAppOpen() {
  if (!showMrecAfterAppOpen) return;
  if (AdController* c = instance.get()) c->HideMRec();
  // HideMRec has just cleared this flag, so it has to be set again afterwards, or
  // ShowMrecAfterAppOpen would leave the MREC hidden.
  showMrecAfterAppOpen = true;
}

void AdController::ShowMrecAfterAppOpen() {
  if (!showMrecAfterAppOpen) return;
  if (AdController* c = instance.get()) c->ShowMRec(c->mrecPlacement);
}

// Computes where a 300 by 250 MREC goes, centred across the safe area, in units of screen size
// divided by density. For a safe area of 1080 by 2160 at density 3, x is (1080 - 900) * 0.5 / 3 =
// 30. At the bottom with a banner height of 60, the offset is 1.3 * 60 = 78 and y is (2160 - 750)
// / 3 - 78 = 392.
void AdController::CustomMrecCoordinates(float& x, float& y) const {
  float d = Sdk().ScreenDensity();
  // Written as a negated comparison so that NaN is replaced too, along with zero and negative
  // values. The density is a divisor below.
  if (!(d > 0.0f)) d = 1.0f;
  Rect safe = ServiceSdks::Device().safeArea();
  float h = Sdk().GetBannerLayout(AdsIds::BannerAdUnitId()).height;
  // A height of 0 would put the MREC right at the edge where the banner may appear, so 60 stands
  // in for it.
  if (h == 0.0f) h = 60.0f;
  x = (safe.width - 300.0f * d) * 0.5f / d;
  float offset = useBannerHeightForMrecOffset ? 1.3f * h : mrecOffset;
  // y counts downwards from the top, so the bottom case subtracts the offset from the lowest
  // position that fits, while the other case uses the offset itself.
  if (MrecPosition == CustomMrecPos::Bottom) {
    y = (safe.height - 250.0f * d) / d - offset;
  } else {
    y = offset;
  }
}

void AdController::InitializeMRecAds() {
  const std::string& id = AdsIds::MRECBannerAdUnitId();
  if (id.empty()) return;
  Framed("Initializing MRec Banner Ad ");
  AdViewEvents& ev = Sdk().MRecEvents();
  Ref<AdController> self(this);
  Subscribe(
      ev.loaded,
      [self](const std::string&, const MediationAdInfo&) {
        if (AdController* c = self.get()) c->OnMRecLoaded();
      },
      false);
  Subscribe(
      ev.loadFailed,
      [self](const std::string&, const MediationError& e) {
        if (AdController* c = self.get()) c->OnMRecLoadFailed(e);
      },
      false);
  Subscribe(
      ev.clicked, [](const std::string&, const MediationAdInfo&) { Framed("MRec ad clicked"); },
      false);
  Subscribe(
      ev.revenuePaid,
      [self](const std::string&, const MediationAdInfo& info) {
        if (AdController* c = self.get()) {
          Framed("MRec ad revenue paid");
          c->TrackAdRevenue("Native", info);
        }
      },
      false);
  isMRECBannerAdShowing = false;
  // The custom position is computed once, at creation, from the banner height the SDK reports at
  // that moment. A banner that changes height later does not move the MREC.
  if (customMrecPosition) {
    float x = 0.0f, y = 0.0f;
    CustomMrecCoordinates(x, y);
    Sdk().CreateMRec(id, x, y);
  } else {
    Sdk().CreateMRec(id, NativeBannerPos);
  }
  Sdk().SetMRecPlacement(id, "MRec");
}

void AdController::OnMRecLoaded() {
  if (QXAnalysisManager* a = Analytics()) a->AdAnalysis(AnalyticsName(BannerAdTypes::NATIVE));
  Framed("MRec ad loaded");
  isMRECBannerAdisbeingLoaded = false;
  // This opens ToggleMRecVisibility, which returns early while the flag is false.
  isMRECBannerAdShowing = true;
  mRecRetryAttempt = 0;
}

void AdController::OnMRecLoadFailed(const MediationError& e) {
  Framed("MRec ad failed to load with error code: " + std::string(e.CodeName()));
  isMRECBannerAdisbeingLoaded = false;
  isMRECBannerAdShowing = false;
  ++mRecRetryAttempt;
}

}  // namespace cs
