#pragma once
// The mediation SDK stand-in: behaves like the real service from the game's side.
//  - Start-up takes a while; loads asked for before it finishes start once it has.
//  - A load answers after a latency with a fill or an error (no fill 204, network error -1000,
//    timeout -1001, no network -1009, invalid ad unit -5603), drawn from the profile.
//  - A second load of a unit while one is in flight is refused with a warning and no answer.
//  - Showing an ad that is not ready fails (-24); showing one while any full-screen ad is on
//    screen fails (-23). A shown ad leaves the unit empty: the game loads the next one.
//  - A full-screen ad puts the application in the background (the engine's OnApplicationPause)
//    until it is closed on the FullScreenAdStage.
//  - A rewarded ad earns its reward when its countdown ends; the notice comes before or after
//    the close, or not at all, as the profile or the test controls say.
//  - An app-open ad expires four hours (device date-time) after it loaded.
//  - Banner and MREC views load when created, count an impression (revenue) when a fresh ad is
//    on screen, and refresh while visible.
// Waits run on real time through the engine's AdSimulationSystem; notices go through the
// engine's main-thread queue. Create it with Create() while an engine is running; main thread.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/random.h"
#include "platform/sdk/ads/ad_mediation_sdk.h"
#include "platform/sdk/ads/ad_sdk_call_log.h"
#include "platform/sdk/ads/ad_sim_profile.h"
#include "platform/sdk/ads/full_screen_ad_stage.h"
#include "platform/sdk/ads/sim_scheduler.h"

namespace cs {

class Config;

enum class RewardOrder { Random, BeforeClose, AfterClose };

// A banner or MREC as the front end draws it and tests inspect it.
struct MediationViewSnapshot {
  MediationAdFormat format = MediationAdFormat::Banner;
  std::string adUnitId;
  std::string placement;
  Rect layout;  // density-independent units, as GetBannerLayout reports it
  bool visible = false;
  bool loaded = false;
  bool autoRefresh = true;
  Color background = Color::clear();
  std::string networkName;
  std::map<std::string, std::string> extraParameters;
};

class SimulatedAdMediationSdk final : public IAdMediationSdk,
                                      public std::enable_shared_from_this<SimulatedAdMediationSdk> {
  struct Token {};

 public:
  // `stage` is shared with the other full-screen SDK; a private one is made when null.
  static std::shared_ptr<SimulatedAdMediationSdk> Create(
      const AdSimProfile& profile, std::shared_ptr<FullScreenAdStage> stage = nullptr);
  static std::shared_ptr<SimulatedAdMediationSdk> Create(
      const Config& config, std::shared_ptr<FullScreenAdStage> stage = nullptr);
  SimulatedAdMediationSdk(Token, const AdSimProfile& profile,
                          std::shared_ptr<FullScreenAdStage> stage);
  ~SimulatedAdMediationSdk() override;

  // --- IAdMediationSdk ---
  void SetHasUserConsent(bool consent) override;
  bool HasUserConsent() const override { return consent_; }
  void SetDoNotSell(bool doNotSell) override;
  bool IsDoNotSell() const override { return do_not_sell_; }
  void SetExtraParameter(const std::string& key, const std::string& value) override;

  SdkEvent<const MediationSdkConfiguration&>& OnSdkInitialized() override {
    return initialized_event_;
  }
  void InitializeSdk() override;
  bool IsInitialized() const override { return init_ == InitState::Done; }

  FullScreenAdEvents& InterstitialEvents() override { return interstitial_events_; }
  FullScreenAdEvents& RewardedEvents() override { return rewarded_events_; }
  FullScreenAdEvents& AppOpenEvents() override { return app_open_events_; }
  void LoadInterstitial(const std::string& adUnitId) override;
  bool IsInterstitialReady(const std::string& adUnitId) const override;
  void ShowInterstitial(const std::string& adUnitId, const std::string& placement) override;
  void LoadRewardedAd(const std::string& adUnitId) override;
  bool IsRewardedAdReady(const std::string& adUnitId) const override;
  void ShowRewardedAd(const std::string& adUnitId, const std::string& placement) override;
  void LoadAppOpenAd(const std::string& adUnitId) override;
  bool IsAppOpenAdReady(const std::string& adUnitId) const override;
  void ShowAppOpenAd(const std::string& adUnitId, const std::string& placement) override;

  AdViewEvents& BannerEvents() override { return banner_events_; }
  void CreateBanner(const std::string& adUnitId, AdViewPosition position) override;
  void CreateBanner(const std::string& adUnitId, float x, float y) override;
  void SetBannerWidth(const std::string& adUnitId, float width) override;
  void SetBannerPlacement(const std::string& adUnitId, const std::string& placement) override;
  void SetBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                               const std::string& value) override;
  void SetBannerBackgroundColor(const std::string& adUnitId, Color color) override;
  void LoadBanner(const std::string& adUnitId) override;
  void ShowBanner(const std::string& adUnitId) override;
  void HideBanner(const std::string& adUnitId) override;
  void DestroyBanner(const std::string& adUnitId) override;
  void StartBannerAutoRefresh(const std::string& adUnitId) override;
  void StopBannerAutoRefresh(const std::string& adUnitId) override;
  Rect GetBannerLayout(const std::string& adUnitId) const override;

  AdViewEvents& MRecEvents() override { return mrec_events_; }
  void CreateMRec(const std::string& adUnitId, AdViewPosition position) override;
  void CreateMRec(const std::string& adUnitId, float x, float y) override;
  void SetMRecPlacement(const std::string& adUnitId, const std::string& placement) override;
  void SetMRecExtraParameter(const std::string& adUnitId, const std::string& key,
                             const std::string& value) override;
  void LoadMRec(const std::string& adUnitId) override;
  void ShowMRec(const std::string& adUnitId) override;
  void HideMRec(const std::string& adUnitId) override;
  void DestroyMRec(const std::string& adUnitId) override;
  void StartMRecAutoRefresh(const std::string& adUnitId) override;
  void StopMRecAutoRefresh(const std::string& adUnitId) override;
  Rect GetMRecLayout(const std::string& adUnitId) const override;

  float ScreenDensity() const override { return density_; }
  void ShowMediationDebugger() override;

  // --- test and scenario controls ---
  // The next `count` loads of `format` fail with `code` (after `latency` s, or the profile's).
  void FailNextLoads(MediationAdFormat format, int count, MediationErrorCode code,
                     double latency = -1);
  // The next `count` loads of `format` fill after exactly `latency` seconds.
  void SucceedNextLoads(MediationAdFormat format, int count, double latency);
  // The next `count` shows of `format` fail to display with `code`.
  void FailNextShows(MediationAdFormat format, int count,
                     MediationErrorCode code = MediationErrorCode::AdDisplayFailed);
  // Whether a watched rewarded ad grants its reward at all (true), its notice order, and how
  // often an earned reward's notice goes missing.
  void SetRewardGranted(bool granted) { reward_granted_ = granted; }
  void SetRewardOrder(RewardOrder order) { reward_order_ = order; }
  void SetRewardMissingProbability(double p);
  void SetOnline(bool online) { online_ = online; }
  void SetScreen(int widthPx, int heightPx, float density);
  // (Re)attaches the waits to the running engine (done by Create).
  void AttachToEngine();

  FullScreenAdStage& stage() { return *stage_; }
  const std::shared_ptr<FullScreenAdStage>& sharedStage() const { return stage_; }
  const AdSdkCallLog& calls() const { return calls_; }
  AdSdkCallLog& calls() { return calls_; }
  bool mediationDebuggerShown() const { return debugger_shown_; }
  std::string ExtraParameter(const std::string& key) const;
  std::vector<MediationViewSnapshot> Views() const;
  std::optional<MediationViewSnapshot> View(const std::string& adUnitId) const;
  const AdSimProfile& profile() const { return profile_; }
  size_t PendingWaits() const { return scheduler_->Pending(); }

 private:
  enum class InitState { NotStarted, Initializing, Done };
  enum class LoadState { Idle, Loading, Ready };
  struct LoadPlan {
    bool fill = false;
    MediationError error;
    double latency = 0.0;
  };
  struct Forced {
    bool fail;
    MediationErrorCode code;
    double latency;
  };
  struct FullScreenUnit {
    MediationAdFormat format = MediationAdFormat::Interstitial;
    LoadState state = LoadState::Idle;
    MediationAdInfo ad;
    DateTime loadedAt{};
    uint64_t generation = 0;
  };
  struct Showing {
    MediationAdFormat format;
    std::string unit;
    MediationAdInfo ad;
    uint64_t stageToken = 0;
    bool opened = false;
    bool earned = false;
    bool rewardAfterClose = false;
    uint64_t openWait = 0;
    uint64_t countdownWait = 0;
  };
  struct ViewUnit {
    MediationAdFormat format = MediationAdFormat::Banner;
    bool atPosition = true;
    AdViewPosition position = AdViewPosition::BottomCenter;
    float x = 0.0f, y = 0.0f;
    float width = 320.0f;
    std::string placement;
    std::map<std::string, std::string> extras;
    Color background = Color::clear();
    bool visible = false;
    bool autoRefresh = true;
    LoadState state = LoadState::Idle;
    bool hasAd = false;
    bool impressionCounted = false;
    MediationAdInfo ad;
    uint64_t generation = 0;
    uint64_t refreshWait = 0;
  };

  bool OnMainThread(const char* method) const;
  void Info(const std::string& text) const;
  void Post(std::function<void()> fn);
  uint64_t Wait(double seconds, std::function<void()> fn);
  double Uniform(double a, double b);
  const AdFormatProfile& FormatProfile(MediationAdFormat f) const;
  FullScreenAdEvents& EventsOf(MediationAdFormat f);
  AdViewEvents& ViewEventsOf(MediationAdFormat f);
  bool BindUnit(MediationAdFormat f, const std::string& unit);
  LoadPlan PlanLoad(MediationAdFormat f);
  MediationAdInfo MakeAdInfo(MediationAdFormat f, const std::string& unit);
  static MediationError MakeError(MediationErrorCode code);
  void RefuseInFlight(MediationAdFormat f, const std::string& unit) const;

  void RequestFullScreenLoad(MediationAdFormat f, const std::string& unit, const char* method);
  void StartFullScreenLoad(MediationAdFormat f, const std::string& unit);
  void FinishFullScreenLoad(const std::string& unit, uint64_t generation, const LoadPlan& plan);
  bool IsReady(MediationAdFormat f, const std::string& unit) const;
  bool Expired(const FullScreenUnit& u) const;
  void ShowFullScreen(MediationAdFormat f, const std::string& unit, const std::string& placement,
                      const char* method);
  void OpenShowing(uint64_t token);
  void CountdownEnded(uint64_t token);
  void PostReward(MediationAdInfo ad, const std::string& unit);
  void OnStageClosed(uint64_t token, bool early);
  void OnStageClicked(uint64_t token);

  ViewUnit* FindView(MediationAdFormat f, const std::string& unit, const char* method);
  const ViewUnit* FindView(const std::string& unit) const;
  void CreateView(MediationAdFormat f, const std::string& unit, bool atPosition, AdViewPosition pos,
                  float x, float y, const char* method);
  void RequestViewLoad(MediationAdFormat f, const std::string& unit, const char* method);
  void StartViewLoad(const std::string& unit);
  void FinishViewLoad(const std::string& unit, uint64_t generation, const LoadPlan& plan);
  void ShowView(MediationAdFormat f, const std::string& unit, const char* method);
  void HideView(MediationAdFormat f, const std::string& unit, const char* method);
  void DestroyView(MediationAdFormat f, const std::string& unit, const char* method);
  void SetViewAutoRefresh(MediationAdFormat f, const std::string& unit, bool on,
                          const char* method);
  void CountImpression(const std::string& unit, ViewUnit& v);
  void ScheduleRefresh(const std::string& unit, ViewUnit& v);
  Rect Layout(const ViewUnit& v) const;
  void FinishInit();

  AdSimProfile profile_;
  std::shared_ptr<FullScreenAdStage> stage_;
  std::shared_ptr<SimScheduler> scheduler_;
  std::thread::id main_;
  Rng rng_;
  AdSdkCallLog calls_;

  bool consent_ = false;
  bool do_not_sell_ = false;
  bool quiet_ = false;
  bool debugger_shown_ = false;
  bool online_ = true;
  int screen_width_px_;
  int screen_height_px_;
  float density_;
  std::map<std::string, std::string> extras_;
  InitState init_ = InitState::NotStarted;
  std::vector<std::function<void()>> after_init_;

  std::map<std::string, MediationAdFormat> unit_formats_;
  std::map<std::string, FullScreenUnit> units_;
  std::map<std::string, ViewUnit> views_;
  std::optional<Showing> showing_;
  std::map<MediationAdFormat, std::deque<Forced>> forced_loads_;
  std::map<MediationAdFormat, std::deque<MediationErrorCode>> forced_shows_;
  bool reward_granted_ = true;
  RewardOrder reward_order_ = RewardOrder::Random;
  double reward_missing_;

  SdkEvent<const MediationSdkConfiguration&> initialized_event_;
  FullScreenAdEvents interstitial_events_;
  FullScreenAdEvents rewarded_events_;
  FullScreenAdEvents app_open_events_;
  AdViewEvents banner_events_;
  AdViewEvents mrec_events_;
};

}  // namespace cs
