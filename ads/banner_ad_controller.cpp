/*
 * Takes one second-network banner through its life: initialise, wait 9 s, create, load, then show
 * or hide until it is destroyed. Network callbacks are posted through MainThreadDelivery before
 * they touch the component or write to the log. At most one view is held, in `bannerView`; a new
 * request destroys the old one first, and showing or hiding without a view does nothing.
 */
#include "ads/banner_ad_controller.h"

#include <exception>

#include "platform/core/log.h"
#include "platform/sdk/ads/ad_sdks.h"
#include "platform/sdk/services/main_thread_delivery.h"
#include "services/country_checker.h"

namespace cs {

void BannerAdController::Awake() {
  instance_ = this;
}

void BannerAdController::OnDestroy() {
  DestroyBanner();
}

void BannerAdController::InitializeAdMob() {
  if (CountryCheck::CountryChecker::russiaCountry) return;
  Log::Info("Initializing AdMob...");
  // Taken on the calling thread, because the network's callback may arrive on another one. `self`
  // is resolved only inside the posted function, so a component destroyed in the meantime is
  // skipped.
  MainThreadDelivery delivery = MainThreadDelivery::Current();
  Ref<BannerAdController> self(this);
  try {
    AdSdks::SecondNetwork().Initialize([delivery, self](const NetworkInitializationStatus&) {
      if (!delivery) return;
      delivery.Post([self] {
        BannerAdController* c = self.get();
        if (!c) return;
        Log::Info("AdMob initialized.");
        c->StartSequence(c->RequestAfterStart());
      });
    });
  } catch (const std::exception& e) {
    // Covers exceptions thrown by the Initialize call itself, not those from work posted later.
    Log::Error(std::string("AdMob initialization failed: ") + e.what());
  }
}

Sequence BannerAdController::RequestAfterStart() {
  co_await WaitForSeconds{9.0f};
  RequestBanner();
}

void BannerAdController::RequestBanner() {
  DestroyBanner();
  ISecondAdNetworkSdk& sdk = AdSdks::SecondNetwork();
  bannerView = sdk.CreateBannerView(adUnitId, sdk.AnchoredAdaptiveBannerSize(AdSize::FullWidth),
                                    NetworkAdPosition::Bottom);
  if (!bannerView) return;
  MainThreadDelivery delivery = MainThreadDelivery::Current();
  auto post = [delivery](std::function<void()> fn) {
    if (delivery) delivery.Post(std::move(fn));
  };
  BannerViewEvents& ev = bannerView->events();
  ev.loaded.AddListener([post] { post([] { Log::Info("Banner loaded."); }); });
  ev.loadFailed.AddListener([post](const NetworkAdError& e) {
    // The text is copied out of `e`, because the posted function can run after the callback has
    // returned and the reference is no longer valid.
    post([message = e.message] { Log::Error("Banner failed to load: " + message); });
  });
  ev.fullScreenOpened.AddListener(
      [post] { post([] { Log::Info("Banner opened full screen content."); }); });
  ev.fullScreenClosed.AddListener(
      [post] { post([] { Log::Info("Banner closed full screen content."); }); });
  ev.paid.AddListener([post](const AdValue& v) {
    post(
        [v] { Log::Info("Banner paid: " + std::to_string(v.valueMicros) + " " + v.currencyCode); });
  });
  // Loading starts after the listeners are attached, so even an immediate result is logged.
  bannerView->LoadAd(AdRequest{});
}

void BannerAdController::ShowBanner() {
  if (bannerView) bannerView->Show();
}

void BannerAdController::HideBanner() {
  if (bannerView) bannerView->Hide();
}

void BannerAdController::DestroyBanner() {
  if (bannerView) bannerView->Destroy();
  // Clearing the pointer makes a repeated call harmless, for example OnDestroy after an explicit
  // DestroyBanner.
  bannerView.reset();
}

}  // namespace cs
