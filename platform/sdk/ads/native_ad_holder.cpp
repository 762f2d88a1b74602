#include "platform/sdk/ads/native_ad_holder.h"

#include <optional>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/sdk/ads/ad_sdks.h"

namespace cs {

void NativeAdHolder::OnTriggerEnter(Collider*) {
  if (!fetchOnColliderTrigger || !armed_) return;
  armed_ = false;
  FetchAd();
}

void NativeAdHolder::FetchAd() {
  if (fetching_ || !Engine::HasCurrent()) return;
  fetching_ = true;
  // The queue outlives the SDKs (the app tears the SDKs down before the engine).
  MainThreadQueue* main = &Engine::Current().mainThread();
  Ref<NativeAdHolder> self(this);
  AdSdks::SecondNetwork().LoadNativeAd(
      adUnitId, AdRequest{},
      [main, self](std::shared_ptr<INetworkNativeAd> ad, const NetworkAdError* error) {
        std::optional<NetworkAdError> err;
        if (error) err = *error;
        main->Post([self, ad, err] {
          if (NativeAdHolder* h = self.get()) h->OnFetched(ad, err ? &*err : nullptr);
        });
      });
}

void NativeAdHolder::OnFetched(std::shared_ptr<INetworkNativeAd> ad, const NetworkAdError* error) {
  fetching_ = false;
  if (!ad) {
    Log::Warning(
        "native ad board '" + name() + "' got no ad: " +
        std::string(NetworkErrorCodeName(static_cast<NetworkErrorCode>(error ? error->code : 0))));
    return;
  }
  if (ad_) ad_->Destroy();
  ad_ = ad;
  MainThreadQueue* main = &Engine::Current().mainThread();
  Ref<NativeAdHolder> self(this);
  NativeAdImpressionArgs args{ad->GetHeadlineText(), ad->GetAdvertiserText()};
  ad->events().impression.AddListener([main, self, args] {
    main->Post([self, args] {
      if (NativeAdHolder* h = self.get()) h->impressionEvent.Invoke(h, args);
    });
  });
  ad->events().paid.AddListener([main, self](const AdValue& value) {
    main->Post([self, value] {
      if (NativeAdHolder* h = self.get()) h->paidEvent.Invoke(value);
    });
  });
  // The board shows the ad as soon as it has it.
  ad->RecordImpression();
}

void NativeAdHolder::OnDestroy() {
  if (ad_) ad_->Destroy();
  ad_.reset();
}

}  // namespace cs
