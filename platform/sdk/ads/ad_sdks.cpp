/*
 * Hands out the process-wide SDK objects for ads, attribution and in-app review, plus the stage
 * that full-screen ads share. Each SDK getter reads its slot in one static struct and falls back
 * to a do-nothing object when the slot is empty, so callers get a usable reference without a null
 * check. The stage has no such fallback and is created in its slot on first use. The install calls
 * replace single slots, InstallSimulated fills them all with a connected set, and Reset empties
 * them. The slots have no lock of their own.
 */
#include "platform/sdk/ads/ad_sdks.h"

#include "platform/sdk/ads/ad_sim_profile.h"
#include "platform/sdk/ads/simulated_ad_mediation_sdk.h"
#include "platform/sdk/ads/simulated_attribution_sdk.h"
#include "platform/sdk/ads/simulated_in_app_review_sdk.h"
#include "platform/sdk/ads/simulated_second_ad_network_sdk.h"
#include "platform/sdk/config.h"

namespace cs {
namespace {

// Accepts every call and does nothing: it is never initialized, no ad is ever ready, and it raises
// no event. A load gets neither a loaded nor a loadFailed notice, so a caller must not count on a
// reply.
class NullMediationSdk final : public IAdMediationSdk {
 public:
  void SetHasUserConsent(bool) override {}
  bool HasUserConsent() const override { return false; }
  void SetDoNotSell(bool) override {}
  bool IsDoNotSell() const override { return false; }
  void SetExtraParameter(const std::string&, const std::string&) override {}
  SdkEvent<const MediationSdkConfiguration&>& OnSdkInitialized() override { return init_; }
  void InitializeSdk() override {}
  bool IsInitialized() const override { return false; }
  FullScreenAdEvents& InterstitialEvents() override { return inter_; }
  FullScreenAdEvents& RewardedEvents() override { return rewarded_; }
  FullScreenAdEvents& AppOpenEvents() override { return app_open_; }
  void LoadInterstitial(const std::string&) override {}
  bool IsInterstitialReady(const std::string&) const override { return false; }
  void ShowInterstitial(const std::string&, const std::string&) override {}
  void LoadRewardedAd(const std::string&) override {}
  bool IsRewardedAdReady(const std::string&) const override { return false; }
  void ShowRewardedAd(const std::string&, const std::string&) override {}
  void LoadAppOpenAd(const std::string&) override {}
  bool IsAppOpenAdReady(const std::string&) const override { return false; }
  void ShowAppOpenAd(const std::string&, const std::string&) override {}
  AdViewEvents& BannerEvents() override { return banner_; }
  void CreateBanner(const std::string&, AdViewPosition) override {}
  void CreateBanner(const std::string&, float, float) override {}
  void SetBannerWidth(const std::string&, float) override {}
  void SetBannerPlacement(const std::string&, const std::string&) override {}
  void SetBannerExtraParameter(const std::string&, const std::string&,
                               const std::string&) override {}
  void SetBannerBackgroundColor(const std::string&, Color) override {}
  void LoadBanner(const std::string&) override {}
  void ShowBanner(const std::string&) override {}
  void HideBanner(const std::string&) override {}
  void DestroyBanner(const std::string&) override {}
  void StartBannerAutoRefresh(const std::string&) override {}
  void StopBannerAutoRefresh(const std::string&) override {}
  Rect GetBannerLayout(const std::string&) const override { return {}; }
  AdViewEvents& MRecEvents() override { return mrec_; }
  void CreateMRec(const std::string&, AdViewPosition) override {}
  void CreateMRec(const std::string&, float, float) override {}
  void SetMRecPlacement(const std::string&, const std::string&) override {}
  void SetMRecExtraParameter(const std::string&, const std::string&, const std::string&) override {}
  void LoadMRec(const std::string&) override {}
  void ShowMRec(const std::string&) override {}
  void HideMRec(const std::string&) override {}
  void DestroyMRec(const std::string&) override {}
  void StartMRecAutoRefresh(const std::string&) override {}
  void StopMRecAutoRefresh(const std::string&) override {}
  Rect GetMRecLayout(const std::string&) const override { return {}; }
  // One pixel per unit keeps conversions between pixels and units finite; zero would break a
  // division by the density.
  float ScreenDensity() const override { return 1.0f; }
  void ShowMediationDebugger() override {}

 private:
  // Real event objects, so listeners can subscribe as usual. Those listeners stay with this object
  // and do not move to an SDK installed later.
  SdkEvent<const MediationSdkConfiguration&> init_;
  FullScreenAdEvents inter_, rewarded_, app_open_;
  AdViewEvents banner_, mrec_;
};

// Gives back the unit and size it was made with, but never loads, so its pixel size stays zero and
// its response info is a default one.
class NullBannerView final : public INetworkBannerView {
 public:
  NullBannerView(std::string unit, AdSize size) : unit_(std::move(unit)), size_(size) {}
  BannerViewEvents& events() override { return events_; }
  const std::string& adUnitId() const override { return unit_; }
  AdSize size() const override { return size_; }
  void LoadAd(const AdRequest&) override {}
  void Show() override {}
  void Hide() override {}
  void Destroy() override {}
  float GetHeightInPixels() const override { return 0.0f; }
  float GetWidthInPixels() const override { return 0.0f; }
  NetworkResponseInfo GetResponseInfo() const override { return {}; }

 private:
  std::string unit_;
  AdSize size_;
  BannerViewEvents events_;
};

class NullSecondNetworkSdk final : public ISecondAdNetworkSdk {
 public:
  // The callback is dropped without being called, so steps that wait for initialization do not
  // run.
  void Initialize(std::function<void(const NetworkInitializationStatus&)>) override {}
  AdSize AnchoredAdaptiveBannerSize(int width) const override {
    // FullWidth becomes 360 and other widths are kept: a width of 320 gives 320 x 50. The height
    // is 50 in both cases.
    return AdSize(width == AdSize::FullWidth ? 360 : width, 50, AdSize::Kind::AnchoredAdaptive);
  }
  std::shared_ptr<INetworkBannerView> CreateBannerView(const std::string& unit, AdSize size,
                                                       NetworkAdPosition) override {
    // Each call makes a new view that the caller owns; the position is ignored.
    return std::make_shared<NullBannerView>(unit, size);
  }
  std::shared_ptr<INetworkBannerView> CreateBannerView(const std::string& unit, AdSize size, int,
                                                       int) override {
    return std::make_shared<NullBannerView>(unit, size);
  }
  void LoadAppOpenAd(const std::string&, const AdRequest&, AppOpenLoaded) override {}
  void LoadNativeAd(const std::string&, const AdRequest&, NativeLoaded) override {}
};

class NullAttributionClient final : public IAttributionClient {
 public:
  void SetAppStoreType(AppStoreType) override {}
  void Connect() override {}
  bool IsConnected() const override { return false; }
  void SubscribeMediationImpressions() override {}
  void SubscribeNetworkAdView(const std::shared_ptr<INetworkBannerView>&, const std::string&,
                              NetworkAdObjectKind) override {}
  void SubscribeNetworkFullScreenAd(const std::shared_ptr<INetworkFullScreenAd>&,
                                    const std::string&, NetworkAdObjectKind) override {}
};

class NullAttributionSdk final : public IAttributionSdk {
 public:
  // Every argument leads to the same client, which never reports a connection.
  IAttributionClient& GetInstance(const std::string&) override { return client_; }

 private:
  NullAttributionClient client_;
};

class NullReviewSdk final : public IInAppReviewSdk {
 public:
  std::shared_ptr<ReviewOperation<ReviewInfo>> RequestReviewFlow() override {
    // The operation is already finished with an error when the caller gets it, so a review flow
    // ends in failure instead of waiting for an answer.
    auto op = std::make_shared<ReviewOperation<ReviewInfo>>();
    op->Finish(ReviewErrorCode::ErrorApiNotAvailable);
    return op;
  }
  std::shared_ptr<ReviewOperation<ReviewLaunched>> LaunchReviewFlow(const ReviewInfo&) override {
    auto op = std::make_shared<ReviewOperation<ReviewLaunched>>();
    op->Finish(ReviewErrorCode::ErrorApiNotAvailable);
    return op;
  }
};

struct Installed {
  std::shared_ptr<IAdMediationSdk> mediation;
  std::shared_ptr<ISecondAdNetworkSdk> second;
  std::shared_ptr<IAttributionSdk> attribution;
  std::shared_ptr<IInAppReviewSdk> review;
  std::shared_ptr<FullScreenAdStage> stage;
};

// The struct is built on the first call, which makes the slots usable even from static
// initializers in other source files.
Installed& Slots() {
  static Installed installed;
  return installed;
}

template <typename T>
T& Default() {
  // One object per type, made when first needed and kept until the program ends. Install calls and
  // Reset do not touch it, so listeners added to it remain.
  static T instance;
  return instance;
}

}  // namespace

// Fetch the SDK again after an install or Reset instead of keeping the reference: it points to
// whatever filled the slot at the time, and a replaced SDK is destroyed once nobody else holds it.
IAdMediationSdk& AdSdks::Mediation() {
  auto& s = Slots().mediation;
  return s ? *s : Default<NullMediationSdk>();
}
ISecondAdNetworkSdk& AdSdks::SecondNetwork() {
  auto& s = Slots().second;
  return s ? *s : Default<NullSecondNetworkSdk>();
}
IAttributionSdk& AdSdks::Attribution() {
  auto& s = Slots().attribution;
  return s ? *s : Default<NullAttributionSdk>();
}
IInAppReviewSdk& AdSdks::Review() {
  auto& s = Slots().review;
  return s ? *s : Default<NullReviewSdk>();
}
FullScreenAdStage& AdSdks::Stage() {
  auto& s = Slots().stage;
  // The new stage stays in the slot. If this runs before InstallMediation, the slot counts as
  // taken and a simulated SDK's own stage is not adopted.
  if (!s) s = std::make_shared<FullScreenAdStage>();
  return *s;
}

void AdSdks::InstallMediation(std::shared_ptr<IAdMediationSdk> sdk) {
  // A simulated SDK brings its screen along unless one is installed already.
  if (auto* sim = dynamic_cast<SimulatedAdMediationSdk*>(sdk.get()); sim && !Slots().stage)
    Slots().stage = sim->sharedStage();
  // The move comes last because it leaves the parameter null, and the cast above needs it intact.
  // Installing null empties the slot and brings back the do-nothing SDK.
  Slots().mediation = std::move(sdk);
}
void AdSdks::InstallSecondNetwork(std::shared_ptr<ISecondAdNetworkSdk> sdk) {
  Slots().second = std::move(sdk);
}
void AdSdks::InstallAttribution(std::shared_ptr<IAttributionSdk> sdk) {
  Slots().attribution = std::move(sdk);
}
void AdSdks::InstallReview(std::shared_ptr<IInAppReviewSdk> sdk) {
  Slots().review = std::move(sdk);
}
void AdSdks::InstallStage(std::shared_ptr<FullScreenAdStage> stage) {
  // Only the slot changes; SDKs already installed are not told about the new stage. After a null,
  // the next Stage() call creates one.
  Slots().stage = std::move(stage);
}

void AdSdks::InstallSimulated(const Config& config) {
  // Clears the slots first, so the old set is let go before the new one is built.
  Reset();
  AdSimProfile profile = AdSimProfile::FromConfig(config);
  // Both ad SDKs get this same stage, and the slot holds it too, so Stage() returns the one they
  // were created with.
  auto stage = std::make_shared<FullScreenAdStage>();
  Slots().stage = stage;
  Slots().mediation = SimulatedAdMediationSdk::Create(profile, stage);
  Slots().second = SimulatedSecondAdNetworkSdk::Create(profile, stage);
  Slots().attribution = std::make_shared<SimulatedAttributionSdk>();
  Slots().review = SimulatedInAppReviewSdk::Create(profile);
}

// Attribution goes before the ad SDKs whose ads it can subscribe to, and the stage goes after the
// SDKs that may have been built on it. Only the slots' shares are dropped: an object held
// elsewhere lives on.
void AdSdks::Reset() {
  auto& s = Slots();
  s.attribution.reset();
  s.second.reset();
  s.mediation.reset();
  s.review.reset();
  s.stage.reset();
}

// Null when the slot is empty or holds another kind of SDK; the do-nothing fallback is never
// returned here. The pointer carries no ownership, so it must not be used after the slot is
// replaced or reset. The three lookups below work the same way.
SimulatedAdMediationSdk* AdSdks::SimulatedMediation() {
  return dynamic_cast<SimulatedAdMediationSdk*>(Slots().mediation.get());
}
SimulatedSecondAdNetworkSdk* AdSdks::SimulatedSecondNetwork() {
  return dynamic_cast<SimulatedSecondAdNetworkSdk*>(Slots().second.get());
}
SimulatedAttributionSdk* AdSdks::SimulatedAttribution() {
  return dynamic_cast<SimulatedAttributionSdk*>(Slots().attribution.get());
}
SimulatedInAppReviewSdk* AdSdks::SimulatedReview() {
  return dynamic_cast<SimulatedInAppReviewSdk*>(Slots().review.get());
}

}  // namespace cs
