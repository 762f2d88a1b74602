#pragma once
// The ad-mediation SDK as the game's ad controller sees it: privacy flags, start-up, interstitial,
// rewarded and app-open ads per ad unit, banner and MREC views, revenue and reward notices.
//
// Threading: call it on the main thread. Every notice reaches the listeners later, on the main
// thread (through the engine's main-thread queue), never from inside the call that caused it.
// Ad-unit identifiers are 16 lower-case hexadecimal characters; the SDK never logs them.

#include <string>
#include <string_view>

#include "platform/math/color.h"
#include "platform/math/rect.h"
#include "platform/sdk/ads/sdk_event.h"

namespace cs {

enum class MediationAdFormat { Interstitial, Rewarded, AppOpen, Banner, MRec };
// The SDK's own label of a format, as ad information carries it: "INTER", "REWARDED", "APPOPEN",
// "BANNER", "MREC".
std::string_view MediationAdFormatLabel(MediationAdFormat format);

// Error codes as the SDK reports them (one number space of its own).
enum class MediationErrorCode : int {
  Unspecified = -1,
  NoFill = 204,
  AdLoadFailed = -5001,
  AdDisplayFailed = -4205,
  NetworkError = -1000,
  NetworkTimeout = -1001,
  NoNetwork = -1009,
  FullscreenAdAlreadyShowing = -23,
  FullscreenAdNotReady = -24,
  InvalidAdUnitId = -5603,
};
// "NoFill", "NetworkError", "NetworkTimeout", "NoNetwork", "FullscreenAdAlreadyShowing", ...
std::string_view MediationErrorCodeName(MediationErrorCode code);
// Parses a name or a number ("NoFill", "204"); Unspecified when it is neither.
MediationErrorCode ParseMediationErrorCode(std::string_view text);

struct MediationError {
  MediationErrorCode code = MediationErrorCode::Unspecified;
  std::string message;
  int mediatedNetworkErrorCode = 0;
  std::string mediatedNetworkErrorMessage;
  std::string_view CodeName() const { return MediationErrorCodeName(code); }
  int CodeNumber() const { return static_cast<int>(code); }
};

// What the SDK says about an ad: passed on to analytics unchanged.
struct MediationAdInfo {
  std::string adUnitIdentifier;
  std::string adFormat;     // MediationAdFormatLabel
  std::string networkName;  // the network that filled, e.g. "AppLovin", "Google AdMob"
  std::string networkPlacement;
  std::string placement;  // what the game passed with show (or set on the view)
  std::string creativeIdentifier;
  double revenue = 0.0;          // USD for this impression; -1 for test ads
  std::string revenuePrecision;  // "publisher_defined", "exact", "estimated" or "undefined"
};

struct MediationReward {
  std::string label;
  int amount = 0;
};

struct MediationSdkConfiguration {
  bool isSuccessfullyInitialized = false;
  std::string countryCode;
  bool isTestModeEnabled = false;
};

// Notices of one full-screen format. The first argument is always the ad-unit identifier.
struct FullScreenAdEvents {
  SdkEvent<const std::string&, const MediationAdInfo&> loaded;
  SdkEvent<const std::string&, const MediationError&> loadFailed;
  SdkEvent<const std::string&, const MediationAdInfo&> displayed;
  SdkEvent<const std::string&, const MediationError&, const MediationAdInfo&> displayFailed;
  SdkEvent<const std::string&, const MediationAdInfo&> clicked;
  SdkEvent<const std::string&, const MediationAdInfo&> hidden;
  SdkEvent<const std::string&, const MediationAdInfo&> revenuePaid;
  // Rewarded ads only. May come before or after `hidden`, or not at all.
  SdkEvent<const std::string&, const MediationReward&, const MediationAdInfo&> rewardReceived;
};

// Notices of one view format (banner or MREC).
struct AdViewEvents {
  SdkEvent<const std::string&, const MediationAdInfo&> loaded;
  SdkEvent<const std::string&, const MediationError&> loadFailed;
  SdkEvent<const std::string&, const MediationAdInfo&> clicked;
  SdkEvent<const std::string&, const MediationAdInfo&> revenuePaid;
};

// Where a banner or MREC sits on the screen (the safe area is not taken into account).
enum class AdViewPosition {
  TopLeft,
  TopCenter,
  TopRight,
  Centered,
  CenterLeft,
  CenterRight,
  BottomLeft,
  BottomCenter,
  BottomRight
};

class IAdMediationSdk {
 public:
  virtual ~IAdMediationSdk() = default;

  // --- privacy and parameters ---
  virtual void SetHasUserConsent(bool consent) = 0;
  virtual bool HasUserConsent() const = 0;
  virtual void SetDoNotSell(bool doNotSell) = 0;
  virtual bool IsDoNotSell() const = 0;
  // "disable_all_logs" = "true" silences the SDK's informational lines.
  virtual void SetExtraParameter(const std::string& key, const std::string& value) = 0;

  // --- start-up ---
  virtual SdkEvent<const MediationSdkConfiguration&>& OnSdkInitialized() = 0;
  // Starts the SDK; OnSdkInitialized follows after a while. Loads asked for before that wait.
  virtual void InitializeSdk() = 0;
  virtual bool IsInitialized() const = 0;

  // --- full-screen ads ---
  virtual FullScreenAdEvents& InterstitialEvents() = 0;
  virtual FullScreenAdEvents& RewardedEvents() = 0;
  virtual FullScreenAdEvents& AppOpenEvents() = 0;
  virtual void LoadInterstitial(const std::string& adUnitId) = 0;
  virtual bool IsInterstitialReady(const std::string& adUnitId) const = 0;
  virtual void ShowInterstitial(const std::string& adUnitId, const std::string& placement = {}) = 0;
  virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
  virtual bool IsRewardedAdReady(const std::string& adUnitId) const = 0;
  virtual void ShowRewardedAd(const std::string& adUnitId, const std::string& placement = {}) = 0;
  // An app-open ad stays ready for four hours after it loaded, then expires.
  virtual void LoadAppOpenAd(const std::string& adUnitId) = 0;
  virtual bool IsAppOpenAdReady(const std::string& adUnitId) const = 0;
  virtual void ShowAppOpenAd(const std::string& adUnitId, const std::string& placement = {}) = 0;

  // --- banner (a strip, 320 units wide by default) ---
  virtual AdViewEvents& BannerEvents() = 0;
  virtual void CreateBanner(const std::string& adUnitId, AdViewPosition position) = 0;
  // At x, y in density-independent units from the top-left corner of the screen.
  virtual void CreateBanner(const std::string& adUnitId, float x, float y) = 0;
  virtual void SetBannerWidth(const std::string& adUnitId, float width) = 0;
  virtual void SetBannerPlacement(const std::string& adUnitId, const std::string& placement) = 0;
  // "adaptive_banner" = "true" asks for an adaptive height.
  virtual void SetBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                       const std::string& value) = 0;
  virtual void SetBannerBackgroundColor(const std::string& adUnitId, Color color) = 0;
  virtual void LoadBanner(const std::string& adUnitId) = 0;
  virtual void ShowBanner(const std::string& adUnitId) = 0;
  virtual void HideBanner(const std::string& adUnitId) = 0;
  virtual void DestroyBanner(const std::string& adUnitId) = 0;
  virtual void StartBannerAutoRefresh(const std::string& adUnitId) = 0;
  virtual void StopBannerAutoRefresh(const std::string& adUnitId) = 0;
  // In density-independent units; the height reads 0 until an ad has loaded into the view.
  virtual Rect GetBannerLayout(const std::string& adUnitId) const = 0;

  // --- MREC (300 x 250 units) ---
  virtual AdViewEvents& MRecEvents() = 0;
  virtual void CreateMRec(const std::string& adUnitId, AdViewPosition position) = 0;
  virtual void CreateMRec(const std::string& adUnitId, float x, float y) = 0;
  virtual void SetMRecPlacement(const std::string& adUnitId, const std::string& placement) = 0;
  virtual void SetMRecExtraParameter(const std::string& adUnitId, const std::string& key,
                                     const std::string& value) = 0;
  virtual void LoadMRec(const std::string& adUnitId) = 0;
  virtual void ShowMRec(const std::string& adUnitId) = 0;
  virtual void HideMRec(const std::string& adUnitId) = 0;
  virtual void DestroyMRec(const std::string& adUnitId) = 0;
  virtual void StartMRecAutoRefresh(const std::string& adUnitId) = 0;
  virtual void StopMRecAutoRefresh(const std::string& adUnitId) = 0;
  virtual Rect GetMRecLayout(const std::string& adUnitId) const = 0;

  // --- device and tools ---
  // Pixels per density-independent unit.
  virtual float ScreenDensity() const = 0;
  virtual void ShowMediationDebugger() = 0;
};

}  // namespace cs
