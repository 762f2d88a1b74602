/*
 * Acts out the services SDK inside the process. A dependency check that finds everything available
 * opens the app name, the token and message delivery; events are checked and recorded; remote
 * values pass from a fetch to "fetched" and, on activation, to "active". The shared State sits
 * behind one mutex and is held by shared_ptr, so posted continuations can outlive the SDK object.
 * The worker runs dependency checks and fetches, their results are applied on the main thread, and
 * callbacks run with the mutex free.
 */
#include "platform/sdk/services/simulated_services_sdk.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <exception>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <stdexcept>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/sdk/config.h"
#include "platform/sdk/services/analytics_sink.h"
#include "platform/sdk/services/http_client.h"
#include "platform/sdk/services/main_thread_delivery.h"
#include "platform/sdk/services/reachability.h"
#include "platform/sdk/services/remote_document.h"

namespace cs {

const char* ToString(DependencyStatus s) {
  switch (s) {
    case DependencyStatus::Available:
      return "Available";
    case DependencyStatus::UnavailableDisabled:
      return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid:
      return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing:
      return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission:
      return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdaterequired:
      return "UnavailableUpdaterequired";
    case DependencyStatus::UnavailableUpdating:
      return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther:
      return "UnavailableOther";
  }
  return "UnavailableOther";
}

const char* ToString(LastFetchStatus s) {
  switch (s) {
    case LastFetchStatus::Success:
      return "Success";
    case LastFetchStatus::Failure:
      return "Failure";
    case LastFetchStatus::Pending:
      return "Pending";
    case LastFetchStatus::NoFetchYet:
      return "NoFetchYet";
  }
  return "NoFetchYet";
}

const char* ToString(FetchFailureReason r) {
  switch (r) {
    case FetchFailureReason::None:
      return "None";
    case FetchFailureReason::Throttled:
      return "Throttled";
    case FetchFailureReason::Error:
      return "Error";
  }
  return "None";
}

namespace {

// How much longer than its own timeout a headless run waits for work that talks to the outside
// world before calling it stuck.
constexpr double kOutsideWorldGraceSeconds = 5.0;

// The parameter is unsigned char because std::tolower is undefined for a negative char, which
// bytes outside ASCII can be.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// Turns fractional seconds into the system clock's own duration, so the result can be added to a
// DateTime and still be one. Parts finer than a clock tick are cut off.
std::chrono::system_clock::duration Seconds(double s) {
  return std::chrono::duration_cast<std::chrono::system_clock::duration>(
      std::chrono::duration<double>(s));
}

// Event times follow the engine's clock while an engine exists and the system clock otherwise.
DateTime DeviceNow() {
  return Engine::HasCurrent() ? Engine::Current().clock().Now() : std::chrono::system_clock::now();
}

// What a fetch came to, applied on the main thread when it is delivered.
struct FetchOutcome {
  // The defaults describe a plain failure, so a failing path needs to fill in just the error text;
  // throttling also replaces the reason.
  bool ok = false;
  bool fromCache = false;
  RemoteValues values;
  FetchFailureReason reason = FetchFailureReason::Error;
  DateTime throttledUntil{};
  std::string error;
};

// Runs a caller's function so that nothing it throws reaches the code delivering it: exceptions
// are logged under the name in "what". An empty function is skipped.
template <typename F, typename... A>
void CallGuarded(const char* what, const F& fn, A&&... args) {
  if (!fn) return;
  try {
    fn(std::forward<A>(args)...);
  } catch (const std::exception& e) {
    Log::Exception(std::string("services sdk: ") + what + " threw: " + e.what());
  } catch (...) {
    Log::Exception(std::string("services sdk: ") + what + " threw");
  }
}

}  // namespace

// Everything that posted work may need after the SDK object is gone. Tasks hold it by shared_ptr,
// and its fields are read and written under the mutex.
struct SimulatedServicesSdk::State {
  mutable std::mutex mutex;
  ServicesSdkSettings settings;
  // While set, this document answers fetches in place of settings.remoteSource.
  std::optional<std::string> served;

  // Set when a dependency check is delivered, not when it is asked for. It gates the app name, the
  // token and incoming messages.
  bool appReady = false;

  std::vector<AnalyticsEvent> events;
  // Distinct names accepted so far, which LogEvent holds against the limit. The transparent
  // comparator allows a search by string_view.
  std::set<std::string, std::less<>> eventNames;
  int dropped = 0;
  ConsentMap consent;
  std::optional<bool> crash;
  // Armed for one LogEvent call, which clears it before throwing.
  std::optional<std::string> throwNext;

  struct TokenListener {
    int id;
    std::function<void(const std::string&)> fn;
    // Keeps a listener from getting the token twice when SendToken runs again, for instance after
    // a second dependency check.
    bool sent = false;
  };
  std::vector<TokenListener> tokenListeners;
  std::vector<std::pair<int, std::function<void(const MessagingMessage&)>>> messageListeners;
  // One counter serves both listener lists, so an id names one listener and
  // RemoveMessagingListener needs no kind.
  int nextListenerId = 1;

  RemoteValues defaults;
  // The latest successful download. GetValue and AllValues do not look at it until ActivateAsync
  // copies it to active.
  RemoteValues fetched;
  RemoteValues active;
  bool hasFetched = false;
  // Cleared by each successful server fetch and set by activation, so ActivateAsync answers true
  // once per fetch.
  bool fetchedActivated = false;
  // Empty until a fetch succeeds; FetchAsync measures the age of the cache from it.
  std::optional<DateTime> lastSuccess;
  ConfigInfo info;
  // Start times of fetches that passed the checks, oldest first, pruned to the throttle window.
  std::deque<DateTime> networkFetches;
  int serverFetches = 0;
};

namespace {

using State = SimulatedServicesSdk::State;

// Runs when the result is delivered, just before the caller's continuation, so Info() changes on
// the main thread and not while the worker is loading.
void ApplyOutcome(State& s, const FetchOutcome& o, DateTime now) {
  std::lock_guard lock(s.mutex);
  if (o.fromCache) return;  // nothing changes when the cache answers
  if (o.ok) {
    s.fetched = o.values;
    s.hasFetched = true;
    s.fetchedActivated = false;
    // The cache's age counts from delivery, not from the moment the fetch was asked for.
    s.lastSuccess = now;
    s.info.lastFetchStatus = LastFetchStatus::Success;
    s.info.lastFetchFailureReason = FetchFailureReason::None;
    s.info.fetchTime = now;
  } else {
    // A failure leaves the fetched values, their activation flag and the last success time alone,
    // so values from an earlier fetch can still be activated.
    s.info.lastFetchStatus = LastFetchStatus::Failure;
    s.info.lastFetchFailureReason = o.reason;
    if (o.reason == FetchFailureReason::Throttled) s.info.throttledEndTime = o.throttledUntil;
  }
}

// Sends the token to the listeners that have not had it. Main thread.
void SendToken(const std::shared_ptr<State>& s) {
  std::vector<std::function<void(const std::string&)>> targets;
  std::string token;
  {
    std::lock_guard lock(s->mutex);
    // Before the app is ready no listener is marked, so those registered early are served by the
    // dependency check's own call.
    if (!s->appReady) return;
    token = s->settings.messagingToken;
    for (auto& l : s->tokenListeners)
      if (!l.sent) {
        // Marked under the lock, before the callback runs, so another SendToken in between does
        // not pick the same listener.
        l.sent = true;
        targets.push_back(l.fn);
      }
  }
  if (!targets.empty()) Log::Info("messaging: registration token received");
  for (auto& fn : targets) CallGuarded("a token listener", fn, token);
}

// Case does not matter. Text that matches no status gives nullopt, which leaves the decision to
// the caller.
std::optional<DependencyStatus> ParseDependencyStatus(const std::string& text) {
  std::string t = Lower(text);
  if (t == "available") return DependencyStatus::Available;
  if (t == "disabled") return DependencyStatus::UnavailableDisabled;
  if (t == "invalid") return DependencyStatus::UnavailableInvalid;
  if (t == "missing") return DependencyStatus::UnavailableMissing;
  if (t == "permission") return DependencyStatus::UnavailablePermission;
  if (t == "updaterequired") return DependencyStatus::UnavailableUpdaterequired;
  if (t == "updating") return DependencyStatus::UnavailableUpdating;
  if (t == "other" || t == "unavailable") return DependencyStatus::UnavailableOther;
  return std::nullopt;
}

// Reads in binary mode so the bytes arrive unchanged. If the file cannot be opened, "out" is left
// as it was.
bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

}  // namespace

ServicesSdkSettings ServicesSdkSettings::FromConfig(const Config& c) {
  ServicesSdkSettings s;
  bool test = Lower(c.GetString("services.profile", "")) == "test";
  // The test profile zeroes the waits before the keys below are read, and those keys use the
  // current values as their defaults. An explicit setting therefore still wins: the test profile
  // with a latency of 2 ends up with 2, not 0.
  if (test) {
    s.config.minimumFetchIntervalSeconds = 0;
    s.dependencyCheckSeconds = 0;
    s.fetchLatencySeconds = 0;
  }
  std::string deps = c.GetString("services.dependencies", "available");
  // Tested first because hanging is not a dependency status and ParseDependencyStatus does not
  // know the word.
  if (Lower(deps) == "hang") {
    s.dependencyCheckHangs = true;
  } else if (auto st = ParseDependencyStatus(deps)) {
    s.dependencyStatus = *st;
  } else {
    Log::Warning("services sdk: unknown dependency status '" + deps + "'; using available");
  }
  s.dependencyCheckSeconds =
      std::max(0.0, c.GetDouble("services.dependencyCheck.seconds", s.dependencyCheckSeconds));
  s.remoteSource = c.GetString("services.remoteConfig.source", "");
  s.config.minimumFetchIntervalSeconds =
      std::max(0.0, c.GetDouble("services.remoteConfig.minimumFetchIntervalSeconds",
                                s.config.minimumFetchIntervalSeconds));
  s.config.fetchTimeoutSeconds =
      c.GetDouble("services.remoteConfig.fetchTimeoutSeconds", s.config.fetchTimeoutSeconds);
  // A timeout of zero or less is replaced by 30 seconds instead of being clamped, as a fetch with
  // no time at all would fail every time.
  if (s.config.fetchTimeoutSeconds <= 0) s.config.fetchTimeoutSeconds = 30.0;
  s.fetchLatencySeconds =
      std::max(0.0, c.GetDouble("services.remoteConfig.latencySeconds", s.fetchLatencySeconds));
  // At least 1, because FetchAsync reads the front of the fetch queue once the limit is reached;
  // with a limit of 0 that queue could be empty.
  s.throttleLimit = std::max(1, c.GetInt("services.remoteConfig.throttleLimit", s.throttleLimit));
  // A window of 0 makes earlier fetches expire at once, which turns throttling off.
  s.throttleWindowSeconds = std::max(
      0.0, c.GetDouble("services.remoteConfig.throttleWindowSeconds", s.throttleWindowSeconds));
  s.messagingToken = c.GetString("services.messaging.token", s.messagingToken);
  return s;
}

SimulatedServicesSdk::SimulatedServicesSdk(ServicesSdkSettings settings,
                                           std::shared_ptr<IHttpClient> http,
                                           std::shared_ptr<const IReachability> reachability,
                                           std::shared_ptr<AnalyticsSink> sink)
    : state_(std::make_shared<State>()),
      http_(std::move(http)),
      reachability_(std::move(reachability)),
      sink_(std::move(sink)) {
  state_->settings = std::move(settings);
}

SimulatedServicesSdk::~SimulatedServicesSdk() {
  // A fetch task uses this object's HTTP client and the stop flag, so the worker is stopped before
  // those members go. The flag is raised first because a blocking request in progress holds a
  // pointer to it.
  stopping_.store(true);
  worker_.Stop();
}

// --- app ---

void SimulatedServicesSdk::CheckAndFixDependenciesAsync(
    std::function<void(DependencyStatus)> done) {
  // Taken on the caller's side and copied into the task, so the worker does not have to look up
  // the current engine itself.
  MainThreadDelivery d = MainThreadDelivery::Current();
  DependencyStatus status;
  double due;
  {
    std::lock_guard lock(state_->mutex);
    // Here "done" is dropped without being called, so a caller that must go on needs a time limit
    // of its own.
    if (state_->settings.dependencyCheckHangs) return;  // the check never comes back
    // The status is fixed when the check starts; a later SetDependencyStatus affects the next
    // check. With the clock at 10 s and a check of 1.5 s, the answer is due at 11.5 s.
    status = state_->settings.dependencyStatus;
    due = d.Seconds() + state_->settings.dependencyCheckSeconds;
  }
  auto state = state_;
  worker_.Run(
      [d, due, status, state, done = std::move(done)] {
        d.PostAt(due, [state, status, done] {
          {
            std::lock_guard lock(state->mutex);
            // Set before the continuation runs, so DefaultAppName() already answers inside it. A
            // later check that finds something unavailable sets it back to false.
            state->appReady = status == DependencyStatus::Available;
          }
          if (status != DependencyStatus::Available)
            Log::Warning(std::string("services sdk: dependencies unavailable (") +
                         ToString(status) + ")");
          CallGuarded("the dependency check continuation", done, status);
          // Comes after the continuation, so token listeners added inside it are included. Such a
          // listener also posts a SendToken of its own, which then finds it marked as sent.
          SendToken(state);
        });
      },
      due);
}

std::string SimulatedServicesSdk::DefaultAppName() const {
  std::lock_guard lock(state_->mutex);
  return state_->appReady ? "[DEFAULT]" : "";
}

// --- analytics and crash reporting ---

void SimulatedServicesSdk::SetConsent(const ConsentMap& consent) {
  std::lock_guard lock(state_->mutex);
  // Merges into the consent so far: a type missing from the argument keeps its earlier status.
  for (auto& [k, v] : consent) state_->consent[k] = v;
}

void SimulatedServicesSdk::LogEvent(std::string_view name) {
  LogEvent(name, {});
}

void SimulatedServicesSdk::LogEvent(std::string_view name,
                                    const std::vector<AnalyticsParameter>& parameters) {
  // An empty text means the event passed; the same string later takes the distinct-name refusal,
  // so both kinds share one way out.
  std::string problem = CheckAnalyticsEvent(name, parameters);
  AnalyticsEvent e;
  {
    std::lock_guard lock(state_->mutex);
    // Looked at before the verdict on the event, so even an invalid event throws. The lock guard
    // frees the mutex as the exception leaves.
    if (state_->throwNext) {
      std::string msg = std::move(*state_->throwNext);
      state_->throwNext.reset();
      throw std::runtime_error(msg);
    }
    // At the limit a name that was logged before is still accepted; just a new one is refused.
    if (problem.empty() && state_->eventNames.size() >= kMaxDistinctAnalyticsEvents &&
        state_->eventNames.find(name) == state_->eventNames.end())
      problem = "the app already logged " + std::to_string(kMaxDistinctAnalyticsEvents) +
                " distinct event names; '" + std::string(name) + "' is not accepted";
    if (!problem.empty()) {
      ++state_->dropped;
    } else {
      state_->eventNames.emplace(name);
      e.time = DeviceNow();
      e.source = "services";
      e.name = std::string(name);
      // A parameter given twice keeps its last value, in the place of its first.
      for (const auto& p : parameters) {
        // For example, a=1, b=2, a=3 is recorded as a=3, b=2.
        auto it = std::find_if(e.parameters.begin(), e.parameters.end(),
                               [&](const AnalyticsParameter& q) { return q.name == p.name; });
        if (it != e.parameters.end())
          it->value = p.value;
        else
          e.parameters.push_back(p);
      }
      state_->events.push_back(e);
    }
  }
  if (!problem.empty()) {
    Log::Warning("analytics: event dropped: " + problem);
    return;
  }
  // Written from the local copy after the mutex is released, so file output does not hold up other
  // calls. Without a sink the event stays in memory.
  if (sink_) sink_->Write(e);
}

void SimulatedServicesSdk::SetCrashCollectionEnabled(bool on) {
  std::lock_guard lock(state_->mutex);
  // The optional stays empty until the first call, so "never set" can be told from "switched off".
  state_->crash = on;
}

// --- messaging ---

int SimulatedServicesSdk::AddTokenReceivedListener(std::function<void(const std::string&)> l) {
  int id;
  bool ready;
  {
    std::lock_guard lock(state_->mutex);
    id = state_->nextListenerId++;
    state_->tokenListeners.push_back({id, std::move(l), false});
    // Read under the same lock that adds the listener, so none is missed: if the app is not ready
    // yet, the coming check finds the listener in the list; if it is, a delivery is posted below.
    ready = state_->appReady;
  }
  if (ready) {
    auto state = state_;
    // Posted so the listener is not run inside this call.
    MainThreadDelivery::Current().Post([state] { SendToken(state); });
  }
  return id;
}

int SimulatedServicesSdk::AddMessageReceivedListener(
    std::function<void(const MessagingMessage&)> l) {
  std::lock_guard lock(state_->mutex);
  int id = state_->nextListenerId++;
  state_->messageListeners.emplace_back(id, std::move(l));
  return id;
}

void SimulatedServicesSdk::RemoveMessagingListener(int id) {
  std::lock_guard lock(state_->mutex);
  // Ids are unique across both lists, so at most one of these two lines removes something, and an
  // unknown id does nothing.
  std::erase_if(state_->tokenListeners, [id](const auto& l) { return l.id == id; });
  std::erase_if(state_->messageListeners, [id](const auto& l) { return l.first == id; });
}

void SimulatedServicesSdk::DeliverMessage(MessagingMessage m) {
  auto state = state_;
  MainThreadDelivery::Current().Post([state, m = std::move(m)] {
    std::vector<std::function<void(const MessagingMessage&)>> targets;
    {
      // Readiness is judged at delivery, not when DeliverMessage was called, so a message sent
      // during the dependency check gets through if the check is delivered first.
      std::lock_guard lock(state->mutex);
      if (!state->appReady) {
        Log::Warning("messaging: a message arrived before the SDK was ready; dropped");
        return;
      }
      // Copies are called once the lock is gone, so a listener may add or remove listeners while a
      // message is being handed out.
      for (auto& [id, fn] : state->messageListeners) targets.push_back(fn);
    }
    for (auto& fn : targets) CallGuarded("a message listener", fn, m);
  });
}

// --- remote configuration ---

void SimulatedServicesSdk::SetConfigSettings(const ConfigSettings& s) {
  std::lock_guard lock(state_->mutex);
  // The same limits as in FromConfig: a negative interval becomes 0 and a timeout that is not
  // above 0 becomes 30. A fetch already under way keeps the timeout it started with.
  state_->settings.config.minimumFetchIntervalSeconds =
      std::max(0.0, s.minimumFetchIntervalSeconds);
  state_->settings.config.fetchTimeoutSeconds =
      s.fetchTimeoutSeconds > 0 ? s.fetchTimeoutSeconds : 30.0;
}

ConfigSettings SimulatedServicesSdk::configSettings() const {
  std::lock_guard lock(state_->mutex);
  return state_->settings.config;
}

void SimulatedServicesSdk::SetDefaults(const std::map<std::string, std::string>& defaults) {
  std::lock_guard lock(state_->mutex);
  // Replaces the whole set; defaults from an earlier call that are missing here are gone.
  state_->defaults = RemoteValues(defaults.begin(), defaults.end());
}

void SimulatedServicesSdk::FetchAsync(std::function<void(const TaskResult&)> done) {
  // configSettings() takes and releases the mutex before the other overload locks it again.
  FetchAsync(configSettings().minimumFetchIntervalSeconds, std::move(done));
}

// A fetch ends in one of three ways: the cache answers, a check refuses it, or the worker loads a
// document. All three go through "finish" on the main thread, which applies the outcome and then
// calls "done".
void SimulatedServicesSdk::FetchAsync(double cacheExpirationSeconds,
                                      std::function<void(const TaskResult&)> done) {
  MainThreadDelivery d = MainThreadDelivery::Current();
  // Without an engine there is no queue to answer through, so "done" is not called.
  if (!d) {
    Log::Error("remote config: fetch asked for with no engine running; ignored");
    return;
  }
  auto state = state_;
  // The outcome is applied first, so the continuation already sees the new Info() and can activate
  // the new values.
  auto finish = [state, done](const FetchOutcome& o, DateTime now) {
    ApplyOutcome(*state, o, now);
    TaskResult r;
    if (!o.ok) {
      r.status = TaskStatus::Faulted;
      r.error = o.error;
      Log::Warning("remote config: fetch failed: " + o.error);
    }
    CallGuarded("the fetch continuation", done, r);
  };
  // Used below while the mutex is held. That works because it queues the outcome: "finish" locks
  // the same mutex and would deadlock if it ran on the spot.
  auto deliverNow = [d, finish](FetchOutcome o) {
    d.Post([d, finish, o = std::move(o)] { finish(o, d.Now()); });
  };

  const DateTime now = d.Now();
  const double nowSeconds = d.Seconds();
  std::string source;
  std::optional<std::string> served;
  double latency, timeout;
  {
    std::lock_guard lock(state_->mutex);
    // An expiry of 0 or less skips the cache. With a success delivered at 100 s and an expiry of
    // 60 s, a call at 159 s is answered from the cache and one at 160 s goes on to the checks
    // below.
    if (state_->lastSuccess && cacheExpirationSeconds > 0 &&
        now - *state_->lastSuccess < Seconds(cacheExpirationSeconds)) {
      FetchOutcome cached;
      cached.ok = true;
      cached.fromCache = true;
      deliverNow(std::move(cached));
      return;
    }
    served = state_->served;
    source = state_->settings.remoteSource;
    latency = state_->settings.fetchLatencySeconds;
    timeout = state_->settings.config.fetchTimeoutSeconds;
    FetchOutcome fail;
    // The checks run in this order and the first failure wins. A missing reachability object
    // counts as a reachable network, while an unreachable one fails the fetch even when a document
    // is being served.
    if (!served && source.empty()) {
      fail.error = "no remote configuration source is set; the device is treated as offline";
    } else if (reachability_ && !reachability_->IsReachable()) {
      fail.error = "the network is not reachable";
    } else {
      // The server refuses a device that asked too often within the window.
      auto window = Seconds(state_->settings.throttleWindowSeconds);
      // With a limit of 2 and a window of 60 s, fetches at 0 s and 10 s cause one at 30 s to be
      // refused until 60 s. At 60 s the first entry drops out and a fetch may go ahead.
      while (!state_->networkFetches.empty() && now - state_->networkFetches.front() >= window)
        state_->networkFetches.pop_front();
      if (static_cast<int>(state_->networkFetches.size()) >= state_->settings.throttleLimit) {
        fail.reason = FetchFailureReason::Throttled;
        fail.throttledUntil = state_->networkFetches.front() + window;
        fail.error = "fetch throttled until " + AnalyticsSink::FormatTime(fail.throttledUntil);
      }
    }
    // A filled error text marks the refusal. Refused fetches are not added to networkFetches, so
    // asking again while throttled does not prolong the throttling.
    if (!fail.error.empty()) {
      deliverNow(std::move(fail));
      return;
    }
    // Counted when it is sent, so a fetch that later fails uses up the allowance as well.
    state_->networkFetches.push_back(now);
    state_->info.lastFetchStatus = LastFetchStatus::Pending;
  }

  // The answer is due once the latency has passed. A real server is the outside world: a
  // headless run waits for its answer or the fetch timeout, whichever comes first.
  const double due = nowSeconds + std::min(latency, timeout);
  // A served document is local even if the source is a web address, so it gets no extra waiting
  // time. For a web source with a 30 s timeout the limit is 35 s.
  const bool remote = !served && (Lower(source.substr(0, 7)) == "http://" ||
                                  Lower(source.substr(0, 8)) == "https://");
  const double waitLimit = remote ? timeout + kOutsideWorldGraceSeconds : 0.0;
  // The source, document and timings are copied in, so later changes to the settings do not reach
  // a fetch that is under way.
  worker_.Run(
      [this, state, d, finish, due, source, served, latency, timeout] {
        FetchOutcome o;
        {
          std::lock_guard lock(state->mutex);
          // Counts the attempts that reach the worker, including those that time out or fail;
          // cache answers and refusals are left out.
          ++state->serverFetches;
        }
        std::string text, error;
        bool loaded = false;
        // The timeout is acted out without loading anything. With a latency of 40 s and a timeout
        // of 30 s, the failure is delivered at 30 s, the smaller of the two.
        if (latency >= timeout) {
          error = "the fetch timed out after " + ToText(timeout) + " s";
        } else if (served) {
          text = *served;
          loaded = true;
        } else if (Lower(source.substr(0, 7)) == "http://" ||
                   Lower(source.substr(0, 8)) == "https://") {
          if (!http_) {
            error = "no HTTP client to reach the remote configuration server";
          } else {
            // Blocks the worker, not the main thread. It gets the stop flag so that the destructor
            // can signal a request in progress.
            HttpResponse r = http_->GetBlocking(source, timeout, &stopping_);
            if (r.success) {
              text = std::move(r.body);
              loaded = true;
            } else {
              error = "the server could not be reached: " + r.error;
            }
          }
        } else {
          std::string path = source.rfind("file://", 0) == 0 ? source.substr(7) : source;
          loaded = ReadFile(path, text);
          if (!loaded) error = "cannot read the remote configuration file " + path;
        }
        if (loaded) {
          std::string why;
          // A document that does not parse makes the whole fetch fail, so values from an earlier
          // fetch are kept.
          if (auto values = ParseRemoteDocument(text, &why)) {
            o.ok = true;
            o.values = std::move(*values);
          } else {
            error = "the remote document was refused: " + why;
          }
        }
        o.error = std::move(error);
        // The result waits for its due time even if loading was quicker. The time given to
        // "finish" is read at delivery.
        d.PostAt(due, [d, finish, o = std::move(o)] { finish(o, d.Now()); });
      },
      due, waitLimit);
}

void SimulatedServicesSdk::ActivateAsync(std::function<void(bool)> done) {
  auto state = state_;
  // What there is to activate is decided at delivery, so a fetch result delivered between this
  // call and then is included.
  MainThreadDelivery::Current().Post([state, done = std::move(done)] {
    bool activated = false;
    {
      std::lock_guard lock(state->mutex);
      // False when nothing has been fetched or the latest values are already active. Activation
      // replaces the whole active set, so a key missing from the new document falls back to its
      // default.
      if (state->hasFetched && !state->fetchedActivated) {
        state->active = state->fetched;
        state->fetchedActivated = true;
        activated = true;
      }
    }
    CallGuarded("the activation continuation", done, activated);
  });
}

ConfigInfo SimulatedServicesSdk::Info() const {
  std::lock_guard lock(state_->mutex);
  return state_->info;
}

std::map<std::string, ConfigValue> SimulatedServicesSdk::AllValues() const {
  std::lock_guard lock(state_->mutex);
  std::map<std::string, ConfigValue> out;
  // Defaults go in first so that an active remote value with the same key overwrites them.
  for (auto& [k, v] : state_->defaults) out[k] = ConfigValue(k, v, ValueSource::DefaultValue);
  for (auto& [k, v] : state_->active) out[k] = ConfigValue(k, v, ValueSource::RemoteValue);
  return out;
}

ConfigValue SimulatedServicesSdk::GetValue(std::string_view key) const {
  std::lock_guard lock(state_->mutex);
  // Active values come before defaults, the same precedence AllValues gives by overwriting.
  if (auto it = state_->active.find(key); it != state_->active.end())
    return ConfigValue(it->first, it->second, ValueSource::RemoteValue);
  if (auto it = state_->defaults.find(key); it != state_->defaults.end())
    return ConfigValue(it->first, it->second, ValueSource::DefaultValue);
  // An unknown key is not an error: it gives an empty value marked StaticValue. AllValues does not
  // list such keys.
  return ConfigValue(std::string(key), "", ValueSource::StaticValue);
}

// --- controls ---

void SimulatedServicesSdk::ServeRemoteDocument(std::string json) {
  std::lock_guard lock(state_->mutex);
  // Taken up by the next fetch that gets past the cache; a fetch already running holds its own
  // copy of what was served before.
  state_->served = std::move(json);
}

void SimulatedServicesSdk::StopServingRemoteDocument() {
  std::lock_guard lock(state_->mutex);
  // Later fetches go back to settings.remoteSource.
  state_->served.reset();
}

void SimulatedServicesSdk::SetRemoteSource(std::string source) {
  std::lock_guard lock(state_->mutex);
  state_->settings.remoteSource = std::move(source);
}

void SimulatedServicesSdk::SetDependencyStatus(DependencyStatus s) {
  std::lock_guard lock(state_->mutex);
  state_->settings.dependencyStatus = s;
  // Choosing a status also ends a simulated hang, since otherwise the next check would return
  // before looking at the status.
  state_->settings.dependencyCheckHangs = false;
}

void SimulatedServicesSdk::SetDependencyCheckHangs(bool hangs) {
  std::lock_guard lock(state_->mutex);
  // Applies to checks started from now on; one already started still delivers its answer.
  state_->settings.dependencyCheckHangs = hangs;
}

void SimulatedServicesSdk::SetFetchLatency(double seconds) {
  std::lock_guard lock(state_->mutex);
  // A negative latency is stored as 0. A latency at or above the fetch timeout makes fetches fail
  // as timed out.
  state_->settings.fetchLatencySeconds = std::max(0.0, seconds);
}

void SimulatedServicesSdk::ThrowOnNextLogEvent(std::string message) {
  std::lock_guard lock(state_->mutex);
  // A second call before the next LogEvent replaces the message instead of queueing another throw.
  state_->throwNext = std::move(message);
}

std::vector<AnalyticsEvent> SimulatedServicesSdk::loggedEvents() const {
  std::lock_guard lock(state_->mutex);
  return state_->events;
}

int SimulatedServicesSdk::droppedEvents() const {
  std::lock_guard lock(state_->mutex);
  return state_->dropped;
}

ConsentMap SimulatedServicesSdk::consent() const {
  std::lock_guard lock(state_->mutex);
  return state_->consent;
}

std::optional<bool> SimulatedServicesSdk::crashCollectionEnabled() const {
  std::lock_guard lock(state_->mutex);
  return state_->crash;
}

int SimulatedServicesSdk::serverFetches() const {
  std::lock_guard lock(state_->mutex);
  return state_->serverFetches;
}

void SimulatedServicesSdk::WaitIdle() {
  // Waits on the worker alone; what its tasks have posted still has to be delivered on the main
  // thread.
  worker_.WaitIdle();
}

}  // namespace cs
