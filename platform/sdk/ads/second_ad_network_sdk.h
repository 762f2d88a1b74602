#pragma once
// The second ad network's SDK as the game's wrapper sees it: start-up, banner views of several
// sizes, app-open ads and native ads (for the in-world boards).
//
// Threading: the SDK may be called from any thread, and it CALLS BACK ON A THREAD OF ITS OWN:
// every completion and every event below arrives on the SDK's worker thread, never on the main
// thread. Listeners must not touch game state there; hand the work to the main thread.
// Ad-unit identifiers look like "ca-app-pub-0000000000000000/0000000000"; the SDK never logs them.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdk/ads/sdk_event.h"

namespace cs {

// Load error codes of this network (a number space of its own).
enum class NetworkErrorCode : int {
  Internal = 0,
  InvalidRequest = 1,
  NetworkError = 2,
  NoFill = 3
};
// Why a full-screen ad could not be shown.
enum class NetworkFullScreenErrorCode : int {
  Internal = 0,
  AdReused = 1,
  NotReady = 2,
  AppNotForeground = 3,
  MediationShowError = 4
};
std::string_view NetworkErrorCodeName(NetworkErrorCode code);  // "ERROR_CODE_NO_FILL", ...
std::string_view NetworkFullScreenErrorCodeName(NetworkFullScreenErrorCode code);

struct NetworkAdapterResponse {
  std::string adapterClassName;
  int64_t latencyMillis = 0;
  std::string error;  // empty when this adapter filled
};

struct NetworkResponseInfo {
  std::string responseId;
  std::string mediationAdapterClassName;  // empty when nothing filled
  std::vector<NetworkAdapterResponse> adapterResponses;
  std::string ToString() const;
};

struct NetworkAdError {
  int code = 0;  // a NetworkErrorCode for loads, a NetworkFullScreenErrorCode for shows
  std::string domain;
  std::string message;
  NetworkResponseInfo responseInfo;
  std::string ToString() const;
};

struct AdValue {
  enum class Precision { Unknown = 0, Estimated = 1, PublisherProvided = 2, Precise = 3 };
  int64_t valueMicros = 0;  // millionths of the currency unit
  std::string currencyCode = "USD";
  Precision precision = Precision::Unknown;
};

struct AdRequest {
  std::vector<std::string> keywords;
  std::map<std::string, std::string> extras;
};

// A banner size in density-independent units.
struct AdSize {
  enum class Kind { Standard, MediumRectangle, IABBanner, Leaderboard, AnchoredAdaptive, Custom };
  // As a width: the full width of the screen.
  static constexpr int FullWidth = -1;
  int width = 320;
  int height = 50;
  Kind kind = Kind::Standard;

  AdSize() = default;
  AdSize(int w, int h) : width(w), height(h), kind(Kind::Custom) {}
  AdSize(int w, int h, Kind k) : width(w), height(h), kind(k) {}
  static AdSize Banner() { return {320, 50, Kind::Standard}; }
  static AdSize MediumRectangle() { return {300, 250, Kind::MediumRectangle}; }
  static AdSize IABBanner() { return {468, 60, Kind::IABBanner}; }
  static AdSize Leaderboard() { return {728, 90, Kind::Leaderboard}; }
};

enum class NetworkAdPosition {
  Top,
  Bottom,
  TopLeft,
  TopRight,
  BottomLeft,
  BottomRight,
  Center,
  Custom
};

struct BannerViewEvents {
  SdkEvent<> loaded;
  SdkEvent<const NetworkAdError&> loadFailed;
  SdkEvent<const AdValue&> paid;
  SdkEvent<> impression;
  SdkEvent<> clicked;
  SdkEvent<> fullScreenOpened;
  SdkEvent<> fullScreenClosed;
};

// A banner view. It appears as soon as an ad has loaded into it, unless hidden.
class INetworkBannerView {
 public:
  virtual ~INetworkBannerView() = default;
  virtual BannerViewEvents& events() = 0;
  virtual const std::string& adUnitId() const = 0;
  virtual AdSize size() const = 0;
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void Destroy() = 0;
  virtual float GetHeightInPixels() const = 0;
  virtual float GetWidthInPixels() const = 0;
  virtual NetworkResponseInfo GetResponseInfo() const = 0;
};

struct FullScreenContentEvents {
  SdkEvent<const AdValue&> paid;
  SdkEvent<> impression;
  SdkEvent<> clicked;
  SdkEvent<> fullScreenOpened;
  SdkEvent<> fullScreenClosed;
  SdkEvent<const NetworkAdError&> fullScreenFailed;
};

// A loaded full-screen ad: shown at most once.
class INetworkFullScreenAd {
 public:
  virtual ~INetworkFullScreenAd() = default;
  virtual FullScreenContentEvents& events() = 0;
  virtual const std::string& adUnitId() const = 0;
  virtual bool CanShowAd() const = 0;
  virtual void Show() = 0;
  virtual void Destroy() = 0;
  virtual NetworkResponseInfo GetResponseInfo() const = 0;
};

// An app-open ad; it can be shown for four hours after it loaded.
class INetworkAppOpenAd : public INetworkFullScreenAd {};

struct NativeAdEvents {
  SdkEvent<const AdValue&> paid;
  SdkEvent<> impression;
  SdkEvent<> clicked;
};

// A native ad: texts the display package lays out on a board.
class INetworkNativeAd {
 public:
  virtual ~INetworkNativeAd() = default;
  virtual NativeAdEvents& events() = 0;
  virtual const std::string& adUnitId() const = 0;
  virtual std::string GetHeadlineText() const = 0;
  virtual std::string GetBodyText() const = 0;
  virtual std::string GetCallToActionText() const = 0;
  virtual std::string GetAdvertiserText() const = 0;
  virtual double GetStarRating() const = 0;
  // The ad is on screen: counts the impression (once) and pays for it.
  virtual void RecordImpression() = 0;
  virtual void PerformClick() = 0;
  virtual void Destroy() = 0;
  virtual NetworkResponseInfo GetResponseInfo() const = 0;
};

struct NetworkAdapterStatus {
  bool ready = false;
  std::string description;
  int latencyMillis = 0;
};
struct NetworkInitializationStatus {
  std::map<std::string, NetworkAdapterStatus> adapters;
};

class ISecondAdNetworkSdk {
 public:
  virtual ~ISecondAdNetworkSdk() = default;

  // Starts the SDK; `onComplete` runs on the SDK's thread once it has started.
  virtual void Initialize(std::function<void(const NetworkInitializationStatus&)> onComplete) = 0;
  // The anchored adaptive size for the current orientation at `width` units (or AdSize::FullWidth).
  virtual AdSize AnchoredAdaptiveBannerSize(int width) const = 0;
  virtual std::shared_ptr<INetworkBannerView> CreateBannerView(const std::string& adUnitId,
                                                               AdSize size,
                                                               NetworkAdPosition position) = 0;
  // At x, y in density-independent units from the top-left corner.
  virtual std::shared_ptr<INetworkBannerView> CreateBannerView(const std::string& adUnitId,
                                                               AdSize size, int x, int y) = 0;
  // `onLoaded` runs on the SDK's thread with the ad, or with null and the error.
  using AppOpenLoaded =
      std::function<void(std::shared_ptr<INetworkAppOpenAd>, const NetworkAdError*)>;
  virtual void LoadAppOpenAd(const std::string& adUnitId, const AdRequest& request,
                             AppOpenLoaded onLoaded) = 0;
  using NativeLoaded =
      std::function<void(std::shared_ptr<INetworkNativeAd>, const NetworkAdError*)>;
  virtual void LoadNativeAd(const std::string& adUnitId, const AdRequest& request,
                            NativeLoaded onLoaded) = 0;
};

}  // namespace cs
