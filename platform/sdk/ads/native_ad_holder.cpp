/*
 * Fills an in-game ad board with a native ad from the second network. A trigger or a direct call
 * starts FetchAd, and the answer is posted to the main thread, where OnFetched installs the ad and
 * connects its events. Each fetch carries a number; a timeout or disabling the board raises the
 * current number, so an answer that comes later is recognised and its ad destroyed. An ad already
 * on the board stays until a new one arrives.
 */
#include "platform/sdk/ads/native_ad_holder.h"

#include <optional>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/sdk/ads/ad_sdks.h"

namespace cs {

// With no tag set, any collider passes, even null. Otherwise the tag may sit on the collider or on
// the rigidbody it is attached to.
bool NativeAdHolder::Accepts(const Collider* other) const {
  if (colliderTag.empty()) return true;
  if (!other) return false;
  if (other->CompareTag(colliderTag)) return true;
  const Rigidbody* body = other->attachedRigidbody();
  return body && body->CompareTag(colliderTag);
}

void NativeAdHolder::OnTriggerEnter(Collider* other) {
  if (!fetchOnColliderTrigger || !armed_ || !Accepts(other)) return;
  // Disarmed before fetching, so further colliders entering the trigger do not start another
  // fetch.
  armed_ = false;
  FetchAd();
}

NativeAdHolder::Status NativeAdHolder::status() const {
  // Checked first, so a board that is replacing its ad reports Fetching although the old ad is
  // still held.
  if (fetching_) return Status::Fetching;
  if (ad_) return Status::Showing;
  return failed_ ? Status::Failed : Status::Empty;
}

void NativeAdHolder::FetchAd() {
  if (fetching_ || !Engine::HasCurrent() || !isActiveAndEnabled()) return;
  if (adUnitId.empty()) {
    // No native unit in this build: the board keeps its house ad.
    failed_ = !ad_;
    Log::Warning("native ad board '" + name() + "' has no ad unit; keeping the house ad");
    return;
  }
  fetching_ = true;
  const uint64_t fetch = ++fetch_;
  Log::Info("native ad board '" + name() + "' fetching an ad");
  // The queue outlives the SDKs (the app tears the SDKs down before the engine).
  MainThreadQueue* main = &Engine::Current().mainThread();
  Ref<NativeAdHolder> self(this);
  AdSdks::SecondNetwork().LoadNativeAd(
      adUnitId, AdRequest{},
      [main, self, fetch](std::shared_ptr<INetworkNativeAd> ad, const NetworkAdError* error) {
        // Copies the error, since the posted task runs after this callback may have returned and
        // the pointer may no longer be valid.
        std::optional<NetworkAdError> err;
        if (error) err = *error;
        main->Post([self, fetch, ad, err] {
          if (NativeAdHolder* h = self.get()) {
            h->OnFetched(fetch, ad, err ? &*err : nullptr);
          } else if (ad) {
            // The board is gone, so nobody else would destroy the ad that was delivered for it.
            ad->Destroy();
          }
        });
      });
  if (fetchTimeoutSeconds > 0.0f) StartSequence(GiveUpAfterTimeout(fetch));
}

Sequence NativeAdHolder::GiveUpAfterTimeout(uint64_t fetch) {
  co_await WaitForSecondsRealtime{fetchTimeoutSeconds};
  if (!fetching_ || fetch != fetch_) co_return;
  fetching_ = false;
  failed_ = !ad_;
  // Makes the pending answer stale: if fetch 3 times out, fetch_ becomes 4 and OnFetched rejects
  // an answer numbered 3.
  ++fetch_;
  Log::Warning("native ad board '" + name() + "' got no answer from the ad network in " +
               std::to_string(static_cast<int>(fetchTimeoutSeconds)) + " s; keeping " +
               (ad_ ? "its ad" : "the house ad"));
}

void NativeAdHolder::OnFetched(uint64_t fetch, std::shared_ptr<INetworkNativeAd> ad,
                               const NetworkAdError* error) {
  if (fetch != fetch_ || !fetching_) {
    // Given up on (timed out or switched off): the board has moved on.
    if (ad) ad->Destroy();
    Log::Info("native ad board '" + name() + "' dropped a late answer from the ad network");
    return;
  }
  fetching_ = false;
  if (!ad) {
    failed_ = !ad_;
    const int code = error ? error->code : 0;
    // Only codes from 0 to NoFill are turned into a name; others are logged as a number.
    const bool known = code >= 0 && code <= static_cast<int>(NetworkErrorCode::NoFill);
    Log::Warning("native ad board '" + name() + "' got no ad: " +
                 (known ? std::string(NetworkErrorCodeName(static_cast<NetworkErrorCode>(code)))
                        : "error code " + std::to_string(code)) +
                 "; keeping " + (ad_ ? "its ad" : "the house ad"));
    return;
  }
  // The old ad is destroyed only now that its replacement is here, so a failed fetch leaves it in
  // place.
  if (ad_) ad_->Destroy();
  ad_ = ad;
  failed_ = false;
  impression_recorded_ = false;
  Log::Info("native ad board '" + name() + "' got an ad: " + ad->GetHeadlineText());
  MainThreadQueue* main = &Engine::Current().mainThread();
  Ref<NativeAdHolder> self(this);
  // Copies the texts now, so the impression listener does not need the ad object later.
  NativeAdImpressionArgs args{ad->GetHeadlineText(), ad->GetAdvertiserText()};
  ad->events().impression.AddListener([main, self, args] {
    main->Post([self, args] {
      if (NativeAdHolder* h = self.get()) h->impressionEvent.Invoke(h, args);
    });
  });
  ad->events().paid.AddListener([main, self](const AdValue& value) {
    main->Post([self, value] {
      if (NativeAdHolder* h = self.get()) {
        Log::Info("native ad board '" + h->name() + "' paid " + std::to_string(value.valueMicros) +
                  " micros " + value.currencyCode);
        h->paidEvent.Invoke(value);
      }
    });
  });
  // Must come after the listeners are added, or an impression raised during this call would be
  // missed.
  if (recordImpressionOnLoad) RecordImpression();
}

void NativeAdHolder::RecordImpression() {
  if (!ad_ || impression_recorded_) return;
  // Set before the call, and cleared only when a new ad is installed, so each ad is recorded here
  // at most once.
  impression_recorded_ = true;
  ad_->RecordImpression();
}

void NativeAdHolder::OnDisable() {
  if (!fetching_) return;
  fetching_ = false;
  ++fetch_;
  // Re-arms the trigger because the fetch it may have started was cut short and brought no ad.
  armed_ = true;
}

void NativeAdHolder::OnDestroy() {
  if (ad_) ad_->Destroy();
  ad_.reset();
}

}  // namespace cs
