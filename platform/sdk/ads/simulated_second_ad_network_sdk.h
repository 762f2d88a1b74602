#pragma once
// The second ad network's stand-in. Like the real SDK it answers on a worker thread of its own:
// every completion and event is delivered there, in order, while its timing (latencies, the
// banner refresh, the show of an app-open ad) runs on real time through the engine's
// AdSimulationSystem on the main thread. Only those main-thread steps touch the engine (the
// application pause around a full-screen ad, the FullScreenAdStage); the worker runs nothing but
// the listeners.
//  - Loads fill with the profile's probability or fail: internal (0), invalid request (1, also a
//    malformed ad-unit identifier), network error (2, also when offline), no fill (3).
//  - A banner view appears once loaded unless hidden, pays when a fresh ad is on screen, and
//    reloads every refresh period while visible.
//  - An app-open ad can be shown once, within four hours (device date-time) of loading; showing
//    it while another full-screen ad is up fails (app not in the foreground).
// Create it with Create() while an engine is running. Destroying it joins the worker; callbacks
// not yet delivered are dropped.

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/math/rect.h"
#include "platform/sdk/ads/ad_sdk_call_log.h"
#include "platform/sdk/ads/ad_sim_profile.h"
#include "platform/sdk/ads/full_screen_ad_stage.h"
#include "platform/sdk/ads/second_ad_network_sdk.h"

namespace cs {

class Config;
class CallbackThread;
namespace detail {
struct SecondNetworkState;
}

enum class NetworkAdFormat { Banner, AppOpen, Native };

// A banner view as the front end draws it.
struct NetworkBannerSnapshot {
  std::string adUnitId;
  AdSize size;
  Rect layout;  // density-independent units
  bool visible = false;
  bool loaded = false;
};

class SimulatedSecondAdNetworkSdk final : public ISecondAdNetworkSdk {
  struct Token {};

 public:
  static std::shared_ptr<SimulatedSecondAdNetworkSdk> Create(
      const AdSimProfile& profile, std::shared_ptr<FullScreenAdStage> stage = nullptr);
  static std::shared_ptr<SimulatedSecondAdNetworkSdk> Create(
      const Config& config, std::shared_ptr<FullScreenAdStage> stage = nullptr);
  SimulatedSecondAdNetworkSdk(Token, const AdSimProfile& profile,
                              std::shared_ptr<FullScreenAdStage> stage);
  ~SimulatedSecondAdNetworkSdk() override;

  // --- ISecondAdNetworkSdk ---
  void Initialize(std::function<void(const NetworkInitializationStatus&)> onComplete) override;
  AdSize AnchoredAdaptiveBannerSize(int width) const override;
  std::shared_ptr<INetworkBannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                       NetworkAdPosition position) override;
  std::shared_ptr<INetworkBannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                       int x, int y) override;
  void LoadAppOpenAd(const std::string& adUnitId, const AdRequest& request,
                     AppOpenLoaded onLoaded) override;
  void LoadNativeAd(const std::string& adUnitId, const AdRequest& request,
                    NativeLoaded onLoaded) override;

  // --- test and scenario controls ---
  void FailNextLoads(NetworkAdFormat format, int count, NetworkErrorCode code, double latency = -1);
  void SucceedNextLoads(NetworkAdFormat format, int count, double latency);
  // The next `count` app-open shows fail to open with `code`.
  void FailNextShows(int count,
                     NetworkFullScreenErrorCode code = NetworkFullScreenErrorCode::Internal);
  void SetOnline(bool online);
  // A tap on a banner view: clicked and full-screen opened now, closed a second later.
  void ClickBanner(INetworkBannerView& view);
  // Blocks until the worker has delivered every callback handed to it so far. Not on the worker.
  void WaitForCallbacks();
  std::thread::id callbackThreadId() const;
  bool IsInitialized() const;
  std::vector<NetworkBannerSnapshot> Banners() const;
  FullScreenAdStage& stage();
  const AdSdkCallLog& calls() const;
  void AttachToEngine();

 private:
  std::shared_ptr<detail::SecondNetworkState> state_;
  std::shared_ptr<CallbackThread> worker_;
};

}  // namespace cs
