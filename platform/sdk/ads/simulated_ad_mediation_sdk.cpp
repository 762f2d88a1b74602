/*
 * Plays an ad mediation SDK inside the engine: loads, shows and view refreshes are decided by
 * random draws against a profile or by outcomes queued in advance. Load and show calls record
 * themselves, check the thread and then change per-unit state. Delays go through Wait onto the
 * scheduler, and results go through Post to the main-thread queue, where the listeners are called.
 * Loads asked for before start-up has finished wait in after_init_ until FinishInit runs them. A
 * full-screen ad goes from Idle through Loading to Ready and is used up by a show, while banner
 * and MREC views keep their ad and reload on a timer.
 */
#include "platform/sdk/ads/simulated_ad_mediation_sdk.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/sdk/config.h"

namespace cs {
namespace {

// A plain C string, so each message needs a std::string on the other side of the first plus; two
// character pointers cannot be added.
constexpr const char* kTag = "[Mediation] ";

// The networks the mediation waterfall fills from, with their share of fills.
struct NetworkShare {
  const char* name;
  double weight;
};
// The weights add up to 1.00. MakeAdInfo walks them as a running sum and falls back on the first
// entry, so a change of one weight has to be balanced in another.
constexpr NetworkShare kNetworks[] = {
    {"AppLovin", 0.35},   {"Google AdMob", 0.25}, {"Meta Audience Network", 0.12},
    {"Unity Ads", 0.10},  {"Mintegral", 0.08},    {"Liftoff Monetize", 0.05},
    {"ironSource", 0.05},
};

// Exactly 16 characters, each a digit or a lowercase a to f. An uppercase letter or a length of 15
// is refused, and BindUnit then fails.
bool IsWellFormedUnitId(const std::string& id) {
  if (id.size() != 16) return false;
  return std::all_of(id.begin(), id.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::string Label(MediationAdFormat f) {
  return std::string(MediationAdFormatLabel(f));
}

}  // namespace

// The object must be owned by a shared_ptr: Post and Wait take weak_from_this, which is empty for
// an object that no shared_ptr owns, and their work would then be dropped silently.
std::shared_ptr<SimulatedAdMediationSdk> SimulatedAdMediationSdk::Create(
    const AdSimProfile& profile, std::shared_ptr<FullScreenAdStage> stage) {
  return std::make_shared<SimulatedAdMediationSdk>(Token{}, profile, std::move(stage));
}

std::shared_ptr<SimulatedAdMediationSdk> SimulatedAdMediationSdk::Create(
    const Config& config, std::shared_ptr<FullScreenAdStage> stage) {
  return Create(AdSimProfile::FromConfig(config), std::move(stage));
}

// The constructing thread becomes the one OnMainThread accepts. A null stage is replaced by a
// private one, on which only this SDK's ads can block each other; a shared stage makes ads of
// several owners exclude one another. Screen size and reward loss are copied out of the profile
// because setters change them later.
SimulatedAdMediationSdk::SimulatedAdMediationSdk(Token, const AdSimProfile& profile,
                                                 std::shared_ptr<FullScreenAdStage> stage)
    : profile_(profile),
      stage_(stage ? std::move(stage) : std::make_shared<FullScreenAdStage>()),
      scheduler_(std::make_shared<SimScheduler>()),
      main_(std::this_thread::get_id()),
      rng_(profile.seed * 0x9E3779B97F4A7C15ull + 11),
      online_(profile.online),
      screen_width_px_(profile.screenWidthPx),
      screen_height_px_(profile.screenHeightPx),
      density_(profile.density),
      reward_missing_(profile.rewardMissingProbability) {
  // Only the scheduler is handed over. Inside the constructor weak_from_this is still empty, so
  // nothing here may go through Post or Wait.
  AttachToEngine();
}

// An ad still on screen is withdrawn from the stage, which others may still hold. The un-pause is
// posted straight to the engine and captures nothing of this object, because the member Post would
// find its weak pointer expired and drop the work.
SimulatedAdMediationSdk::~SimulatedAdMediationSdk() {
  if (!showing_) return;
  stage_->Abandon(showing_->stageToken);
  // The ad that paused the application goes with the SDK: the application comes back.
  if (showing_->opened && Engine::HasCurrent())
    Engine::Current().mainThread().Post([] { Engine::Current().SetApplicationPaused(false); });
}

void SimulatedAdMediationSdk::AttachToEngine() {
  AttachToCurrentEngine(scheduler_, "mediation SDK");
}

// ------------------------------------------------------------------ helpers

bool SimulatedAdMediationSdk::OnMainThread(const char* method) const {
  if (std::this_thread::get_id() == main_) return true;
  // A call from the wrong thread is dropped, not queued, and no failure event follows, so the
  // caller learns of it only from the log.
  Log::Error(std::string(kTag) + method +
             " must be called on the main thread; the call is ignored");
  return false;
}

// The quiet flag silences these messages only; warnings and errors go to Log directly and still
// appear.
void SimulatedAdMediationSdk::Info(const std::string& text) const {
  if (!quiet_) Log::Info(kTag + text);
}

// Hands work to the engine's main-thread queue. With no engine running the work is dropped, and so
// is the event it would have raised.
void SimulatedAdMediationSdk::Post(std::function<void()> fn) {
  if (!Engine::HasCurrent()) return;
  // The callbacks passed in capture a raw this. Locking the weak pointer for the length of the
  // call keeps the SDK alive while one runs, and a callback that comes after the SDK is gone does
  // nothing.
  Engine::Current().mainThread().Post([weak = weak_from_this(), fn = std::move(fn)] {
    if (auto self = weak.lock()) fn();
  });
}

// Has the same lifetime guard as Post, but runs from the scheduler's tick after a delay in real
// time. The returned id can be cancelled; ids start at 1, so 0 is free to mean that no wait is
// pending.
uint64_t SimulatedAdMediationSdk::Wait(double seconds, std::function<void()> fn) {
  return scheduler_->After(seconds, [weak = weak_from_this(), fn = std::move(fn)] {
    if (auto self = weak.lock()) fn();
  });
}

// Maps one draw linearly onto the range: a draw of 0.25 between 0.05 and 0.3 gives 0.1125.
double SimulatedAdMediationSdk::Uniform(double a, double b) {
  return a + (b - a) * rng_.NextDouble();
}

const AdFormatProfile& SimulatedAdMediationSdk::FormatProfile(MediationAdFormat f) const {
  switch (f) {
    case MediationAdFormat::Interstitial:
      return profile_.interstitial;
    case MediationAdFormat::Rewarded:
      return profile_.rewarded;
    case MediationAdFormat::AppOpen:
      return profile_.appOpen;
    case MediationAdFormat::Banner:
      return profile_.banner;
    case MediationAdFormat::MRec:
      return profile_.mrec;
  }
  return profile_.interstitial;
}

// For full-screen formats only: Banner and MRec would fall into the default and reach the
// interstitial listeners, so view code goes through ViewEventsOf.
FullScreenAdEvents& SimulatedAdMediationSdk::EventsOf(MediationAdFormat f) {
  switch (f) {
    case MediationAdFormat::Rewarded:
      return rewarded_events_;
    case MediationAdFormat::AppOpen:
      return app_open_events_;
    default:
      return interstitial_events_;
  }
}

AdViewEvents& SimulatedAdMediationSdk::ViewEventsOf(MediationAdFormat f) {
  return f == MediationAdFormat::MRec ? mrec_events_ : banner_events_;
}

// An ad unit serves one format; the first use decides which.
bool SimulatedAdMediationSdk::BindUnit(MediationAdFormat f, const std::string& unit) {
  // The shape is checked first, so a malformed id never gets into unit_formats_.
  if (!IsWellFormedUnitId(unit)) {
    Log::Warning(kTag + Label(f) + " ad unit " + MaskAdUnitId(unit) +
                 " is not a valid ad unit identifier");
    return false;
  }
  // emplace leaves an existing entry as it is. A unit first used as Rewarded keeps that format,
  // and a later use as Interstitial is refused. DestroyView does not remove the entry, so creating
  // the unit again under another format is refused too.
  auto [it, added] = unit_formats_.emplace(unit, f);
  if (!added && it->second != f) {
    Log::Warning(kTag + std::string("ad unit ") + MaskAdUnitId(unit) + " serves " +
                 Label(it->second) + " ads, not " + Label(f));
    return false;
  }
  return true;
}

// Fills in the code and its message only; PlanLoad adds the mediated network's details for a
// missing fill.
MediationError SimulatedAdMediationSdk::MakeError(MediationErrorCode code) {
  MediationError e;
  e.code = code;
  switch (code) {
    case MediationErrorCode::NoFill:
      e.message = "No Fill";
      break;
    case MediationErrorCode::NetworkError:
      e.message = "Network error";
      break;
    case MediationErrorCode::NetworkTimeout:
      e.message = "The request timed out";
      break;
    case MediationErrorCode::NoNetwork:
      e.message = "No network connection";
      break;
    case MediationErrorCode::FullscreenAdAlreadyShowing:
      e.message = "Attempting to show a fullscreen ad while another fullscreen ad is showing";
      break;
    case MediationErrorCode::FullscreenAdNotReady:
      e.message = "The ad is not ready to be shown";
      break;
    case MediationErrorCode::InvalidAdUnitId:
      e.message = "Invalid ad unit identifier";
      break;
    case MediationErrorCode::AdDisplayFailed:
      e.message = "The ad failed to display";
      break;
    case MediationErrorCode::AdLoadFailed:
      e.message = "The ad failed to load";
      break;
    case MediationErrorCode::Unspecified:
      e.message = "Unspecified error";
      break;
  }
  return e;
}

// Decides the whole outcome when the load starts; the Finish methods merely apply it once the
// latency has passed. The order of the tests sets the priority: a queued outcome comes first and
// wins even while offline, then the missing connection, then a random error, then the fill draw.
SimulatedAdMediationSdk::LoadPlan SimulatedAdMediationSdk::PlanLoad(MediationAdFormat f) {
  const AdFormatProfile& p = FormatProfile(f);
  LoadPlan plan;
  // Drawn before any branch, so a load uses up this draw even if its latency is replaced below.
  plan.latency = Uniform(p.latencyMin, p.latencyMax);
  auto& forced = forced_loads_[f];
  if (!forced.empty()) {
    Forced next = forced.front();
    forced.pop_front();
    plan.fill = !next.fail;
    if (next.fail) plan.error = MakeError(next.code);
    // A negative latency keeps the random one drawn above. Zero is a real value: the answer comes
    // on the first scheduler tick that sees the wait.
    if (next.latency >= 0) plan.latency = next.latency;
    return plan;
  }
  if (!online_) {
    plan.error = MakeError(MediationErrorCode::NoNetwork);
    plan.latency = Uniform(0.05, 0.3);
    return plan;
  }
  // One draw decides whether the load fails with an error, and a second splits the errors evenly
  // in two. Only a timeout takes the full timeoutSeconds to answer; a network error keeps the
  // normal latency.
  if (rng_.NextDouble() < profile_.errorRate) {
    bool timeout = rng_.NextDouble() < 0.5;
    plan.error =
        MakeError(timeout ? MediationErrorCode::NetworkTimeout : MediationErrorCode::NetworkError);
    if (timeout) plan.latency = profile_.timeoutSeconds;
    return plan;
  }
  // The fill rate applies only to loads that got this far: with an error rate of 0.1 and a fill
  // rate of 0.8, 0.9 x 0.8 = 72 percent of the online loads without a queued outcome fill.
  plan.fill = rng_.NextDouble() < p.fillRate;
  if (!plan.fill) {
    plan.error = MakeError(MediationErrorCode::NoFill);
    plan.error.mediatedNetworkErrorCode = 3;
    plan.error.mediatedNetworkErrorMessage = "No ad available from any network in the waterfall";
  }
  return plan;
}

// Makes up the description of a filled ad. It is called once per fill and the result is stored
// with the unit, so the events of one ad agree on network, creative and revenue.
MediationAdInfo SimulatedAdMediationSdk::MakeAdInfo(MediationAdFormat f, const std::string& unit) {
  MediationAdInfo info;
  info.adUnitIdentifier = unit;
  info.adFormat = Label(f);
  // The pick is compared with the running sum of the weights: 0.65 is past 0.35 and 0.60 but under
  // 0.72, so the third network wins. The first name is set beforehand in case rounding leaves the
  // final sum just below the pick.
  double pick = rng_.NextDouble(), acc = 0.0;
  info.networkName = kNetworks[0].name;
  for (auto& n : kNetworks) {
    acc += n.weight;
    if (pick < acc) {
      info.networkName = n.name;
      break;
    }
  }
  info.networkPlacement = "sim_" + Label(f) + "_" + std::to_string(rng_.Range(1000, 9999));
  info.creativeIdentifier = "creative-" + std::to_string(rng_.NextU64() % 1000000);
  // A test ad carries -1, not 0, so code that adds up revenue has to leave out negative values.
  if (profile_.testMode) {
    info.revenue = -1.0;
    info.revenuePrecision = "undefined";
  } else {
    // The profile's revenue is scaled by a factor from 0.5 to 1.5: 0.02 with a draw of 0.25 gives
    // 0.015. The result is then rounded to eight decimals.
    double r = FormatProfile(f).revenueUsd * (0.5 + rng_.NextDouble());
    info.revenue = std::round(r * 1e8) / 1e8;
    double kind = rng_.NextDouble();
    // Splits at 0.7 and 0.95, so about 70 percent are exact, 25 percent estimated and 5 percent
    // publisher_defined.
    info.revenuePrecision = kind < 0.7 ? "exact" : kind < 0.95 ? "estimated" : "publisher_defined";
  }
  return info;
}

// Gives a warning and no event: the caller hears only the answer of the load that is already
// running.
void SimulatedAdMediationSdk::RefuseInFlight(MediationAdFormat f, const std::string& unit) const {
  Log::Warning(kTag + std::string("Ignoring the request to load a ") + Label(f) +
               " ad for ad unit " + MaskAdUnitId(unit) +
               ": another ad load is already in progress");
}

// ------------------------------------------------------------------ privacy and start-up

void SimulatedAdMediationSdk::SetHasUserConsent(bool consent) {
  calls_.Record("SetHasUserConsent", {}, consent ? "true" : "false");
  consent_ = consent;
}

void SimulatedAdMediationSdk::SetDoNotSell(bool doNotSell) {
  calls_.Record("SetDoNotSell", {}, doNotSell ? "true" : "false");
  do_not_sell_ = doNotSell;
}

void SimulatedAdMediationSdk::SetExtraParameter(const std::string& key, const std::string& value) {
  calls_.Record("SetExtraParameter", {}, key + "=" + value);
  extras_[key] = value;
  // Only the exact text "true" silences the messages; setting any other value for this key turns
  // them on again.
  if (key == "disable_all_logs") quiet_ = value == "true";
}

// A key that was never set and a key set to an empty string look the same to the caller.
std::string SimulatedAdMediationSdk::ExtraParameter(const std::string& key) const {
  auto it = extras_.find(key);
  return it == extras_.end() ? std::string() : it->second;
}

// May be called repeatedly. During start-up a repeat is ignored, since the first call's answer is
// still to come. After start-up the initialised event is posted again with the current
// configuration and without a new wait.
void SimulatedAdMediationSdk::InitializeSdk() {
  calls_.Record("InitializeSdk");
  if (!OnMainThread("InitializeSdk")) return;
  if (init_ == InitState::Initializing) return;
  if (init_ == InitState::Done) {
    MediationSdkConfiguration cfg{online_, profile_.countryCode, profile_.testMode};
    Post([this, cfg] { initialized_event_.Invoke(cfg); });
    return;
  }
  init_ = InitState::Initializing;
  Info("initialising");
  Wait(Uniform(profile_.initLatencyMin, profile_.initLatencyMax), [this] { FinishInit(); });
}

// Posts the initialised event before it starts the waiting loads, so that event is queued ahead of
// their answers.
void SimulatedAdMediationSdk::FinishInit() {
  init_ = InitState::Done;
  Info("initialised");
  MediationSdkConfiguration cfg{online_, profile_.countryCode, profile_.testMode};
  Post([this, cfg] { initialized_event_.Invoke(cfg); });
  // The list is taken out of the member before the loop, so a callback that queues more work
  // cannot disturb the iteration. The explicit clear is there because a moved-from container has
  // unspecified contents.
  auto waiting = std::move(after_init_);
  after_init_.clear();
  for (auto& fn : waiting) fn();
}

void SimulatedAdMediationSdk::ShowMediationDebugger() {
  calls_.Record("ShowMediationDebugger");
  debugger_shown_ = true;
  Info("mediation debugger opened");
}

// The clamp keeps this a probability for CountdownEnded, which compares it with a draw: at 0 no
// reward notice is lost.
void SimulatedAdMediationSdk::SetRewardMissingProbability(double p) {
  reward_missing_ = std::clamp(p, 0.0, 1.0);
}

// The lower limits keep Layout's divisions meaningful: a density of 0 becomes 0.5. Layout computes
// from these values on each call, so existing views follow a new screen size at once.
void SimulatedAdMediationSdk::SetScreen(int widthPx, int heightPx, float density) {
  screen_width_px_ = std::max(1, widthPx);
  screen_height_px_ = std::max(1, heightPx);
  density_ = std::max(0.5f, density);
}

// Outcomes are queued per format, not per unit, and PlanLoad takes them first in, first out;
// automatic refreshes of a view draw from the same queue. A count of zero or less adds nothing,
// and a negative latency leaves the delay random.
void SimulatedAdMediationSdk::FailNextLoads(MediationAdFormat format, int count,
                                            MediationErrorCode code, double latency) {
  for (int i = 0; i < count; ++i) forced_loads_[format].push_back({true, code, latency});
}

// The latency is raised to at least 0, so a queued success always replaces the random latency,
// unlike a failure queued with a negative one.
void SimulatedAdMediationSdk::SucceedNextLoads(MediationAdFormat format, int count,
                                               double latency) {
  for (int i = 0; i < count; ++i)
    forced_loads_[format].push_back(
        {false, MediationErrorCode::Unspecified, std::max(0.0, latency)});
}

// An entry is used only by a show that has passed the ready and stage checks; a show refused by
// those leaves it for the next one.
void SimulatedAdMediationSdk::FailNextShows(MediationAdFormat format, int count,
                                            MediationErrorCode code) {
  for (int i = 0; i < count; ++i) forced_shows_[format].push_back(code);
}

// ------------------------------------------------------------------ full-screen ads

void SimulatedAdMediationSdk::LoadInterstitial(const std::string& u) {
  RequestFullScreenLoad(MediationAdFormat::Interstitial, u, "LoadInterstitial");
}
void SimulatedAdMediationSdk::LoadRewardedAd(const std::string& u) {
  RequestFullScreenLoad(MediationAdFormat::Rewarded, u, "LoadRewardedAd");
}
void SimulatedAdMediationSdk::LoadAppOpenAd(const std::string& u) {
  RequestFullScreenLoad(MediationAdFormat::AppOpen, u, "LoadAppOpenAd");
}
bool SimulatedAdMediationSdk::IsInterstitialReady(const std::string& u) const {
  return IsReady(MediationAdFormat::Interstitial, u);
}
bool SimulatedAdMediationSdk::IsRewardedAdReady(const std::string& u) const {
  return IsReady(MediationAdFormat::Rewarded, u);
}
bool SimulatedAdMediationSdk::IsAppOpenAdReady(const std::string& u) const {
  return IsReady(MediationAdFormat::AppOpen, u);
}
void SimulatedAdMediationSdk::ShowInterstitial(const std::string& u, const std::string& p) {
  ShowFullScreen(MediationAdFormat::Interstitial, u, p, "ShowInterstitial");
}
void SimulatedAdMediationSdk::ShowRewardedAd(const std::string& u, const std::string& p) {
  ShowFullScreen(MediationAdFormat::Rewarded, u, p, "ShowRewardedAd");
}
void SimulatedAdMediationSdk::ShowAppOpenAd(const std::string& u, const std::string& p) {
  ShowFullScreen(MediationAdFormat::AppOpen, u, p, "ShowAppOpenAd");
}

// The common path of the three load calls. It records the call before any check, so refused calls
// are in the record as well.
void SimulatedAdMediationSdk::RequestFullScreenLoad(MediationAdFormat f, const std::string& unit,
                                                    const char* method) {
  calls_.Record(method, unit);
  if (!OnMainThread(method)) return;
  if (!BindUnit(f, unit)) {
    MediationError err = MakeError(MediationErrorCode::InvalidAdUnitId);
    // A refused unit is answered like a failed load, by an event after 0.05 to 0.2 seconds. The
    // unit check comes before the start-up check, so this answer does not wait for initialisation.
    Wait(Uniform(0.05, 0.2), [this, f, unit, err] {
      Post([this, f, unit, err] { EventsOf(f).loadFailed.Invoke(unit, err); });
    });
    return;
  }
  if (init_ != InitState::Done) {
    Info("the SDK is not initialised yet; the " + Label(f) + " load starts once it is");
    // The queued work goes straight to StartFullScreenLoad because recording, thread and unit
    // checks are done. If a unit was queued twice, the second load finds the first in flight and
    // is refused.
    after_init_.push_back([this, f, unit] { StartFullScreenLoad(f, unit); });
    return;
  }
  StartFullScreenLoad(f, unit);
}

void SimulatedAdMediationSdk::StartFullScreenLoad(MediationAdFormat f, const std::string& unit) {
  // The first use creates the entry. A show does not erase it, so its generation keeps rising from
  // load to load.
  FullScreenUnit& u = units_[unit];
  u.format = f;
  if (u.state == LoadState::Loading) {
    RefuseInFlight(f, unit);
    return;
  }
  // An app-open ad that has expired is still marked Ready; it fails this test and is replaced by
  // the load below.
  if (u.state == LoadState::Ready && !Expired(u)) {
    // The SDK already holds an ad for this unit: it says so again instead of loading another.
    MediationAdInfo ad = u.ad;
    Post([this, f, unit, ad] { EventsOf(f).loaded.Invoke(unit, ad); });
    return;
  }
  u.state = LoadState::Loading;
  // Numbers this load, so that FinishFullScreenLoad can tell its answer from one that belongs to
  // another load of the unit.
  uint64_t gen = ++u.generation;
  LoadPlan plan = PlanLoad(f);
  Info("loading a " + Label(f) + " ad");
  Wait(plan.latency, [this, unit, gen, plan] { FinishFullScreenLoad(unit, gen, plan); });
}

// Applies a plan once its latency is over. The unit is looked up again by name since time has
// passed, and an answer with another generation, or for a unit that is not loading, is dropped
// without an event.
void SimulatedAdMediationSdk::FinishFullScreenLoad(const std::string& unit, uint64_t gen,
                                                   const LoadPlan& plan) {
  auto it = units_.find(unit);
  if (it == units_.end() || it->second.generation != gen || it->second.state != LoadState::Loading)
    return;
  FullScreenUnit& u = it->second;
  MediationAdFormat f = u.format;
  if (plan.fill) {
    u.state = LoadState::Ready;
    u.ad = MakeAdInfo(f, unit);
    // The lifetime of an app-open ad counts from its arrival, not from the request.
    u.loadedAt = Time::Now();
    MediationAdInfo ad = u.ad;
    Info(Label(f) + " ad loaded from " + ad.networkName);
    Post([this, f, unit, ad] { EventsOf(f).loaded.Invoke(unit, ad); });
  } else {
    // Nothing is retried here: the unit is free again, and the next load is up to the caller.
    u.state = LoadState::Idle;
    MediationError err = plan.error;
    Info(Label(f) + " ad failed to load: " + std::string(err.CodeName()));
    Post([this, f, unit, err] { EventsOf(f).loadFailed.Invoke(unit, err); });
  }
}

// Only app-open ads age. The lifetime is given in hours and may be fractional, so it goes through
// seconds as a double: 0.5 hours is 1800 seconds. At exactly that age the ad already counts as
// expired.
bool SimulatedAdMediationSdk::Expired(const FullScreenUnit& u) const {
  if (u.format != MediationAdFormat::AppOpen) return false;
  auto life = std::chrono::duration_cast<DateTime::duration>(
      std::chrono::duration<double>(profile_.appOpenExpiryHours * 3600.0));
  return Time::Now() >= u.loadedAt + life;
}

// A unit loaded under another format is not ready, even if it holds an ad. Expiry is worked out at
// the time of the call and raises no event, so an app-open ad can stop being ready between two
// calls.
bool SimulatedAdMediationSdk::IsReady(MediationAdFormat f, const std::string& unit) const {
  auto it = units_.find(unit);
  if (it == units_.end()) return false;
  const FullScreenUnit& u = it->second;
  return u.format == f && u.state == LoadState::Ready && !Expired(u);
}

// A refused show is answered by a displayFailed event. The ready and stage checks come before the
// ad is used up, so a show refused because another ad is on the stage leaves this one Ready for
// another try.
void SimulatedAdMediationSdk::ShowFullScreen(MediationAdFormat f, const std::string& unit,
                                             const std::string& placement, const char* method) {
  calls_.Record(method, unit, placement);
  if (!OnMainThread(method)) return;
  MediationAdInfo info;
  auto it = units_.find(unit);
  bool ready = it != units_.end() && IsReady(f, unit);
  // Without a usable ad the info still names the unit and format, and the placement is added
  // below, so listeners of displayFailed can tell which show was refused.
  if (ready) {
    info = it->second.ad;
  } else {
    info.adUnitIdentifier = unit;
    info.adFormat = Label(f);
  }
  info.placement = placement;

  auto fail = [&](MediationErrorCode code) {
    MediationError err = MakeError(code);
    Post([this, f, unit, err, info] { EventsOf(f).displayFailed.Invoke(unit, err, info); });
  };
  if (!ready) {
    Log::Warning(kTag + std::string("Attempting to show a ") + Label(f) + " ad that is not ready");
    fail(MediationErrorCode::FullscreenAdNotReady);
    return;
  }
  if (stage_->IsShowing()) {
    Log::Warning(kTag + std::string("Attempting to show a ") + Label(f) +
                 " ad while another fullscreen ad is showing");
    fail(MediationErrorCode::FullscreenAdAlreadyShowing);
    return;
  }
  // Whatever happens next, the ad is used up: the game loads the next one.
  it->second.state = LoadState::Idle;
  auto& forced = forced_shows_[f];
  // A queued failure is tested first and costs no random draw. Either way the unit is already
  // Idle, so a failed display also costs the ad and the caller has to load again.
  if (!forced.empty() || rng_.NextDouble() < profile_.displayFailRate) {
    MediationErrorCode code = MediationErrorCode::AdDisplayFailed;
    if (!forced.empty()) {
      code = forced.front();
      forced.pop_front();
    }
    fail(code);
    return;
  }

  // The time that must pass before the ad can be closed; for a rewarded ad it is the same duration
  // that earns the reward.
  double countdown = f == MediationAdFormat::Rewarded       ? profile_.rewardedDuration
                     : f == MediationAdFormat::Interstitial ? profile_.interstitialCloseDelay
                                                            : profile_.appOpenCloseDelay;
  double now = Time::unscaledTimeAsDouble();
  OnScreenAd screen;
  screen.source = FullScreenAdSource::Mediation;
  screen.format = Label(f);
  screen.adUnitId = unit;
  screen.placement = placement;
  screen.networkName = info.networkName;
  screen.shownAt = now;
  // The countdown starts once the ad has opened, so the display latency is added: shown at 100
  // with a latency of 0.5 and a countdown of 5, the ad can be closed from 105.5.
  screen.closableAt = now + profile_.displayLatency + countdown;
  auto weak = weak_from_this();
  // The callbacks need the token, but Open returns it only after it has been given the callbacks.
  // They therefore share this box, which holds 0 until it is filled right after Open returns.
  auto tokenBox = std::make_shared<uint64_t>(0);
  FullScreenAdStage::Owner owner;
  owner.onClose = [weak, tokenBox](bool early) {
    if (auto self = weak.lock()) self->OnStageClosed(*tokenBox, early);
  };
  owner.onClick = [weak, tokenBox] {
    if (auto self = weak.lock()) self->OnStageClicked(*tokenBox);
  };
  uint64_t token = stage_->Open(std::move(screen), std::move(owner));
  *tokenBox = token;
  Showing s{f, unit, info};
  s.stageToken = token;
  // The id is kept so that closing the ad during the latency cancels the opening.
  s.openWait = Wait(profile_.displayLatency, [this, token] { OpenShowing(token); });
  showing_ = std::move(s);
  Info("showing a " + Label(f) + " ad");
}

// Runs when the display latency is over. The token ties the wait to its own ad, so one left from
// an earlier ad does nothing, and the opened flag lets the announcement happen once.
void SimulatedAdMediationSdk::OpenShowing(uint64_t token) {
  if (!showing_ || showing_->stageToken != token || showing_->opened) return;
  Showing& s = *showing_;
  s.opened = true;
  MediationAdFormat f = s.format;
  std::string unit = s.unit;
  MediationAdInfo ad = s.ad;
  // The pause is posted first, so it is queued ahead of the displayed event. Revenue follows at
  // once and does not depend on how long the ad stays open.
  Post([] { Engine::Current().SetApplicationPaused(true); });
  Post([this, f, unit, ad] { EventsOf(f).displayed.Invoke(unit, ad); });
  Post([this, f, unit, ad] { EventsOf(f).revenuePaid.Invoke(unit, ad); });
  // The reward countdown is measured from the opening, not from the call to ShowFullScreen.
  if (f == MediationAdFormat::Rewarded)
    s.countdownWait = Wait(profile_.rewardedDuration, [this, token] { CountdownEnded(token); });
}

void SimulatedAdMediationSdk::CountdownEnded(uint64_t token) {
  if (!showing_ || showing_->stageToken != token || showing_->earned) return;
  Showing& s = *showing_;
  // Set even if no reward will be sent, because it records that the ad ran to its end;
  // OnStageClosed then does not report an early close.
  s.earned = true;
  // Two ways to end without a reward: rewards are switched off, or the draw says that the notice
  // is lost. The ad itself still closes normally in both.
  if (!reward_granted_) return;
  if (rng_.NextDouble() < reward_missing_) {
    Info("the reward notice of this rewarded ad is lost");
    return;
  }
  // With the Random order a draw picks the side. A reward due before the close is posted now,
  // while the ad is still up; otherwise it is only noted, and OnStageClosed sends it.
  bool before = reward_order_ == RewardOrder::BeforeClose ||
                (reward_order_ == RewardOrder::Random &&
                 rng_.NextDouble() < profile_.rewardBeforeCloseProbability);
  if (before) {
    PostReward(s.ad, s.unit);
  } else {
    s.rewardAfterClose = true;
  }
}

// Works from its arguments and not from showing_, which has been reset by the time a late reward
// goes out.
void SimulatedAdMediationSdk::PostReward(MediationAdInfo ad, const std::string& unit) {
  MediationReward reward{profile_.rewardLabel, profile_.rewardAmount};
  Post([this, unit, reward, ad] { rewarded_events_.rewardReceived.Invoke(unit, reward, ad); });
}

// Ends the show whose token matches and posts what the game hears about it. For a rewarded ad
// closed early, cancelling the countdown is what withholds the reward.
void SimulatedAdMediationSdk::OnStageClosed(uint64_t token, bool early) {
  if (!showing_ || showing_->stageToken != token) return;
  Showing s = std::move(*showing_);
  // Cleared before anything is posted, so a second close with the same token finds nothing to do.
  showing_.reset();
  // Cancelling a wait that has already run changes nothing, since the scheduler no longer has its
  // id.
  scheduler_->Cancel(s.openWait);
  scheduler_->Cancel(s.countdownWait);
  MediationAdFormat f = s.format;
  std::string unit = s.unit;
  MediationAdInfo ad = s.ad;
  // Listeners get the same sequence of displayed, revenue and hidden however early the close
  // comes, and the pause and un-pause stay paired.
  if (!s.opened) {
    // Closed before it had been announced as displayed: announce it first.
    Post([] { Engine::Current().SetApplicationPaused(true); });
    Post([this, f, unit, ad] { EventsOf(f).displayed.Invoke(unit, ad); });
    Post([this, f, unit, ad] { EventsOf(f).revenuePaid.Invoke(unit, ad); });
  }
  if (early && f == MediationAdFormat::Rewarded && !s.earned)
    Info("rewarded ad closed before the end: no reward");
  Post([] { Engine::Current().SetApplicationPaused(false); });
  Post([this, f, unit, ad] { EventsOf(f).hidden.Invoke(unit, ad); });
  // This reward comes lateRewardDelay seconds after the close, so a hidden event without a reward
  // does not yet mean that there will be none.
  if (s.rewardAfterClose)
    Wait(profile_.lateRewardDelay, [this, ad, unit] { PostReward(ad, unit); });
}

// A click leaves showing_ as it is: the ad stays up until the stage closes it, and several clicks
// give several events.
void SimulatedAdMediationSdk::OnStageClicked(uint64_t token) {
  if (!showing_ || showing_->stageToken != token) return;
  MediationAdFormat f = showing_->format;
  std::string unit = showing_->unit;
  MediationAdInfo ad = showing_->ad;
  Post([this, f, unit, ad] { EventsOf(f).clicked.Invoke(unit, ad); });
}

// ------------------------------------------------------------------ banner and MREC views

SimulatedAdMediationSdk::ViewUnit* SimulatedAdMediationSdk::FindView(MediationAdFormat f,
                                                                     const std::string& unit,
                                                                     const char* method) {
  auto it = views_.find(unit);
  // A unit of the other view format counts as missing, so HideMRec on a banner unit warns and does
  // nothing. The returned pointer leads into views_ and must not be used once the entry is erased.
  if (it == views_.end() || it->second.format != f) {
    Log::Warning(kTag + std::string(method) + ": no " + Label(f) +
                 " has been created for ad unit " + MaskAdUnitId(unit));
    return nullptr;
  }
  return &it->second;
}

// The silent lookup, for queued work and getters, where a missing view is an ordinary case. It
// does not compare formats; the layout getters do that themselves.
const SimulatedAdMediationSdk::ViewUnit* SimulatedAdMediationSdk::FindView(
    const std::string& unit) const {
  auto it = views_.find(unit);
  return it == views_.end() ? nullptr : &it->second;
}

// The common path of the four create calls. Either the named position or the x and y pair counts,
// and atPosition says which; Layout ignores the other.
void SimulatedAdMediationSdk::CreateView(MediationAdFormat f, const std::string& unit,
                                         bool atPosition, AdViewPosition pos, float x, float y,
                                         const char* method) {
  calls_.Record(method, unit,
                atPosition ? "position " + std::to_string(static_cast<int>(pos))
                           : "at " + std::to_string(x) + "," + std::to_string(y));
  if (!OnMainThread(method)) return;
  if (!BindUnit(f, unit)) {
    MediationError err = MakeError(MediationErrorCode::InvalidAdUnitId);
    Wait(Uniform(0.05, 0.2), [this, f, unit, err] {
      Post([this, f, unit, err] { ViewEventsOf(f).loadFailed.Invoke(unit, err); });
    });
    return;
  }
  auto existing = views_.find(unit);
  if (existing != views_.end()) {
    // Creating a unit again only moves the view. Its ad, visibility and extra parameters stay, and
    // no new load begins.
    Log::Warning(kTag + Label(f) + " for ad unit " + MaskAdUnitId(unit) +
                 " already exists; it is moved");
    existing->second.atPosition = atPosition;
    existing->second.position = pos;
    existing->second.x = x;
    existing->second.y = y;
    return;
  }
  ViewUnit v;
  v.format = f;
  v.atPosition = atPosition;
  v.position = pos;
  v.x = x;
  v.y = y;
  // Starting widths in density-independent units. SetBannerWidth can change a banner's later,
  // while an MREC keeps its 300.
  v.width = f == MediationAdFormat::MRec ? 300.0f : 320.0f;
  views_[unit] = v;
  if (profile_.viewLoadOnCreate) RequestViewLoad(f, unit, method);
}

// Used by the load calls and by CreateView, which both have the call recorded and the thread
// checked beforehand; `method` serves only the warning.
void SimulatedAdMediationSdk::RequestViewLoad(MediationAdFormat f, const std::string& unit,
                                              const char* method) {
  if (!FindView(f, unit, method)) return;
  if (init_ != InitState::Done) {
    // The view is looked up again when start-up ends because it may have been destroyed in the
    // meantime. That case is silent, without the warning of the other FindView.
    after_init_.push_back([this, unit] {
      if (FindView(unit)) StartViewLoad(unit);
    });
    return;
  }
  StartViewLoad(unit);
}

void SimulatedAdMediationSdk::StartViewLoad(const std::string& unit) {
  auto it = views_.find(unit);
  if (it == views_.end()) return;
  ViewUnit& v = it->second;
  if (v.state == LoadState::Loading) {
    RefuseInFlight(v.format, unit);
    return;
  }
  // Only the state changes here. An ad from an earlier load stays in place with hasAd set, so the
  // view keeps its height and content during a refresh.
  v.state = LoadState::Loading;
  uint64_t gen = ++v.generation;
  LoadPlan plan = PlanLoad(v.format);
  Wait(plan.latency, [this, unit, gen, plan] { FinishViewLoad(unit, gen, plan); });
}

// Applies a finished load to the view. If the unit has no view any more, the answer is dropped
// without an event.
void SimulatedAdMediationSdk::FinishViewLoad(const std::string& unit, uint64_t gen,
                                             const LoadPlan& plan) {
  auto it = views_.find(unit);
  if (it == views_.end() || it->second.generation != gen || it->second.state != LoadState::Loading)
    return;
  ViewUnit& v = it->second;
  MediationAdFormat f = v.format;
  if (plan.fill) {
    v.state = LoadState::Ready;
    v.hasAd = true;
    // A filled load brings a new ad, which has its own impression. If the view is hidden when it
    // arrives, the impression stays open until ShowView counts it.
    v.impressionCounted = false;
    v.ad = MakeAdInfo(f, unit);
    MediationAdInfo ad = v.ad;
    ad.placement = v.placement;
    Post([this, f, unit, ad] { ViewEventsOf(f).loaded.Invoke(unit, ad); });
    if (v.visible) CountImpression(unit, v);
  } else {
    // A failed refresh keeps the ad that was there.
    v.state = v.hasAd ? LoadState::Ready : LoadState::Idle;
    MediationError err = plan.error;
    Post([this, f, unit, err] { ViewEventsOf(f).loadFailed.Invoke(unit, err); });
  }
  // Also reached after a failure, so a visible view with automatic refresh tries again after the
  // normal interval.
  ScheduleRefresh(unit, v);
}

// Called when an ad and visibility first come together, from FinishViewLoad or ShowView. The
// placement is read at this moment, so one set after the load but before the show is the one
// reported with the revenue.
void SimulatedAdMediationSdk::CountImpression(const std::string& unit, ViewUnit& v) {
  v.impressionCounted = true;
  MediationAdFormat f = v.format;
  MediationAdInfo ad = v.ad;
  ad.placement = v.placement;
  Post([this, f, unit, ad] { ViewEventsOf(f).revenuePaid.Invoke(unit, ad); });
}

// Keeps at most one timer per view: a refreshWait other than 0 means one is running. An interval
// of 0 or less switches refreshing off for MRECs as well as banners.
void SimulatedAdMediationSdk::ScheduleRefresh(const std::string& unit, ViewUnit& v) {
  if (!v.visible || !v.autoRefresh || v.refreshWait != 0 || profile_.bannerRefreshSeconds <= 0)
    return;
  v.refreshWait = Wait(profile_.bannerRefreshSeconds, [this, unit] {
    auto it = views_.find(unit);
    if (it == views_.end()) return;
    ViewUnit& view = it->second;
    // Reset first because this timer has run. If the old id stayed, ScheduleRefresh would take it
    // for a running timer and set no further one.
    view.refreshWait = 0;
    // The conditions are tested again as they may have changed during the wait. Skipping a view
    // that is loading loses nothing, since FinishViewLoad sets the next timer.
    if (view.visible && view.autoRefresh && view.state != LoadState::Loading &&
        init_ == InitState::Done)
      StartViewLoad(unit);
  });
}

// Shows the view and settles what that makes due: an ad that came while hidden gets its
// impression, and an empty idle view starts a load. A view that is loading needs neither, as
// FinishViewLoad will find it visible.
void SimulatedAdMediationSdk::ShowView(MediationAdFormat f, const std::string& unit,
                                       const char* method) {
  calls_.Record(method, unit);
  if (!OnMainThread(method)) return;
  ViewUnit* v = FindView(f, unit, method);
  if (!v) return;
  v->visible = true;
  if (v->hasAd && !v->impressionCounted) {
    CountImpression(unit, *v);
  } else if (!v->hasAd && v->state == LoadState::Idle) {
    if (init_ == InitState::Done) {
      StartViewLoad(unit);
    } else {
      // The state is tested again because a load queued earlier for the same view may have started
      // first; a second start would only give the in-flight warning.
      after_init_.push_back([this, unit] {
        const ViewUnit* view = FindView(unit);
        if (view && view->state == LoadState::Idle && !view->hasAd) StartViewLoad(unit);
      });
    }
  }
  ScheduleRefresh(unit, *v);
}

void SimulatedAdMediationSdk::HideView(MediationAdFormat f, const std::string& unit,
                                       const char* method) {
  calls_.Record(method, unit);
  if (!OnMainThread(method)) return;
  ViewUnit* v = FindView(f, unit, method);
  if (!v) return;
  // A load under way is not stopped. Its ad is kept with the impression uncounted until the view
  // is shown again.
  v->visible = false;
  scheduler_->Cancel(v->refreshWait);
  v->refreshWait = 0;
}

void SimulatedAdMediationSdk::DestroyView(MediationAdFormat f, const std::string& unit,
                                          const char* method) {
  calls_.Record(method, unit);
  if (!OnMainThread(method)) return;
  ViewUnit* v = FindView(f, unit, method);
  if (!v) return;
  scheduler_->Cancel(v->refreshWait);
  // Posts no event. The timer is cancelled above, and a load answer that finds no view for the
  // unit is dropped by FinishViewLoad.
  views_.erase(unit);
}

void SimulatedAdMediationSdk::SetViewAutoRefresh(MediationAdFormat f, const std::string& unit,
                                                 bool on, const char* method) {
  calls_.Record(method, unit);
  if (!OnMainThread(method)) return;
  ViewUnit* v = FindView(f, unit, method);
  if (!v) return;
  v->autoRefresh = on;
  if (!on) {
    scheduler_->Cancel(v->refreshWait);
    v->refreshWait = 0;
  } else {
    // Has no effect on a hidden view or one whose timer is running, so switching on twice does not
    // double the refreshes. For a hidden view ShowView sets the timer later.
    ScheduleRefresh(unit, *v);
  }
}

// Computes the view's rectangle in density-independent units from the top-left corner. Nothing is
// cached, so changes of width, screen or parameters show in the next call.
Rect SimulatedAdMediationSdk::Layout(const ViewUnit& v) const {
  float w = v.width;
  float h = 250.0f;
  if (v.format == MediationAdFormat::Banner) {
    auto adaptive = v.extras.find("adaptive_banner");
    // An adaptive banner's height follows its width within 50 to 90: 320 gives 50, 500 gives
    // 78.125, rounded to 78, and 728 gives 114, cut to 90.
    h = (adaptive != v.extras.end() && adaptive->second == "true")
            ? std::clamp(std::round(w / 6.4f), 50.0f, 90.0f)
            : 50.0f;
  }
  float x = v.x, y = v.y;
  if (v.atPosition) {
    // Pixels become density-independent units: 1080 pixels at density 3 are 360 units.
    float W = static_cast<float>(screen_width_px_) / density_;
    float H = static_cast<float>(screen_height_px_) / density_;
    // Columns left / centre / right, rows top / centre / bottom.
    int col = 1, row = 1;
    switch (v.position) {
      case AdViewPosition::TopLeft:
        col = 0;
        row = 0;
        break;
      case AdViewPosition::TopCenter:
        col = 1;
        row = 0;
        break;
      case AdViewPosition::TopRight:
        col = 2;
        row = 0;
        break;
      case AdViewPosition::Centered:
        col = 1;
        row = 1;
        break;
      case AdViewPosition::CenterLeft:
        col = 0;
        row = 1;
        break;
      case AdViewPosition::CenterRight:
        col = 2;
        row = 1;
        break;
      case AdViewPosition::BottomLeft:
        col = 0;
        row = 2;
        break;
      case AdViewPosition::BottomCenter:
        col = 1;
        row = 2;
        break;
      case AdViewPosition::BottomRight:
        col = 2;
        row = 2;
        break;
    }
    // On a screen 360 units wide, a 320-unit banner starts at x = 0, 20 or 40 for left, centre and
    // right. A view wider than the screen gets a negative x in the centre and right columns.
    x = col == 0 ? 0.0f : col == 1 ? (W - w) * 0.5f : W - w;
    y = row == 0 ? 0.0f : row == 1 ? (H - h) * 0.5f : H - h;
  }
  // Without an ad the height is 0, but y was worked out with the full height, so an empty view at
  // the bottom already has the position its ad will take.
  return Rect(x, y, w, v.hasAd ? h : 0.0f);
}

// The zeros for x and y are not used, as the named position decides.
void SimulatedAdMediationSdk::CreateBanner(const std::string& u, AdViewPosition pos) {
  CreateView(MediationAdFormat::Banner, u, true, pos, 0, 0, "CreateBanner");
}
// TopLeft only fills the parameter; with atPosition false Layout uses x and y as given.
void SimulatedAdMediationSdk::CreateBanner(const std::string& u, float x, float y) {
  CreateView(MediationAdFormat::Banner, u, false, AdViewPosition::TopLeft, x, y, "CreateBanner");
}
void SimulatedAdMediationSdk::SetBannerWidth(const std::string& u, float width) {
  calls_.Record("SetBannerWidth", u, std::to_string(width));
  if (!OnMainThread("SetBannerWidth")) return;
  // A negative width becomes 0. The new width changes the layout only and does not start a load.
  if (ViewUnit* v = FindView(MediationAdFormat::Banner, u, "SetBannerWidth"))
    v->width = std::max(0.0f, width);
}
void SimulatedAdMediationSdk::SetBannerPlacement(const std::string& u,
                                                 const std::string& placement) {
  calls_.Record("SetBannerPlacement", u, placement);
  if (!OnMainThread("SetBannerPlacement")) return;
  // Applies to events posted from now on; those already in the queue hold their own copy of the ad
  // info.
  if (ViewUnit* v = FindView(MediationAdFormat::Banner, u, "SetBannerPlacement"))
    v->placement = placement;
}
void SimulatedAdMediationSdk::SetBannerExtraParameter(const std::string& u, const std::string& key,
                                                      const std::string& value) {
  calls_.Record("SetBannerExtraParameter", u, key + "=" + value);
  if (!OnMainThread("SetBannerExtraParameter")) return;
  // Layout looks up "adaptive_banner" here on each call, so a change of it takes effect without a
  // reload.
  if (ViewUnit* v = FindView(MediationAdFormat::Banner, u, "SetBannerExtraParameter"))
    v->extras[key] = value;
}
void SimulatedAdMediationSdk::SetBannerBackgroundColor(const std::string& u, Color color) {
  calls_.Record("SetBannerBackgroundColor", u,
                std::to_string(color.r) + "," + std::to_string(color.g) + "," +
                    std::to_string(color.b) + "," + std::to_string(color.a));
  if (!OnMainThread("SetBannerBackgroundColor")) return;
  if (ViewUnit* v = FindView(MediationAdFormat::Banner, u, "SetBannerBackgroundColor"))
    v->background = color;
}
void SimulatedAdMediationSdk::LoadBanner(const std::string& u) {
  calls_.Record("LoadBanner", u);
  if (OnMainThread("LoadBanner")) RequestViewLoad(MediationAdFormat::Banner, u, "LoadBanner");
}
void SimulatedAdMediationSdk::ShowBanner(const std::string& u) {
  ShowView(MediationAdFormat::Banner, u, "ShowBanner");
}
void SimulatedAdMediationSdk::HideBanner(const std::string& u) {
  HideView(MediationAdFormat::Banner, u, "HideBanner");
}
void SimulatedAdMediationSdk::DestroyBanner(const std::string& u) {
  DestroyView(MediationAdFormat::Banner, u, "DestroyBanner");
}
void SimulatedAdMediationSdk::StartBannerAutoRefresh(const std::string& u) {
  SetViewAutoRefresh(MediationAdFormat::Banner, u, true, "StartBannerAutoRefresh");
}
void SimulatedAdMediationSdk::StopBannerAutoRefresh(const std::string& u) {
  SetViewAutoRefresh(MediationAdFormat::Banner, u, false, "StopBannerAutoRefresh");
}
// A unit with no view, or one that is an MREC, gives a default Rect and no warning.
Rect SimulatedAdMediationSdk::GetBannerLayout(const std::string& u) const {
  const ViewUnit* v = FindView(u);
  return v && v->format == MediationAdFormat::Banner ? Layout(*v) : Rect();
}

void SimulatedAdMediationSdk::CreateMRec(const std::string& u, AdViewPosition pos) {
  CreateView(MediationAdFormat::MRec, u, true, pos, 0, 0, "CreateMRec");
}
void SimulatedAdMediationSdk::CreateMRec(const std::string& u, float x, float y) {
  CreateView(MediationAdFormat::MRec, u, false, AdViewPosition::TopLeft, x, y, "CreateMRec");
}
void SimulatedAdMediationSdk::SetMRecPlacement(const std::string& u, const std::string& placement) {
  calls_.Record("SetMRecPlacement", u, placement);
  if (!OnMainThread("SetMRecPlacement")) return;
  if (ViewUnit* v = FindView(MediationAdFormat::MRec, u, "SetMRecPlacement"))
    v->placement = placement;
}
void SimulatedAdMediationSdk::SetMRecExtraParameter(const std::string& u, const std::string& key,
                                                    const std::string& value) {
  calls_.Record("SetMRecExtraParameter", u, key + "=" + value);
  if (!OnMainThread("SetMRecExtraParameter")) return;
  // The parameters are stored and appear in the snapshot, but "adaptive_banner" does not alter an
  // MREC's size, since Layout reads it for banners only.
  if (ViewUnit* v = FindView(MediationAdFormat::MRec, u, "SetMRecExtraParameter"))
    v->extras[key] = value;
}
void SimulatedAdMediationSdk::LoadMRec(const std::string& u) {
  calls_.Record("LoadMRec", u);
  if (OnMainThread("LoadMRec")) RequestViewLoad(MediationAdFormat::MRec, u, "LoadMRec");
}
void SimulatedAdMediationSdk::ShowMRec(const std::string& u) {
  ShowView(MediationAdFormat::MRec, u, "ShowMRec");
}
void SimulatedAdMediationSdk::HideMRec(const std::string& u) {
  HideView(MediationAdFormat::MRec, u, "HideMRec");
}
void SimulatedAdMediationSdk::DestroyMRec(const std::string& u) {
  DestroyView(MediationAdFormat::MRec, u, "DestroyMRec");
}
void SimulatedAdMediationSdk::StartMRecAutoRefresh(const std::string& u) {
  SetViewAutoRefresh(MediationAdFormat::MRec, u, true, "StartMRecAutoRefresh");
}
void SimulatedAdMediationSdk::StopMRecAutoRefresh(const std::string& u) {
  SetViewAutoRefresh(MediationAdFormat::MRec, u, false, "StopMRecAutoRefresh");
}
Rect SimulatedAdMediationSdk::GetMRecLayout(const std::string& u) const {
  const ViewUnit* v = FindView(u);
  return v && v->format == MediationAdFormat::MRec ? Layout(*v) : Rect();
}

// The snapshot is a copy that does not follow later changes. Its loaded flag means that the view
// holds an ad, so it stays true during a refresh and after a failed one.
std::optional<MediationViewSnapshot> SimulatedAdMediationSdk::View(const std::string& unit) const {
  const ViewUnit* v = FindView(unit);
  if (!v) return std::nullopt;
  MediationViewSnapshot s;
  s.format = v->format;
  s.adUnitId = unit;
  s.placement = v->placement;
  s.layout = Layout(*v);
  s.visible = v->visible;
  s.loaded = v->hasAd;
  s.autoRefresh = v->autoRefresh;
  s.background = v->background;
  s.networkName = v->hasAd ? v->ad.networkName : std::string();
  s.extraParameters = v->extras;
  return s;
}

// Goes through View for each unit, so both calls describe a view the same way; the extra lookup
// finds the entry being visited.
std::vector<MediationViewSnapshot> SimulatedAdMediationSdk::Views() const {
  std::vector<MediationViewSnapshot> out;
  for (auto& [unit, v] : views_)
    if (auto s = View(unit)) out.push_back(*s);
  return out;
}

}  // namespace cs
