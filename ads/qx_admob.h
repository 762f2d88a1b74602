#pragma once
// Wrapper of the second ad network: its bottom banner and its app-open ad. It falls back to the
// mediation banner when its own banner fails, hides the mediation banner once its own has
// loaded, and coordinates its app-open ad with the MREC and AdConstants::IsAdWasShowing.
//
// Threading: the network calls back on a worker thread of its own. Every callback is handed to
// the engine's main-thread queue before it touches anything; every SDK call that changes a
// banner view or starts a load or a show goes through mainThreadQueue, which a loop drains one
// action per updateDelay seconds of real time.

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"
#include "platform/sdk/ads/second_ad_network_sdk.h"

namespace cs {

class QxAdmob : public Behaviour {
 public:
  enum class BannerType {
    SimpleBanner = 0,
    MediumRectangleBanner = 1,
    IABBanner = 2,
    leaderBoardBanner = 3,
    AnchoredBannerAutoHeight = 4,
    AnchoredBannerCustomHeight = 5,
  };

  // A FIFO of parameterless actions that any thread may add to.
  class ActionQueue {
   public:
    void Enqueue(std::function<void()> action);
    // The oldest action, or an empty function when there is none.
    std::function<void()> TryDequeue();
    size_t Count() const;

   private:
    mutable std::mutex mutex_;
    std::deque<std::function<void()>> actions_;
  };

  // The app-open show failures are retried after 2, 4, 8 ... seconds, never more than this.
  static constexpr float kMaxAppOpenRetryDelay = 64.0f;
  // A failed banner asks again after this many seconds of game time.
  static constexpr float kBannerRetryDelay = 5.0f;

  // Filled on creation when empty.
  static inline Ref<QxAdmob> Instance;

  // Scene values.
  std::string bannerId;
  NetworkAdPosition bannerPosition = NetworkAdPosition::Bottom;
  BannerType bannerSize = BannerType::SimpleBanner;
  float anchoredBannerHeight = 100.0f;
  std::string appOpenID;

  std::shared_ptr<INetworkBannerView> bannerView;
  // Real-time period of the queue loop.
  float updateDelay = 0.05f;
  ActionQueue mainThreadQueue;
  // The loaded app-open ad, empty while there is none.
  std::shared_ptr<INetworkAppOpenAd> appOpenAd;
  // Consecutive failures to show the app-open ad.
  int appOpenRetryCount = 0;

  void Awake() override;
  void OnDestroy() override;

  // Starts the network's SDK; called by the ads start-up 1 s before the mediation controller
  // starts.
  virtual void Init();
  void LoadBanner();
  // Replaces the banner view by a new one and loads it.
  void RequestBanner();
  virtual void ShowBanner();
  virtual void HideBanner();
  // Takes effect at the next RequestBanner.
  void SetHeight(const std::string& height);
  // desiredDp in pixels at the display's density, rounded half to even.
  int GetBannerHeightDp(int desiredDp) const;

  void LoadAppOpenAd();
  bool IsAppOpenAvailable() const;
  // Shows the held app-open ad if it can be shown, else loads one.
  virtual void ShowAppOpenAd();

  // Invokes `action` after `delay` seconds of real time.
  void DelayAction(std::function<void()> action, float delay);
  void EnqueueOnMainThread(std::function<void()> action);

  // The wait before the next app-open attempt after `failures` show failures in a row.
  static float AppOpenRetryDelay(int failures);
  // x rounded to the nearest integer, halves to the even neighbour.
  static int RoundHalfToEven(double x);

 private:
  Sequence QueueLoop();
  Sequence BannerRetry();
  Sequence Delayed(std::function<void()> action, float delay);
  // Made on the main thread, called from any: runs its argument on the main thread at the
  // engine's next drain, if this wrapper is still there.
  using Poster = std::function<void(std::function<void()>)>;
  Poster MainThreadPoster();
  AdSize ChosenBannerSize();
  void LoadAppOpenNow();
  void SubscribeAppOpen(const std::shared_ptr<INetworkAppOpenAd>& ad);
  void ShowAppOpenNow();
};

}  // namespace cs
