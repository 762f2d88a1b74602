#pragma once
// The attribution SDK's stand-in: records what the real one would send. A client for a malformed
// key (not 32 upper-case letters and digits) refuses to connect, with an error that shows the key
// masked. Sessions count each Connect. Impressions are recorded from the mediation SDK's
// revenue notices (main thread) and from the second network's paid events (its worker thread),
// so the record is locked.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/sdk/ads/ad_mediation_sdk.h"
#include "platform/sdk/ads/ad_sdk_call_log.h"
#include "platform/sdk/ads/attribution_sdk.h"

namespace cs {

struct AttributionImpression {
  std::string source;  // "mediation" or "network"
  std::string kind;  // "INTER", "REWARDED", "APPOPEN", "BANNER", "MREC" or the network object kind
  std::string adUnitId;
  std::string networkName;  // the mediation network, or the second network's adapter class
  double revenueUsd = 0.0;
  std::string currency = "USD";
};

std::string_view NetworkAdObjectKindName(NetworkAdObjectKind kind);

class SimulatedAttributionSdk final : public IAttributionSdk {
 public:
  // `mediation` is the SDK whose impressions SubscribeMediationImpressions follows; null means
  // the one installed in AdSdks at the time of the subscription.
  explicit SimulatedAttributionSdk(IAdMediationSdk* mediation = nullptr);
  ~SimulatedAttributionSdk() override;

  IAttributionClient& GetInstance(const std::string& apiKey) override;

  // --- what was reported ---
  std::vector<AttributionImpression> Impressions() const;
  int Sessions() const;
  AppStoreType StoreType() const;
  bool Connected() const;
  const AdSdkCallLog& calls() const { return *calls_; }

  struct Record {
    mutable std::mutex mutex;
    std::vector<AttributionImpression> impressions;
    int sessions = 0;
    AppStoreType store = AppStoreType::Unspecified;
    bool connected = false;
  };

 private:
  class Client;
  IAdMediationSdk* mediation_;
  std::shared_ptr<Record> record_;
  std::shared_ptr<AdSdkCallLog> calls_;
  std::map<std::string, std::unique_ptr<Client>> clients_;
};

}  // namespace cs
