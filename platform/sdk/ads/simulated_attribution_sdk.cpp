/*
 * Hands out one client per SDK key and gathers what the clients report in a single shared record.
 * A client writes the store type and the connection state directly, while its Subscribe methods
 * attach listeners to revenue events that later append impressions through Add. Those listeners
 * hold the record itself, not the client or the SDK object, so they can still fire after both are
 * gone. Subscribing does not look at the connection state, so impressions are recorded with or
 * without a successful Connect.
 */
#include "platform/sdk/ads/simulated_attribution_sdk.h"

#include <algorithm>
#include <cctype>

#include "platform/core/log.h"
#include "platform/sdk/ads/ad_sdks.h"

namespace cs {
namespace {

constexpr const char* kTag = "[Attribution] ";

// The length is tested first, then the explicit character ranges, which do not depend on the
// locale. One lower-case letter among the 32 is enough to refuse the key.
bool IsWellFormedKey(const std::string& key) {
  return key.size() == 32 && std::all_of(key.begin(), key.end(), [](char c) {
           return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
         });
}

// The shared way in for impressions from any thread. The caller must not hold the record's mutex,
// which is not recursive.
void Add(const std::shared_ptr<SimulatedAttributionSdk::Record>& record,
         AttributionImpression imp) {
  std::lock_guard lock(record->mutex);
  record->impressions.push_back(std::move(imp));
}

}  // namespace

std::string_view NetworkAdObjectKindName(NetworkAdObjectKind kind) {
  switch (kind) {
    case NetworkAdObjectKind::Banner:
      return "Banner";
    case NetworkAdObjectKind::AdaptiveBanner:
      return "AdaptiveBanner";
    case NetworkAdObjectKind::MRec:
      return "MRec";
    case NetworkAdObjectKind::AppOpen:
      return "AppOpen";
    case NetworkAdObjectKind::InterstitialStatic:
      return "InterstitialStatic";
    case NetworkAdObjectKind::InterstitialVideo:
      return "InterstitialVideo";
    case NetworkAdObjectKind::Rewarded:
      return "Rewarded";
    case NetworkAdObjectKind::RewardedInterstitial:
      return "RewardedInterstitial";
  }
  // Reached only by a value outside the enumerators, for instance one cast from an integer.
  return "Banner";
}

// The reference to the owner stays valid because the owner's map owns the clients and destroys
// them with itself.
class SimulatedAttributionSdk::Client final : public IAttributionClient {
 public:
  Client(SimulatedAttributionSdk& owner, std::string key) : owner_(owner), key_(std::move(key)) {}

  void SetAppStoreType(AppStoreType store) override {
    owner_.calls_->Record("SetAppStoreType", {}, std::to_string(static_cast<int>(store)));
    std::lock_guard lock(owner_.record_->mutex);
    // The store type sits in the shared record, so the last call wins, whichever client made it.
    owner_.record_->store = store;
  }

  void Connect() override {
    owner_.calls_->Record("Connect");
    // The call has been logged already, so a refused connect shows in the call log but adds no
    // session.
    if (!IsWellFormedKey(key_)) {
      Log::Error(kTag + std::string("cannot connect: the SDK key ") + MaskAdUnitId(key_) +
                 " is not valid");
      return;
    }
    // Copied out under the lock so that the logging below runs without it.
    AppStoreType store;
    {
      std::lock_guard lock(owner_.record_->mutex);
      owner_.record_->connected = true;
      // There is no test for an existing connection: two calls to Connect give two sessions.
      owner_.record_->sessions++;
      store = owner_.record_->store;
    }
    if (store == AppStoreType::Unspecified)
      Log::Warning(kTag + std::string("no app store set before connecting"));
    Log::Info(kTag + std::string("session started"));
  }

  bool IsConnected() const override {
    std::lock_guard lock(owner_.record_->mutex);
    return owner_.record_->connected;
  }

  void SubscribeMediationImpressions() override {
    owner_.calls_->Record("SubscribeMediationImpressions");
    // The flag belongs to this client, so a repeat is caught per client and not across keys.
    if (mediation_subscribed_) {
      Log::Warning(kTag + std::string("already subscribed to the mediation SDK's impressions"));
      return;
    }
    mediation_subscribed_ = true;
    IAdMediationSdk& m = owner_.mediation_ ? *owner_.mediation_ : AdSdks::Mediation();
    auto record = owner_.record_;
    // Five event sources share this helper, and the listener's format text comes from the notice
    // itself.
    auto listen = [record](SdkEvent<const std::string&, const MediationAdInfo&>& ev) {
      ev.AddListener([record](const std::string& unit, const MediationAdInfo& info) {
        Add(record, {"mediation", info.adFormat, unit, info.networkName, info.revenue, "USD"});
      });
    };
    listen(m.InterstitialEvents().revenuePaid);
    listen(m.RewardedEvents().revenuePaid);
    listen(m.AppOpenEvents().revenuePaid);
    listen(m.BannerEvents().revenuePaid);
    listen(m.MRecEvents().revenuePaid);
  }

  void SubscribeNetworkAdView(const std::shared_ptr<INetworkBannerView>& view,
                              const std::string& adUnitId, NetworkAdObjectKind kind) override {
    owner_.calls_->Record("SubscribeNetworkAdView", adUnitId,
                          std::string(NetworkAdObjectKindName(kind)));
    // A null view or one seen before is still logged as a call but gets no listener.
    if (!view || !FirstTime(view)) return;
    // The view owns the listener through its events, so a strong capture here would be a cycle
    // that keeps the view alive.
    std::weak_ptr<INetworkBannerView> weak = view;
    auto record = owner_.record_;
    std::string k(NetworkAdObjectKindName(kind));
    view->events().paid.AddListener([record, weak, adUnitId, k](const AdValue& v) {
      auto strong = weak.lock();
      // Read at payment time because a banner can load again and then come from another adapter.
      // If the view is gone the adapter stays empty and the revenue is still recorded.
      std::string adapter =
          strong ? strong->GetResponseInfo().mediationAdapterClassName : std::string();
      // Micros become whole currency units: 1,250,000 gives 1.25.
      Add(record, {"network", k, adUnitId, adapter, static_cast<double>(v.valueMicros) / 1e6,
                   v.currencyCode});
    });
  }

  void SubscribeNetworkFullScreenAd(const std::shared_ptr<INetworkFullScreenAd>& ad,
                                    const std::string& adUnitId,
                                    NetworkAdObjectKind kind) override {
    owner_.calls_->Record("SubscribeNetworkFullScreenAd", adUnitId,
                          std::string(NetworkAdObjectKindName(kind)));
    if (!ad || !FirstTime(ad)) return;
    // Taken once at subscription, so the listener needs no reference back to the ad.
    std::string adapter = ad->GetResponseInfo().mediationAdapterClassName;
    auto record = owner_.record_;
    std::string k(NetworkAdObjectKindName(kind));
    ad->events().paid.AddListener([record, adUnitId, k, adapter](const AdValue& v) {
      Add(record, {"network", k, adUnitId, adapter, static_cast<double>(v.valueMicros) / 1e6,
                   v.currencyCode});
    });
  }

 private:
  // The same object handed over twice is attributed once.
  bool FirstTime(const std::shared_ptr<const void>& object) {
    // Dropping expired entries first keeps the list as short as the number of objects still alive.
    std::erase_if(seen_, [](const std::weak_ptr<const void>& w) { return w.expired(); });
    // Two pointers share an owner when neither orders before the other. This compares control
    // blocks, so it needs no lock() and works through the void type.
    for (auto& w : seen_)
      if (!w.owner_before(object) && !object.owner_before(w)) return false;
    seen_.push_back(object);
    return true;
  }

  SimulatedAttributionSdk& owner_;
  std::string key_;
  bool mediation_subscribed_ = false;
  std::vector<std::weak_ptr<const void>> seen_;
};

SimulatedAttributionSdk::SimulatedAttributionSdk(IAdMediationSdk* mediation)
    : mediation_(mediation),
      record_(std::make_shared<Record>()),
      calls_(std::make_shared<AdSdkCallLog>()) {}

// Defined here because destroying the map of unique_ptr needs the complete Client type.
SimulatedAttributionSdk::~SimulatedAttributionSdk() = default;

IAttributionClient& SimulatedAttributionSdk::GetInstance(const std::string& apiKey) {
  calls_->Record("GetInstance");
  // An unknown key creates an empty slot that the next line fills, and a known key returns its
  // existing client. A malformed key gets a client too and is refused only when it connects.
  auto& c = clients_[apiKey];
  if (!c) c = std::make_unique<Client>(*this, apiKey);
  return *c;
}

// Returns a copy, so the caller can walk it while the worker thread goes on adding.
std::vector<AttributionImpression> SimulatedAttributionSdk::Impressions() const {
  std::lock_guard lock(record_->mutex);
  return record_->impressions;
}
int SimulatedAttributionSdk::Sessions() const {
  std::lock_guard lock(record_->mutex);
  return record_->sessions;
}
AppStoreType SimulatedAttributionSdk::StoreType() const {
  std::lock_guard lock(record_->mutex);
  return record_->store;
}
bool SimulatedAttributionSdk::Connected() const {
  std::lock_guard lock(record_->mutex);
  return record_->connected;
}

}  // namespace cs
