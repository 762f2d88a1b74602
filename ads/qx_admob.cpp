/*
 * Runs two ad cycles, banner and app-open, through one paced queue. The load, show and hide calls
 * only enqueue; QueueLoop, started in Awake, executes the actions later in order. Network
 * callbacks return through a poster, and their handlers update state or enqueue the next load. A
 * failed banner load retries after a fixed delay, a failed app-open show after a growing one, and
 * a closed app-open ad is replaced by a fresh load.
 */
#include "ads/qx_admob.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <sstream>
#include <utility>

#include "ads/ad_constants.h"
#include "ads/ad_controller.h"
#include "ads/ads_manager.h"
#include "ads/remote_config.h"
#include "ads/tenjin_sdk_initializer.h"
#include "platform/core/log.h"
#include "platform/sdk/ads/ad_sdk_call_log.h"
#include "platform/sdk/ads/ad_sdks.h"
#include "platform/sdk/services/main_thread_delivery.h"
#include "platform/sdk/services/service_sdks.h"

namespace cs {
namespace {

std::string Text(double v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

ISecondAdNetworkSdk& Sdk() {
  return AdSdks::SecondNetwork();
}

}  // namespace

// ------------------------------------------------------------------ the action queue

void QxAdmob::ActionQueue::Enqueue(std::function<void()> action) {
  // Empty functions are refused because TryDequeue returns an empty function to mean that nothing
  // is queued.
  if (!action) return;
  std::lock_guard lock(mutex_);
  actions_.push_back(std::move(action));
}

std::function<void()> QxAdmob::ActionQueue::TryDequeue() {
  std::lock_guard lock(mutex_);
  if (actions_.empty()) return {};
  // The action leaves the queue under the lock but is run by the caller after the lock is
  // released, so an action may itself enqueue another without deadlocking.
  std::function<void()> next = std::move(actions_.front());
  actions_.pop_front();
  return next;
}

size_t QxAdmob::ActionQueue::Count() const {
  std::lock_guard lock(mutex_);
  return actions_.size();
}

// ------------------------------------------------------------------ life

void QxAdmob::Awake() {
  // A later instance does not take over the registration, though it still runs a loop for its own
  // queue.
  if (!Instance) Instance = this;
  StartSequence(QueueLoop());
}

void QxAdmob::OnDestroy() {
  // The loop ends with the object, so the view is let go here rather than through the queue.
  if (bannerView) bannerView->Destroy();
  bannerView.reset();
  if (Instance.get() == this) Instance = nullptr;
}

Sequence QxAdmob::QueueLoop() {
  while (true) {
    // One action per wait spreads the SDK work over time: at 0.05 s, ten queued actions need at
    // least about half a second.
    co_await WaitForSecondsRealtime{updateDelay};
    std::function<void()> action = mainThreadQueue.TryDequeue();
    if (!action) continue;
    // Exceptions are caught per action so that one failure does not end the loop and strand the
    // actions behind it.
    try {
      action();
    } catch (const std::exception& e) {
      Log::Exception(std::string("QxAdmob queued action failed: ") + e.what());
    } catch (...) {
      Log::Exception("QxAdmob queued action failed with an unknown exception");
    }
  }
}

void QxAdmob::EnqueueOnMainThread(std::function<void()> action) {
  mainThreadQueue.Enqueue(std::move(action));
}

// Must be called on the main thread, because the delivery is taken from the current thread. The
// returned function can then be called from a worker. The self reference is tested only when the
// posted function runs, which is what makes the raw `this` captured by the handlers usable there.
// Without a delivery the callback is dropped.
QxAdmob::Poster QxAdmob::MainThreadPoster() {
  MainThreadDelivery delivery = MainThreadDelivery::Current();
  Ref<QxAdmob> self(this);
  return [delivery, self](std::function<void()> fn) {
    if (!delivery) return;
    delivery.Post([self, fn = std::move(fn)] {
      if (self.get()) fn();
    });
  };
}

Sequence QxAdmob::Delayed(std::function<void()> action, float delay) {
  co_await WaitForSecondsRealtime{delay};
  if (action) action();
}

void QxAdmob::DelayAction(std::function<void()> action, float delay) {
  StartSequence(Delayed(std::move(action), delay));
}

void QxAdmob::Init() {
  Sdk().Initialize([this, post = MainThreadPoster()](const NetworkInitializationStatus&) {
    post([this] {
      Log::Info("AdMob initialized.");
      // The remote switches are read when initialization completes, not when Init is called, so
      // values that arrive in between still count.
      if (QXRemoteConfig::use_admob_banner) LoadBanner();
      if (QXRemoteConfig::use_admob_appOpen) LoadAppOpenAd();
    });
  });
}

// ------------------------------------------------------------------ banner

int QxAdmob::RoundHalfToEven(double x) {
  double down = std::floor(x);
  double rest = x - down;
  if (rest > 0.5) return static_cast<int>(down) + 1;
  if (rest < 0.5) return static_cast<int>(down);
  // Only an exact half gets here: 2.5 stays at 2, 3.5 goes up to 4, and -1.5 has the even floor -2
  // and keeps it.
  int d = static_cast<int>(down);
  return d % 2 == 0 ? d : d + 1;
}

int QxAdmob::GetBannerHeightDp(int desiredDp) const {
  double density = ServiceSdks::Device().displayDensity();
  // With a density of 2.625 and a desired height of 100 the product is 262.5, which becomes 262.
  return RoundHalfToEven(density * desiredDp);
}

void QxAdmob::SetHeight(const std::string& height) {
  try {
    size_t used = 0;
    // stof throws on text without a leading number and on overflow, and the finite test refuses
    // "inf" and "nan"; in these cases the old height stays. Trailing text is accepted, so "90dp"
    // gives 90.
    float h = std::stof(height, &used);
    if (used == 0 || !std::isfinite(h)) throw std::invalid_argument(height);
    anchoredBannerHeight = h;
  } catch (const std::exception&) {
    Log::Warning("QxAdmob: banner height \"" + height + "\" is not a number; keeping " +
                 Text(anchoredBannerHeight));
  }
}

AdSize QxAdmob::ChosenBannerSize() {
  switch (bannerSize) {
    case BannerType::MediumRectangleBanner:
      return AdSize::MediumRectangle();
    case BannerType::IABBanner:
      return AdSize::IABBanner();
    case BannerType::leaderBoardBanner:
      return AdSize::Leaderboard();
    case BannerType::AnchoredBannerAutoHeight:
      return Sdk().AnchoredAdaptiveBannerSize(AdSize::FullWidth);
    case BannerType::AnchoredBannerCustomHeight: {
      // The custom height keeps the adaptive width and replaces only the height. The cast drops
      // the fraction before scaling, so 90.9 counts as 90.
      AdSize adaptive = Sdk().AnchoredAdaptiveBannerSize(AdSize::FullWidth);
      int height = GetBannerHeightDp(static_cast<int>(anchoredBannerHeight));
      Log::Info("Final Height: " + std::to_string(height));
      return AdSize(adaptive.width, height);
    }
    case BannerType::SimpleBanner:
      break;
  }
  return AdSize::Banner();
}

void QxAdmob::LoadBanner() {
  // Queued so that replacing the view keeps its order with earlier Show and Hide requests.
  EnqueueOnMainThread([this] { RequestBanner(); });
}

void QxAdmob::RequestBanner() {
  if (bannerView) bannerView->Destroy();
  // Cleared before the new view is created, so a failed creation leaves no view and later Show or
  // Hide actions do nothing.
  bannerView.reset();

  AdSize size = ChosenBannerSize();
  Log::Info("admob banner ID: " + MaskAdUnitId(bannerId));
  std::shared_ptr<INetworkBannerView> view = Sdk().CreateBannerView(bannerId, size, bannerPosition);
  if (!view) return;
  // Has to be set before the load starts, since the handlers below accept an answer only from the
  // view held here.
  bannerView = view;

  if (TenjinSdkInitializer* tenjin = TenjinSdkInitializer::initializer.get()) {
    // Both anchored types use the adaptive subscription. It is made before LoadAd so that no event
    // of this load is missed.
    bool adaptive = bannerSize == BannerType::AnchoredBannerAutoHeight ||
                    bannerSize == BannerType::AnchoredBannerCustomHeight;
    if (adaptive)
      tenjin->AdmobAdaptiveBannerViewSubscription(view, bannerId);
    else
      tenjin->AdmobBannerSubscription(view, bannerId);
  }

  // Answers of a view that has since been replaced are dropped: a stale failure would start a
  // second chain of requests.
  std::weak_ptr<INetworkBannerView> weak = view;
  // The weak pointer keeps the view's own listeners from holding the view alive. The check belongs
  // inside posted code, because bannerView changes on the main thread.
  auto current = [this, weak] {
    auto v = weak.lock();
    return v && v == bannerView;
  };
  BannerViewEvents& ev = view->events();
  Poster post = MainThreadPoster();
  ev.loaded.AddListener([this, post, current] {
    post([this, current] {
      if (!current()) return;
      AdsManager::HideMaxBanner();
      Log::Info("AdMob Ad Loaded");
      Log::Info("Banner Height in pixels: " + Text(bannerView->GetHeightInPixels()));
    });
  });
  ev.loadFailed.AddListener([this, post, current](const NetworkAdError& error) {
    post([this, current, error] {
      if (!current()) return;
      Log::Info("AdMob Ad Load Failed");
      AdsManager::ShowMaxBanner();
      Log::Info("[GMA][BANNER] Failed code=" + std::to_string(error.code) + " " +
                "domain=" + error.domain + " msg=" + error.message + " " +
                "adapter=" + error.responseInfo.mediationAdapterClassName +
                " ri=" + error.responseInfo.ToString());
      // The retry builds a whole new view rather than reloading this one, and it repeats without a
      // limit while loads keep failing.
      StartSequence(BannerRetry());
    });
  });
  // The text pointer is kept until the posted function runs, so pass string literals only.
  auto line = [post](const char* text) {
    return [post, text] { post([text] { Log::Info(text); }); };
  };
  ev.paid.AddListener([note = line("AdMob Ad Paid")](const AdValue&) { note(); });
  ev.impression.AddListener(line("AdMob Ad Impression"));
  ev.clicked.AddListener(line("Clicked"));
  ev.fullScreenOpened.AddListener(line("opend"));
  ev.fullScreenClosed.AddListener(line("closed"));

  view->LoadAd(AdRequest{});
}

Sequence QxAdmob::BannerRetry() {
  // Game time, unlike DelayAction: the retry stands still while the time scale is zero.
  co_await WaitForSeconds{kBannerRetryDelay};
  LoadBanner();
}

void QxAdmob::ShowBanner() {
  EnqueueOnMainThread([this] {
    // A request without a view is ignored and not remembered for the next one.
    if (bannerView) bannerView->Show();
  });
}

void QxAdmob::HideBanner() {
  EnqueueOnMainThread([this] {
    if (bannerView) bannerView->Hide();
  });
}

// ------------------------------------------------------------------ app-open

float QxAdmob::AppOpenRetryDelay(int failures) {
  // The clamp keeps the shift within int. Three failures give 8 s, six give 64 s, and seven would
  // give 128 s but are capped at 64.
  int n = std::clamp(failures, 0, 30);
  return std::min(static_cast<float>(1 << n), kMaxAppOpenRetryDelay);
}

bool QxAdmob::IsAppOpenAvailable() const {
  return appOpenAd && appOpenAd->CanShowAd();
}

void QxAdmob::LoadAppOpenAd() {
  EnqueueOnMainThread([this] { LoadAppOpenNow(); });
}

void QxAdmob::LoadAppOpenNow() {
  // The held ad is given up before the request, so none is available until the answer arrives,
  // even if the old one could still be shown.
  if (appOpenAd) appOpenAd->Destroy();
  appOpenAd.reset();
  Log::Info("admob appopen ID: " + MaskAdUnitId(appOpenID));
  Log::Info("Loading the app open ad.");
  std::string unit = appOpenID;
  Sdk().LoadAppOpenAd(
      unit, AdRequest{},
      [this, unit, post = MainThreadPoster()](std::shared_ptr<INetworkAppOpenAd> ad,
                                              const NetworkAdError* error) {
        std::optional<NetworkAdError> failure;
        // Copied because the posted handler runs later, when the pointed-to error may no longer
        // exist.
        if (error) failure = *error;
        post([this, unit, ad, failure] {
          if (failure || !ad) {
            // A failed load schedules no retry and leaves the retry count alone; the next
            // ShowAppOpenAd finds no ad and loads again.
            Log::Error("app open ad failed to load an ad with error : " +
                       (failure ? failure->ToString() : std::string("no ad was returned")));
            return;
          }
          Log::Info("App open ad loaded with response : " + ad->GetResponseInfo().ToString());
          // Loads can overlap, so an ad stored by an earlier answer is destroyed before the newer
          // one takes its place.
          if (appOpenAd && appOpenAd != ad) appOpenAd->Destroy();
          appOpenAd = ad;
          if (TenjinSdkInitializer* tenjin = TenjinSdkInitializer::initializer.get())
            tenjin->AdmobAppOpenSubscription(ad, unit);
          SubscribeAppOpen(ad);
        });
      });
}

void QxAdmob::SubscribeAppOpen(const std::shared_ptr<INetworkAppOpenAd>& ad) {
  FullScreenContentEvents& ev = ad->events();
  Poster post = MainThreadPoster();
  ev.paid.AddListener([post](const AdValue& value) {
    post([value] {
      Log::Info("App open ad paid " + std::to_string(value.valueMicros) + " " + value.currencyCode +
                ".");
    });
  });
  ev.impression.AddListener(
      [post] { post([] { Log::Info("App open ad recorded an impression."); }); });
  ev.clicked.AddListener([post] { post([] { Log::Info("App open ad was clicked."); }); });
  ev.fullScreenOpened.AddListener([this, post] {
    post([this] {
      Log::Info("App open ad full screen content opened.");
      // A successful opening ends the run of failures, so the next one starts again at 2 s.
      appOpenRetryCount = 0;
    });
  });
  ev.fullScreenClosed.AddListener([this, post] {
    post([this] {
      // This only enqueues, so the closed ad is destroyed on a later queue tick, after this
      // handler has finished.
      LoadAppOpenAd();
      Log::Info("App open ad full screen content closed.");
      AdController::ShowMrecAfterAppOpen();
    });
  });
  ev.fullScreenFailed.AddListener([this, post](const NetworkAdError& error) {
    post([this, error] {
      AdConstants::IsAdWasShowing = false;
      Log::Error("App open ad failed to open full screen content with error : " + error.ToString());
      // Counted before the delay is computed, so the first failure waits 2 s. The retry loads an
      // ad but does not show it.
      if (appOpenRetryCount < 1000) ++appOpenRetryCount;
      float delay = AppOpenRetryDelay(appOpenRetryCount);
      Log::Info("  Retrying app open in " + Text(delay) + "s...");
      DelayAction([this] { LoadAppOpenAd(); }, delay);
    });
  });
}

void QxAdmob::ShowAppOpenAd() {
  EnqueueOnMainThread([this] { ShowAppOpenNow(); });
}

void QxAdmob::ShowAppOpenNow() {
  // Availability is tested when the queued action runs, not when the caller asked. If no ad is
  // ready, one is loaded but not shown on arrival; the caller has to ask again.
  if (IsAppOpenAvailable()) {
    Log::Info("Showing app open ad.");
    AdController::HideMrecForAppOpen();
    appOpenAd->Show();
    return;
  }
  Log::Info("App open ad is not ready yet.");
  LoadAppOpenAd();
}

}  // namespace cs
