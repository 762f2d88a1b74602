/*
 * Simulates an ad network with banners, app-open ads and native ads, whose results come from a
 * seeded generator and the profile. A load is planned under the state's mutex at the time of the
 * call, waits out its latency on the scheduler, and then reports on a separate worker thread. The
 * SDK object and its ads share one SecondNetworkState, but only the SDK object owns the worker, so
 * ads that outlive it fall silent. Event callbacks are posted to the worker and not called under
 * the mutex, so they may call back into the ads. Loads do not check whether Initialize has run.
 */
#include "platform/sdk/ads/simulated_second_ad_network_sdk.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <mutex>
#include <optional>

#include "platform/core/clock.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/sdk/ads/callback_thread.h"
#include "platform/sdk/ads/sim_scheduler.h"
#include "platform/sdk/config.h"

namespace cs {
namespace {

constexpr const char* kDomain = "com.google.android.gms.ads";
constexpr const char* kTag = "[AdNetwork] ";

// The weights are shares of filled ads and add up to 1. The order matters: the first entry is also
// the fallback adapter and the one named in failed responses.
struct AdapterShare {
  const char* className;
  double weight;
};
constexpr AdapterShare kAdapters[] = {
    {"com.google.ads.mediation.admob.AdMobAdapter", 0.7},
    {"com.google.ads.mediation.facebook.FacebookMediationAdapter", 0.12},
    {"com.google.ads.mediation.applovin.AppLovinMediationAdapter", 0.1},
    {"com.google.ads.mediation.unity.UnityMediationAdapter", 0.08},
};

// Native ads keep a reference to an entry, so the table must have static storage.
struct NativeCreative {
  const char* headline;
  const char* body;
  const char* cta;
  const char* advertiser;
};
constexpr NativeCreative kCreatives[] = {
    {"Burger Rush", "Build the busiest burger stand in town.", "Install", "Grill Games"},
    {"Turbo Drift 3D", "Drift through neon streets and beat your rivals.", "Play Now",
     "Redline Studio"},
    {"City Bank Saver", "Open an account in three minutes.", "Learn More", "City Bank"},
    {"Pet Hotel", "Care for cute pets and grow your hotel.", "Install", "Cosy Apps"},
    {"Sky Tours", "Fly over the city this weekend. 20 % off.", "Book", "Sky Tours Ltd"},
};

// "ca-app-pub-" + 16 digits + "/" + 10 digits.
bool IsWellFormedUnitId(const std::string& id) {
  const std::string prefix = "ca-app-pub-";
  // The prefix has 11 characters, so the full length is 11 + 16 + 1 + 10 = 38. Testing the length
  // first keeps the loop within the layout.
  if (id.size() != prefix.size() + 16 + 1 + 10 || id.compare(0, prefix.size(), prefix) != 0)
    return false;
  for (size_t i = prefix.size(); i < id.size(); ++i) {
    // Index 27 must be the slash, and the other positions after the prefix must be digits.
    bool slash = i == prefix.size() + 16;
    if (slash ? id[i] != '/' : (id[i] < '0' || id[i] > '9')) return false;
  }
  return true;
}

const char* Message(NetworkErrorCode code) {
  switch (code) {
    case NetworkErrorCode::Internal:
      return "Internal error.";
    case NetworkErrorCode::InvalidRequest:
      return "Invalid request: the ad unit ID is not valid.";
    case NetworkErrorCode::NetworkError:
      return "Network error.";
    case NetworkErrorCode::NoFill:
      return "No fill.";
  }
  return "Internal error.";
}

// The code is stored as a plain number because load errors use the same structure; ShowNow casts
// it back to name it in the log.
NetworkAdError FullScreenError(NetworkFullScreenErrorCode code, std::string message) {
  NetworkAdError e;
  e.code = static_cast<int>(code);
  e.domain = kDomain;
  e.message = std::move(message);
  return e;
}

}  // namespace

namespace detail {

// The outcome of a load, fixed when the load starts and applied when the latency is over. With
// fill set, response is meaningful; without it, error is.
struct NetworkLoadPlan {
  bool fill = false;
  NetworkAdError error;
  NetworkResponseInfo response;
  double latency = 0.0;
};

// Shared by the SDK object and its ads. Methods ending in Locked expect the caller to hold m and
// must not lock it themselves, since it is not recursive.
struct SecondNetworkState {
  // A negative latency means that the latency drawn from the profile is kept.
  struct Forced {
    bool fail;
    NetworkErrorCode code;
    double latency;
  };
  // Moves forward only, from NotStarted through Starting to Done, so the start-up latency runs
  // once.
  enum class Init { NotStarted, Starting, Done };

  mutable std::mutex m;
  AdSimProfile profile;
  Rng rng;
  AdSdkCallLog calls;
  std::shared_ptr<SimScheduler> scheduler = std::make_shared<SimScheduler>();
  // Weak, so that an ad held by the game cannot keep the thread running after the SDK object is
  // destroyed.
  std::weak_ptr<CallbackThread> worker;
  std::shared_ptr<FullScreenAdStage> stage;
  // Not owned. When it is null, Now() uses the system clock.
  Clock* clock = nullptr;
  bool online = true;
  Init init = Init::NotStarted;
  // Callbacks of Initialize calls made before start-up is done, in call order.
  std::vector<std::function<void(const NetworkInitializationStatus&)>> initWaiters;
  std::map<NetworkAdFormat, std::deque<Forced>> forcedLoads;
  std::deque<NetworkFullScreenErrorCode> forcedShows;
  // Weak because the caller owns the views; this list only finds them again for Banners().
  std::vector<std::weak_ptr<INetworkBannerView>> banners;

  DateTime Now() const { return clock ? clock->Now() : std::chrono::system_clock::now(); }
  float Density() const { return profile.density; }
  // Pixels to density-independent units: 1080 pixels at density 3 are 360 dp.
  float ScreenWidthDp() const {
    return static_cast<float>(profile.screenWidthPx) / profile.density;
  }
  float ScreenHeightDp() const {
    return static_cast<float>(profile.screenHeightPx) / profile.density;
  }

  // --- under m ---
  double UniformLocked(double a, double b) { return a + (b - a) * rng.NextDouble(); }
  // Turns one 64-bit draw into 16 hex digits, lowest four bits first: 0x1a2 becomes "2a1" followed
  // by thirteen zeros.
  std::string ResponseIdLocked() {
    static const char* hex = "0123456789abcdef";
    std::string id;
    uint64_t v = rng.NextU64();
    for (int i = 0; i < 16; ++i, v >>= 4) id += hex[v & 15];
    return id;
  }
  // Returns a reference into the profile. A format outside the three gets the banner values.
  const AdFormatProfile& FormatProfile(NetworkAdFormat f) const {
    switch (f) {
      case NetworkAdFormat::Banner:
        return profile.secondBanner;
      case NetworkAdFormat::AppOpen:
        return profile.secondAppOpen;
      case NetworkAdFormat::Native:
        return profile.secondNative;
    }
    return profile.secondBanner;
  }
  NetworkLoadPlan FailureLocked(NetworkErrorCode code, double latency) {
    NetworkLoadPlan plan;
    plan.latency = latency;
    plan.error.code = static_cast<int>(code);
    plan.error.domain = kDomain;
    plan.error.message = Message(code);
    // An invalid request gets no response ID and so takes no draw from the generator either.
    plan.error.responseInfo.responseId =
        code == NetworkErrorCode::InvalidRequest ? "" : ResponseIdLocked();
    // These two failures list one adapter as having been asked, with its latency in milliseconds
    // (0.25 s becomes 250). The other failures leave the list empty.
    if (code == NetworkErrorCode::NoFill || code == NetworkErrorCode::Internal)
      plan.error.responseInfo.adapterResponses.push_back(
          {kAdapters[0].className, static_cast<int64_t>(latency * 1000), Message(code)});
    return plan;
  }
  // Decides a load in a fixed order: malformed unit ID, forced result, offline, random error,
  // fill. Because the ID comes first, a malformed one fails without using up a forced result.
  // Because forced results come before the online test, a forced success fills even offline.
  NetworkLoadPlan PlanLocked(NetworkAdFormat f, const std::string& unit) {
    const AdFormatProfile& p = FormatProfile(f);
    // Drawn before the checks, so this draw is taken even when a later branch picks another
    // latency.
    double latency = UniformLocked(p.latencyMin, p.latencyMax);
    if (!IsWellFormedUnitId(unit))
      return FailureLocked(NetworkErrorCode::InvalidRequest, UniformLocked(0.05, 0.2));
    auto& forced = forcedLoads[f];
    if (!forced.empty()) {
      Forced next = forced.front();
      forced.pop_front();
      // Zero counts as a chosen latency and answers without delay; a negative one keeps the draw.
      if (next.latency >= 0) latency = next.latency;
      if (next.fail) return FailureLocked(next.code, latency);
      return SuccessLocked(latency);
    }
    if (!online) return FailureLocked(NetworkErrorCode::NetworkError, UniformLocked(0.05, 0.3));
    // Of the random errors, a second draw below 0.3 makes an internal error and the rest are
    // network errors.
    if (rng.NextDouble() < profile.secondErrorRate)
      return FailureLocked(
          rng.NextDouble() < 0.3 ? NetworkErrorCode::Internal : NetworkErrorCode::NetworkError,
          latency);
    // With a fill rate of 0.8, a draw of 0.85 is a no-fill and 0.79 goes on to succeed. A rate of
    // 0 never fills.
    if (rng.NextDouble() >= p.fillRate) return FailureLocked(NetworkErrorCode::NoFill, latency);
    return SuccessLocked(latency);
  }
  NetworkLoadPlan SuccessLocked(double latency) {
    NetworkLoadPlan plan;
    plan.fill = true;
    plan.latency = latency;
    // Walks the running sum of the weights until it passes the draw. A draw of 0.75 is not below
    // 0.7 but is below 0.82, so it takes the second adapter.
    double pick = rng.NextDouble(), acc = 0.0;
    // Stays in force if rounding leaves the final sum just under the draw.
    const char* adapter = kAdapters[0].className;
    for (auto& a : kAdapters) {
      acc += a.weight;
      if (pick < acc) {
        adapter = a.className;
        break;
      }
    }
    plan.response.responseId = ResponseIdLocked();
    plan.response.mediationAdapterClassName = adapter;
    plan.response.adapterResponses.push_back({adapter, static_cast<int64_t>(latency * 1000), ""});
    return plan;
  }
  AdValue ValueLocked(NetworkAdFormat f) {
    AdValue v;
    v.currencyCode = "USD";
    if (profile.testMode) return v;  // test ads pay nothing
    // Scales the profile's revenue by 0.5 plus a draw and converts it to micros: 0.01 USD with a
    // draw of 0.5 gives 0.01 * 1.0 * 1e6 = 10,000.
    v.valueMicros = std::llround(FormatProfile(f).revenueUsd * (0.5 + rng.NextDouble()) * 1e6);
    v.precision =
        rng.NextDouble() < 0.6 ? AdValue::Precision::Precise : AdValue::Precision::Estimated;
    return v;
  }
  // All adapters report the same condition, taken from the online flag at the time of the answer.
  NetworkInitializationStatus StatusLocked() const {
    NetworkInitializationStatus st;
    for (auto& a : kAdapters)
      st.adapters[a.className] = {online, online ? "Ready" : "Timeout", online ? 120 : 10000};
    return st;
  }

  // --- any thread ---
  uint64_t After(double seconds, std::function<void()> fn) {
    return scheduler->After(seconds, std::move(fn));
  }
  // --- main thread only (inside scheduler tasks) ---
  void ToWorker(std::function<void()> fn) {
    // Once the SDK object has released the worker the callback is dropped. While posting, the
    // local pointer keeps the worker alive.
    if (auto w = worker.lock()) w->Post(std::move(fn));
  }
  // Posted rather than applied at once, so a pause and a resume queue up in the order they were
  // requested. Static, so that it also works when the ad is gone.
  static void PauseApplication(bool paused) {
    if (Engine::HasCurrent())
      Engine::Current().mainThread().Post(
          [paused] { Engine::Current().SetApplicationPaused(paused); });
  }
};

}  // namespace detail

using detail::NetworkLoadPlan;
using detail::SecondNetworkState;

namespace {

// Works in dp with the origin at the top left and y growing downwards. On a 360 x 640 screen, a
// 320 x 50 banner at Bottom gets x = (360 - 320) / 2 = 20 and y = 640 - 50 = 590.
Rect PlaceRect(const SecondNetworkState& s, NetworkAdPosition pos, int x, int y, float w, float h) {
  float W = s.ScreenWidthDp(), H = s.ScreenHeightDp();
  float cx = (W - w) * 0.5f;
  switch (pos) {
    case NetworkAdPosition::Top:
      return {cx, 0, w, h};
    case NetworkAdPosition::Bottom:
      return {cx, H - h, w, h};
    case NetworkAdPosition::TopLeft:
      return {0, 0, w, h};
    case NetworkAdPosition::TopRight:
      return {W - w, 0, w, h};
    case NetworkAdPosition::BottomLeft:
      return {0, H - h, w, h};
    case NetworkAdPosition::BottomRight:
      return {W - w, H - h, w, h};
    case NetworkAdPosition::Center:
      return {cx, (H - h) * 0.5f, w, h};
    case NetworkAdPosition::Custom:
      return {static_cast<float>(x), static_cast<float>(y), w, h};
  }
  // A position outside the enumerators is placed like Bottom.
  return {cx, H - h, w, h};
}

// ------------------------------------------------------------------ banner view

class SimBannerView final : public INetworkBannerView,
                            public std::enable_shared_from_this<SimBannerView> {
 public:
  // Creating a view loads nothing; LoadAd must follow. The view has to be owned by a shared_ptr,
  // because its delayed tasks use weak_from_this.
  SimBannerView(std::shared_ptr<SecondNetworkState> s, std::string unit, AdSize size,
                NetworkAdPosition pos, int x, int y)
      : s_(std::move(s)), unit_(std::move(unit)), size_(size), pos_(pos), x_(x), y_(y) {}

  BannerViewEvents& events() override { return events_; }
  const std::string& adUnitId() const override { return unit_; }
  AdSize size() const override { return size_; }

  void LoadAd(const AdRequest&) override {
    s_->calls.Record("BannerView.LoadAd", unit_);
    StartLoad();
  }
  void Show() override {
    s_->calls.Record("BannerView.Show", unit_);
    bool impression = false;
    {
      std::lock_guard lock(s_->m);
      if (destroyed_) return;
      visible_ = true;
      // An ad that loaded while hidden still owes its impression, and it is paid here once. Later
      // calls for the same ad find the flag set.
      if (hasAd_ && !impressionCounted_) impression = impressionCounted_ = true;
    }
    // Goes through the scheduler even with no delay, because ToWorker belongs inside scheduler
    // tasks.
    if (impression)
      s_->After(0, [w = weak_from_this()] {
        if (auto v = w.lock()) v->DeliverImpression();
      });
    // Must stay outside the locked block, since ScheduleRefresh takes the same mutex.
    ScheduleRefresh();
  }
  // Stops the refresh but not a load in flight. That load still finishes, and its ad waits for
  // Show to count an impression.
  void Hide() override {
    s_->calls.Record("BannerView.Hide", unit_);
    std::lock_guard lock(s_->m);
    visible_ = false;
    s_->scheduler->Cancel(refreshWait_);
    // Zero means that no wait is pending. Without this reset ScheduleRefresh would never arm
    // again.
    refreshWait_ = 0;
  }
  // Only marks the view and cancels its refresh. A load in flight finds the mark in Finish and
  // ends without an event.
  void Destroy() override {
    s_->calls.Record("BannerView.Destroy", unit_);
    std::lock_guard lock(s_->m);
    destroyed_ = true;
    visible_ = false;
    s_->scheduler->Cancel(refreshWait_);
    refreshWait_ = 0;
  }
  // 50 dp at density 2.625 are 131.25 pixels, rounded to 131.
  float GetHeightInPixels() const override { return std::round(size_.height * s_->Density()); }
  float GetWidthInPixels() const override { return std::round(size_.width * s_->Density()); }
  NetworkResponseInfo GetResponseInfo() const override {
    std::lock_guard lock(s_->m);
    return response_;
  }

  // Plays a whole click: clicked and opened together, and closed one second later. The worker
  // tasks hold the view strongly so it lives while its listeners run.
  void Click() {
    s_->After(0, [w = weak_from_this()] {
      auto v = w.lock();
      if (!v) return;
      v->s_->ToWorker([v] {
        v->events_.clicked.Invoke();
        v->events_.fullScreenOpened.Invoke();
      });
    });
    s_->After(1.0, [w = weak_from_this()] {
      if (auto v = w.lock()) v->s_->ToWorker([v] { v->events_.fullScreenClosed.Invoke(); });
    });
  }

  // Read under one lock, so visibility and load state belong to the same moment. A failed reload
  // does not clear loaded, because the earlier ad is still there.
  NetworkBannerSnapshot Snapshot() const {
    std::lock_guard lock(s_->m);
    NetworkBannerSnapshot snap;
    snap.adUnitId = unit_;
    snap.size = size_;
    snap.layout = PlaceRect(*s_, pos_, x_, y_, static_cast<float>(size_.width),
                            static_cast<float>(size_.height));
    snap.visible = visible_ && !destroyed_;
    snap.loaded = hasAd_;
    return snap;
  }
  bool destroyed() const {
    std::lock_guard lock(s_->m);
    return destroyed_;
  }

 private:
  // Shared by LoadAd and Refresh. The lock ends before the load is scheduled.
  void StartLoad() {
    NetworkLoadPlan plan;
    uint64_t gen;
    {
      std::lock_guard lock(s_->m);
      if (destroyed_) return;
      loading_ = true;
      // Makes the newest load the valid one. If LoadAd runs twice before an answer, the first
      // result carries 1 while the counter stands at 2, and Finish ignores it.
      gen = ++generation_;
      plan = s_->PlanLocked(NetworkAdFormat::Banner, unit_);
      // A new load replaces the waiting refresh; Finish arms the next one.
      s_->scheduler->Cancel(refreshWait_);
      refreshWait_ = 0;
    }
    s_->After(plan.latency, [w = weak_from_this(), gen, plan] {
      if (auto v = w.lock()) v->Finish(gen, plan);
    });
  }

  void Finish(uint64_t gen, const NetworkLoadPlan& plan) {
    bool impression = false;
    {
      std::lock_guard lock(s_->m);
      // Rejects results for a destroyed view or a superseded load before anything is changed.
      if (destroyed_ || gen != generation_ || !loading_) return;
      loading_ = false;
      if (plan.fill) {
        hasAd_ = true;
        response_ = plan.response;
        value_ = s_->ValueLocked(NetworkAdFormat::Banner);
        // A visible banner counts its impression now, while a hidden one leaves it for Show.
        impressionCounted_ = visible_;
        impression = visible_;
      } else {
        // Only the response information changes on failure. The earlier ad, its value and its
        // impression flag are kept.
        response_ = plan.error.responseInfo;
      }
    }
    // Held by the worker tasks so the view survives until its listeners have run.
    auto self = shared_from_this();
    if (plan.fill) {
      // Posted ahead of the impression, so listeners are told about the load first.
      s_->ToWorker([self] { self->events_.loaded.Invoke(); });
      if (impression) DeliverImpression();
    } else {
      NetworkAdError err = plan.error;
      s_->ToWorker([self, err] { self->events_.loadFailed.Invoke(err); });
    }
    // Runs after failures too, so a visible banner tries again after the refresh period.
    ScheduleRefresh();
  }

  // Copies the value under the lock because a later load may replace it before the worker runs.
  // Impression and payment share one task, so they come as a pair.
  void DeliverImpression() {
    AdValue value;
    {
      std::lock_guard lock(s_->m);
      value = value_;
    }
    auto self = shared_from_this();
    s_->ToWorker([self, value] {
      self->events_.impression.Invoke();
      self->events_.paid.Invoke(value);
    });
  }

  void ScheduleRefresh() {
    double period = s_->profile.secondBannerRefreshSeconds;
    if (period <= 0) return;
    std::lock_guard lock(s_->m);
    // Arms only for a visible view that is idle, has no wait pending and has been asked to load at
    // least once. Testing and storing the handle under one lock keeps two callers from arming two
    // waits.
    if (destroyed_ || !visible_ || loading_ || refreshWait_ != 0 || generation_ == 0) return;
    refreshWait_ = s_->After(period, [w = weak_from_this()] {
      if (auto v = w.lock()) v->Refresh();
    });
  }

  void Refresh() {
    {
      std::lock_guard lock(s_->m);
      // This wait has fired, so its handle is cleared first; otherwise a later ScheduleRefresh
      // would take it as still pending.
      refreshWait_ = 0;
      if (destroyed_ || !visible_ || loading_) return;
    }
    StartLoad();
  }

  std::shared_ptr<SecondNetworkState> s_;
  const std::string unit_;
  const AdSize size_;
  const NetworkAdPosition pos_;
  const int x_, y_;
  BannerViewEvents events_;
  // Guarded by s_->m.
  bool destroyed_ = false;
  // Visible from creation, so the first filled load counts an impression without a call to Show.
  bool visible_ = true;
  bool loading_ = false;
  bool hasAd_ = false;
  bool impressionCounted_ = false;
  uint64_t generation_ = 0;
  uint64_t refreshWait_ = 0;
  NetworkResponseInfo response_;
  AdValue value_;
};

// ------------------------------------------------------------------ app-open ad

class SimAppOpenAd final : public INetworkAppOpenAd,
                           public std::enable_shared_from_this<SimAppOpenAd> {
 public:
  // Built when the load completes, with response and payment already fixed. These members are
  // const and so are read without the lock.
  SimAppOpenAd(std::shared_ptr<SecondNetworkState> s, std::string unit,
               NetworkResponseInfo response, AdValue value, DateTime loadedAt)
      : s_(std::move(s)),
        unit_(std::move(unit)),
        response_(std::move(response)),
        value_(value),
        loaded_at_(loadedAt) {}

  FullScreenContentEvents& events() override { return events_; }
  const std::string& adUnitId() const override { return unit_; }
  NetworkResponseInfo GetResponseInfo() const override { return response_; }

  // Covers reuse, destruction and expiry only. Show can still fail afterwards if a failure is
  // forced or another full-screen ad is up.
  bool CanShowAd() const override {
    std::lock_guard lock(s_->m);
    return !shown_ && !destroyed_ && !ExpiredLocked();
  }
  void Show() override {
    s_->calls.Record("AppOpenAd.Show", unit_);
    // The checks and the opening are left to a scheduler task, so an error also arrives as an
    // event and not from this call.
    s_->After(0, [w = weak_from_this()] {
      if (auto ad = w.lock()) ad->ShowNow();
    });
  }
  void Destroy() override {
    s_->calls.Record("AppOpenAd.Destroy", unit_);
    std::lock_guard lock(s_->m);
    destroyed_ = true;
  }

 private:
  bool ExpiredLocked() const {
    // Fractional hours work: 0.5 becomes 1,800 seconds. The comparison below includes the limit,
    // so an ad loaded at 10:00 with four hours of life is expired at exactly 14:00.
    auto life = std::chrono::duration_cast<DateTime::duration>(
        std::chrono::duration<double>(s_->profile.appOpenExpiryHours * 3600.0));
    return s_->Now() >= loaded_at_ + life;
  }

  // Main thread.
  void ShowNow() {
    std::optional<NetworkAdError> err;
    {
      std::lock_guard lock(s_->m);
      // Showing a destroyed ad ends here without an event.
      if (destroyed_) return;
      // The order sets which error is reported: a used ad that has also expired reports AdReused.
      // A forced failure is taken only by an ad that is neither used nor expired.
      if (shown_) {
        err =
            FullScreenError(NetworkFullScreenErrorCode::AdReused, "The ad has already been shown.");
      } else if (ExpiredLocked()) {
        err = FullScreenError(NetworkFullScreenErrorCode::NotReady,
                              "The ad has expired and can no longer be shown.");
      } else if (!s_->forcedShows.empty()) {
        err = FullScreenError(s_->forcedShows.front(), "The ad failed to show.");
        s_->forcedShows.pop_front();
      } else if (s_->stage->IsShowing()) {
        err = FullScreenError(
            NetworkFullScreenErrorCode::AppNotForeground,
            "The app must be in the foreground to show an ad: another full-screen ad is up.");
      }
      // Set only when nothing failed, so an ad refused because the screen was taken can be shown
      // later.
      if (!err) shown_ = true;
    }
    auto self = shared_from_this();
    if (err) {
      Log::Warning(std::string(kTag) + "app-open ad failed to show: " +
                   std::string(NetworkFullScreenErrorCodeName(
                       static_cast<NetworkFullScreenErrorCode>(err->code))));
      NetworkAdError e = *err;
      s_->ToWorker([self, e] { self->events_.fullScreenFailed.Invoke(e); });
      return;
    }
    double now = Time::unscaledTimeAsDouble();
    OnScreenAd screen;
    screen.source = FullScreenAdSource::SecondNetwork;
    screen.format = "APPOPEN";
    screen.adUnitId = unit_;
    screen.networkName = response_.mediationAdapterClassName;
    screen.shownAt = now;
    // The close delay starts once the ad is on screen: shown at 100 with a latency of 0.5 and a
    // delay of 5, it can be closed from 105.5.
    screen.closableAt = now + s_->profile.displayLatency + s_->profile.appOpenCloseDelay;
    // The callbacks are built before Open returns the token, so they share this box, which is
    // filled right afterwards.
    auto tokenBox = std::make_shared<uint64_t>(0);
    FullScreenAdStage::Owner owner;
    // The stage's callbacks hold the ad weakly, so an open screen does not keep an ad alive that
    // the game has dropped.
    std::weak_ptr<SimAppOpenAd> weak = self;
    owner.onClose = [weak, tokenBox](bool) {
      // The application comes back even if the game has let go of the ad meanwhile.
      SecondNetworkState::PauseApplication(false);
      if (auto ad = weak.lock()) ad->Closed(*tokenBox);
    };
    owner.onClick = [weak, tokenBox] {
      if (auto ad = weak.lock()) ad->Clicked(*tokenBox);
    };
    // Called without the state's lock, which Closed and Clicked take for themselves.
    uint64_t token = s_->stage->Open(std::move(screen), std::move(owner));
    *tokenBox = token;
    {
      std::lock_guard lock(s_->m);
      token_ = token;
    }
    // The ad takes up the stage at once, but it is announced as opened only after the display
    // latency.
    s_->After(s_->profile.displayLatency, [weak, token] {
      if (auto ad = weak.lock()) ad->Opened(token);
    });
  }

  void Opened(uint64_t token) {
    {
      std::lock_guard lock(s_->m);
      // Does nothing if the ad was closed during the latency, since Closed has cleared the token
      // and announced the opening itself.
      if (token_ != token || opened_) return;
      opened_ = true;
    }
    AnnounceOpened();
  }

  void AnnounceOpened() {
    // The pause is requested before the events are posted. The three events share one task, so
    // listeners get them in this order.
    SecondNetworkState::PauseApplication(true);
    auto self = shared_from_this();
    AdValue value = value_;
    s_->ToWorker([self, value] {
      self->events_.fullScreenOpened.Invoke();
      self->events_.impression.Invoke();
      self->events_.paid.Invoke(value);
    });
  }

  void Closed(uint64_t token) {
    bool wasOpened;
    {
      std::lock_guard lock(s_->m);
      if (token_ != token) return;
      // Ends this showing, so a late click or a second close with the old token is ignored.
      token_ = 0;
      wasOpened = opened_;
      opened_ = true;
    }
    // The ad was closed before its latency ran out, so the opening is announced now and listeners
    // still see opened before closed. onClose has already requested a resume, and AnnounceOpened
    // requests a pause after it, so a second resume is needed: the queue reads resume, pause,
    // resume.
    if (!wasOpened) {
      AnnounceOpened();
      SecondNetworkState::PauseApplication(false);
    }
    auto self = shared_from_this();
    s_->ToWorker([self] { self->events_.fullScreenClosed.Invoke(); });
  }

  void Clicked(uint64_t token) {
    {
      std::lock_guard lock(s_->m);
      if (token_ != token) return;
    }
    auto self = shared_from_this();
    s_->ToWorker([self] { self->events_.clicked.Invoke(); });
  }

  std::shared_ptr<SecondNetworkState> s_;
  const std::string unit_;
  const NetworkResponseInfo response_;
  const AdValue value_;
  const DateTime loaded_at_;
  FullScreenContentEvents events_;
  // Guarded by s_->m.
  bool shown_ = false;
  bool destroyed_ = false;
  bool opened_ = false;
  uint64_t token_ = 0;
};

// ------------------------------------------------------------------ native ad

class SimNativeAd final : public INetworkNativeAd,
                          public std::enable_shared_from_this<SimNativeAd> {
 public:
  // Text and rating are fixed at load time, so the getters need no lock.
  SimNativeAd(std::shared_ptr<SecondNetworkState> s, std::string unit, NetworkResponseInfo response,
              AdValue value, const NativeCreative& creative, double stars)
      : s_(std::move(s)),
        unit_(std::move(unit)),
        response_(std::move(response)),
        value_(value),
        creative_(creative),
        stars_(stars) {}

  NativeAdEvents& events() override { return events_; }
  const std::string& adUnitId() const override { return unit_; }
  std::string GetHeadlineText() const override { return creative_.headline; }
  std::string GetBodyText() const override { return creative_.body; }
  std::string GetCallToActionText() const override { return creative_.cta; }
  std::string GetAdvertiserText() const override { return creative_.advertiser; }
  double GetStarRating() const override { return stars_; }
  NetworkResponseInfo GetResponseInfo() const override { return response_; }

  void RecordImpression() override {
    s_->calls.Record("NativeAd.RecordImpression", unit_);
    {
      std::lock_guard lock(s_->m);
      // An impression counts once per ad and not after Destroy; repeats appear only in the call
      // log.
      if (destroyed_ || impression_) return;
      impression_ = true;
    }
    s_->After(0, [w = weak_from_this()] {
      auto ad = w.lock();
      if (!ad) return;
      AdValue value = ad->value_;
      // The task holds the ad, so it lives until both listeners have run.
      ad->s_->ToWorker([ad, value] {
        ad->events_.impression.Invoke();
        ad->events_.paid.Invoke(value);
      });
    });
  }
  // Unlike impressions, clicks are not limited: each call delivers one clicked event.
  void PerformClick() override {
    s_->calls.Record("NativeAd.PerformClick", unit_);
    s_->After(0, [w = weak_from_this()] {
      if (auto ad = w.lock()) ad->s_->ToWorker([ad] { ad->events_.clicked.Invoke(); });
    });
  }
  void Destroy() override {
    s_->calls.Record("NativeAd.Destroy", unit_);
    std::lock_guard lock(s_->m);
    destroyed_ = true;
  }

 private:
  std::shared_ptr<SecondNetworkState> s_;
  const std::string unit_;
  const NetworkResponseInfo response_;
  const AdValue value_;
  // A reference into the static creative table, not a copy.
  const NativeCreative& creative_;
  const double stars_;
  NativeAdEvents events_;
  bool destroyed_ = false;   // guarded by s_->m
  bool impression_ = false;  // guarded by s_->m
};

}  // namespace

// ------------------------------------------------------------------ the SDK

std::shared_ptr<SimulatedSecondAdNetworkSdk> SimulatedSecondAdNetworkSdk::Create(
    const AdSimProfile& profile, std::shared_ptr<FullScreenAdStage> stage) {
  return std::make_shared<SimulatedSecondAdNetworkSdk>(Token{}, profile, std::move(stage));
}

std::shared_ptr<SimulatedSecondAdNetworkSdk> SimulatedSecondAdNetworkSdk::Create(
    const Config& config, std::shared_ptr<FullScreenAdStage> stage) {
  return Create(AdSimProfile::FromConfig(config), std::move(stage));
}

SimulatedSecondAdNetworkSdk::SimulatedSecondAdNetworkSdk(Token, const AdSimProfile& profile,
                                                         std::shared_ptr<FullScreenAdStage> stage)
    : state_(std::make_shared<SecondNetworkState>()),
      worker_(std::make_shared<CallbackThread>("second ad network")) {
  state_->profile = profile;
  // The unsigned product wraps around on overflow, which is well defined, so equal seeds give
  // equal sequences.
  state_->rng.Seed(profile.seed * 0xBF58476D1CE4E5B9ull + 23);
  state_->online = profile.online;
  // A stage passed in can be shared with other ad sources, so that one full-screen ad blocks the
  // next. Without one the SDK gets a stage of its own.
  state_->stage = stage ? std::move(stage) : std::make_shared<FullScreenAdStage>();
  state_->worker = worker_;
  if (Engine::HasCurrent()) state_->clock = &Engine::Current().clock();
  AttachToEngine();
}

SimulatedSecondAdNetworkSdk::~SimulatedSecondAdNetworkSdk() {
  worker_.reset();  // joins the worker; ads the game still holds answer nobody from now on
}

void SimulatedSecondAdNetworkSdk::AttachToEngine() {
  AttachToCurrentEngine(state_->scheduler, "second ad network");
}

// Calls during start-up join the one already running, and calls after it are answered straight
// away. Either way the callback comes on the worker thread and not from inside this call. A null
// callback still triggers the start.
void SimulatedSecondAdNetworkSdk::Initialize(
    std::function<void(const NetworkInitializationStatus&)> onComplete) {
  state_->calls.Record("Initialize");
  // The state owns the scheduler that holds the tasks, so a strong capture would be a cycle.
  std::weak_ptr<SecondNetworkState> weak = state_;
  bool start = false, done = false;
  double latency = 0;
  {
    std::lock_guard lock(state_->m);
    if (state_->init == SecondNetworkState::Init::Done) {
      done = true;
    } else {
      if (onComplete) state_->initWaiters.push_back(onComplete);
      if (state_->init == SecondNetworkState::Init::NotStarted) {
        state_->init = SecondNetworkState::Init::Starting;
        start = true;
        latency = state_->UniformLocked(state_->profile.secondInitLatencyMin,
                                        state_->profile.secondInitLatencyMax);
      }
    }
  }
  if (done && onComplete) {
    state_->After(0, [weak, onComplete] {
      auto s = weak.lock();
      if (!s) return;
      NetworkInitializationStatus st;
      {
        std::lock_guard lock(s->m);
        // Built at the time of the answer, so it reflects the online flag as it is then.
        st = s->StatusLocked();
      }
      s->ToWorker([onComplete, st] { onComplete(st); });
    });
  }
  if (start) {
    state_->After(latency, [weak] {
      auto s = weak.lock();
      if (!s) return;
      std::vector<std::function<void(const NetworkInitializationStatus&)>> waiters;
      NetworkInitializationStatus st;
      {
        std::lock_guard lock(s->m);
        s->init = SecondNetworkState::Init::Done;
        // Swapped out under the lock so the list is empty afterwards and no waiter is answered
        // twice.
        waiters.swap(s->initWaiters);
        st = s->StatusLocked();
      }
      Log::Info(std::string(kTag) + "initialised");
      for (auto& w : waiters) s->ToWorker([w, st] { w(st); });
    });
  }
}

bool SimulatedSecondAdNetworkSdk::IsInitialized() const {
  std::lock_guard lock(state_->m);
  return state_->init == SecondNetworkState::Init::Done;
}

AdSize SimulatedSecondAdNetworkSdk::AnchoredAdaptiveBannerSize(int width) const {
  int screenW = static_cast<int>(state_->ScreenWidthDp());
  // Other widths are limited to between 1 and the screen width.
  int w = width == AdSize::FullWidth ? screenW : std::clamp(width, 1, screenW);
  // A width of 360 gives 56.25, rounded to 56. A width of 800 gives 125, cut to 90.
  int h = std::clamp(static_cast<int>(std::lround(w / 6.4)), 50, 90);
  // The height is also limited to 15 % of the screen height, though that limit never drops below
  // 32. On a screen 320 dp high it is 48, so the 56 from above becomes 48.
  h = std::min(h, std::max(32, static_cast<int>(state_->ScreenHeightDp() * 0.15f)));
  return AdSize(w, h, AdSize::Kind::AnchoredAdaptive);
}

namespace {
std::shared_ptr<INetworkBannerView> MakeBanner(const std::shared_ptr<SecondNetworkState>& s,
                                               const ISecondAdNetworkSdk& sdk,
                                               const std::string& unit, AdSize size,
                                               NetworkAdPosition pos, int x, int y) {
  // Logs the size as requested, before the full-width marker is resolved.
  s->calls.Record("CreateBannerView", unit,
                  std::to_string(size.width) + "x" + std::to_string(size.height) + " at " +
                      std::to_string(static_cast<int>(pos)));
  // Only the width is replaced; the height and the kind stay as the caller gave them.
  if (size.width == AdSize::FullWidth)
    size.width = sdk.AnchoredAdaptiveBannerSize(AdSize::FullWidth).width;
  size.width = std::max(1, size.width);
  size.height = std::max(1, size.height);
  auto view = std::make_shared<SimBannerView>(s, unit, size, pos, x, y);
  std::lock_guard lock(s->m);
  // Clearing dead entries on each creation keeps the list from growing as views come and go.
  std::erase_if(s->banners, [](const std::weak_ptr<INetworkBannerView>& w) { return w.expired(); });
  s->banners.push_back(view);
  return view;
}
}  // namespace

std::shared_ptr<INetworkBannerView> SimulatedSecondAdNetworkSdk::CreateBannerView(
    const std::string& adUnitId, AdSize size, NetworkAdPosition position) {
  // The zero coordinates have no effect, because PlaceRect reads them only for Custom.
  return MakeBanner(state_, *this, adUnitId, size, position, 0, 0);
}

std::shared_ptr<INetworkBannerView> SimulatedSecondAdNetworkSdk::CreateBannerView(
    const std::string& adUnitId, AdSize size, int x, int y) {
  return MakeBanner(state_, *this, adUnitId, size, NetworkAdPosition::Custom, x, y);
}

namespace {

// A full-screen or native load: record the call, plan fill and latency, and after the latency
// hand the loader the ad that `make(state, plan, value)` builds (called under the state's lock),
// or the planned error, on the network's worker thread.
template <typename AdPtr, typename Make>
void LoadPlanned(const std::shared_ptr<SecondNetworkState>& state, const char* call,
                 NetworkAdFormat format, const std::string& adUnitId,
                 std::function<void(AdPtr, const NetworkAdError*)> onLoaded, Make make) {
  state->calls.Record(call, adUnitId);
  NetworkLoadPlan plan;
  {
    std::lock_guard lock(state->m);
    // Planned at the time of the call, so going offline afterwards does not change a load in
    // flight.
    plan = state->PlanLocked(format, adUnitId);
  }
  std::weak_ptr<SecondNetworkState> weak = state;
  state->After(plan.latency, [weak, format, plan, onLoaded, make] {
    auto s = weak.lock();
    // Without a listener nobody could receive the ad, so none is built.
    if (!s || !onLoaded) return;
    if (!plan.fill) {
      // The task carries its own copy of the error, so the pointer given to the listener is valid
      // only during the call.
      NetworkAdError err = plan.error;
      s->ToWorker([onLoaded, err] { onLoaded(nullptr, &err); });
      return;
    }
    AdPtr ad;
    {
      std::lock_guard lock(s->m);
      // make runs with m held. It may use the Locked helpers and the generator but must not lock m
      // itself.
      ad = make(s, plan, s->ValueLocked(format));
    }
    s->ToWorker([onLoaded, ad] { onLoaded(ad, nullptr); });
  });
}

}  // namespace

void SimulatedSecondAdNetworkSdk::LoadAppOpenAd(const std::string& adUnitId, const AdRequest&,
                                                AppOpenLoaded onLoaded) {
  LoadPlanned<std::shared_ptr<INetworkAppOpenAd>>(
      state_, "LoadAppOpenAd", NetworkAdFormat::AppOpen, adUnitId, std::move(onLoaded),
      [adUnitId](const std::shared_ptr<SecondNetworkState>& s, const NetworkLoadPlan& plan,
                 const AdValue& value) -> std::shared_ptr<INetworkAppOpenAd> {
        // The age starts when the load completes, so the latency does not count towards expiry.
        return std::make_shared<SimAppOpenAd>(s, adUnitId, plan.response, value, s->Now());
      });
}

void SimulatedSecondAdNetworkSdk::LoadNativeAd(const std::string& adUnitId, const AdRequest&,
                                               NativeLoaded onLoaded) {
  LoadPlanned<std::shared_ptr<INetworkNativeAd>>(
      state_, "LoadNativeAd", NetworkAdFormat::Native, adUnitId, std::move(onLoaded),
      [adUnitId](const std::shared_ptr<SecondNetworkState>& s, const NetworkLoadPlan& plan,
                 const AdValue& value) -> std::shared_ptr<INetworkNativeAd> {
        size_t pick = static_cast<size_t>(s->rng.NextU64() % std::size(kCreatives));
        // Rounds to one decimal: 4.237 becomes 42.37, then 42, then 4.2.
        double stars = std::round(s->UniformLocked(3.5, 5.0) * 10.0) / 10.0;
        return std::make_shared<SimNativeAd>(s, adUnitId, plan.response, value, kCreatives[pick],
                                             stars);
      });
}

// Adds to the format's queue, so calls build up a sequence: one failure followed by one success is
// played in that order. A count of zero or less adds nothing.
void SimulatedSecondAdNetworkSdk::FailNextLoads(NetworkAdFormat format, int count,
                                                NetworkErrorCode code, double latency) {
  std::lock_guard lock(state_->m);
  for (int i = 0; i < count; ++i) state_->forcedLoads[format].push_back({true, code, latency});
}

void SimulatedSecondAdNetworkSdk::SucceedNextLoads(NetworkAdFormat format, int count,
                                                   double latency) {
  std::lock_guard lock(state_->m);
  // A negative latency is raised to 0 here, so a forced success always replaces the drawn latency.
  // The error code is a filler that PlanLocked does not read.
  for (int i = 0; i < count; ++i)
    state_->forcedLoads[format].push_back(
        {false, NetworkErrorCode::Internal, std::max(0.0, latency)});
}

// One queue for shows, used up by app-open ads that have passed the reuse and expiry tests.
void SimulatedSecondAdNetworkSdk::FailNextShows(int count, NetworkFullScreenErrorCode code) {
  std::lock_guard lock(state_->m);
  for (int i = 0; i < count; ++i) state_->forcedShows.push_back(code);
}

void SimulatedSecondAdNetworkSdk::SetOnline(bool online) {
  std::lock_guard lock(state_->m);
  state_->online = online;
}

void SimulatedSecondAdNetworkSdk::ClickBanner(INetworkBannerView& view) {
  // A view of another implementation gives a null cast and is ignored.
  if (auto* sim = dynamic_cast<SimBannerView*>(&view)) sim->Click();
}

void SimulatedSecondAdNetworkSdk::WaitForCallbacks() {
  // Concerns only callbacks already handed to the worker. Loads still waiting out their latency on
  // the scheduler are not included.
  if (worker_) worker_->WaitIdle();
}

std::thread::id SimulatedSecondAdNetworkSdk::callbackThreadId() const {
  return worker_ ? worker_->id() : std::thread::id();
}

std::vector<NetworkBannerSnapshot> SimulatedSecondAdNetworkSdk::Banners() const {
  // Strong pointers are collected under the lock and used after it is released, because
  // destroyed() and Snapshot() lock the same mutex.
  std::vector<std::shared_ptr<INetworkBannerView>> live;
  {
    std::lock_guard lock(state_->m);
    for (auto& w : state_->banners)
      if (auto v = w.lock()) live.push_back(v);
  }
  std::vector<NetworkBannerSnapshot> out;
  for (auto& v : live) {
    // The cast holds because MakeBanner is what fills the list, and it adds only SimBannerView
    // objects.
    auto* sim = static_cast<SimBannerView*>(v.get());
    if (!sim->destroyed()) out.push_back(sim->Snapshot());
  }
  return out;
}

FullScreenAdStage& SimulatedSecondAdNetworkSdk::stage() {
  return *state_->stage;
}

const AdSdkCallLog& SimulatedSecondAdNetworkSdk::calls() const {
  return state_->calls;
}

}  // namespace cs
