/*
 * Starts the services SDK, brings in the remote configuration through a chain of callbacks, and
 * passes analytics events on. Start hooks the fetch to OnFirebaseInitialized and begins the
 * dependency check; OnDependencies raises that event, FetchFireBase asks for the values, and
 * OnFetchFinished activates them and tells the listeners. The callbacks hold the manager through a
 * Ref and ask it again before use, because the manager may go while a request is running. Event
 * methods depend on sendAnalytics, which OnDependencies sets, while the static FetchValue
 * overloads need no manager.
 */
#include "services/qx_analysis_manager.h"

#include <charconv>
#include <cmath>
#include <exception>
#include <limits>
#include <utility>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/prefs_store.h"
#include "platform/sdk/ads/ad_sdk_call_log.h"
#include "platform/sdk/services/analytics_sink.h"
#include "platform/sdk/services/service_sdks.h"
#include "services/device_settings.h"
#include "services/json_helper.h"

namespace cs {

namespace {

IServicesSdk& Services() {
  return ServiceSdks::Services();
}

std::string Green(std::string_view text) {
  return Log::Colorize(text, "Green", true);
}

std::string Red(std::string_view text) {
  return Log::Colorize(text, "Red", true);
}

void ServicesLine(const std::string& text) {
  Log::Info("=================> " + text + " =================>");
}

// A double as the shortest text that reads back the same ("45.9", "60").
std::string DoubleText(double d) {
  // The shortest form of a double needs at most 24 characters, so the buffer is ample. to_chars
  // writes no closing zero, which is why the text is built from the range between buf and end.
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
  return ec == std::errc() ? std::string(buf, end) : std::to_string(d);
}

std::string FoundLine(const std::string& name, const std::string& value) {
  return "Remote Config key '" + name + "' found its value'" + value + "'.";
}

// The remote value of `name`, or nothing (with the "not found" line) when it is absent.
std::optional<ConfigValue> RemoteValue(const std::string& name) {
  // Nothing is kept here between calls: each read asks the SDK for its values again. The entry is
  // returned by value because the map ends with this function.
  std::map<std::string, ConfigValue> all = Services().AllValues();
  auto it = all.find(name);
  if (it == all.end()) {
    Log::Info("Remote Config key '" + name + "' not found.");
    return std::nullopt;
  }
  return it->second;
}

// Rethrows to get at the message, so that a catch (...) block can log one. p must not be null, so
// callers take it from std::current_exception() inside a handler.
std::string ExceptionText(const std::exception_ptr& p) {
  try {
    std::rethrow_exception(p);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown exception";
  }
}

}  // namespace

QXAnalysisManager* QXAnalysisManager::instance() {
  if (!Instance)
    Log::Info(
        "QXAnalysisManager instance is null. Make sure the instance is initialized before "
        "accessing it.");
  return Instance.get();
}

// ------------------------------------------------------------------ lifecycle

void QXAnalysisManager::Awake() {
  // The first manager to wake keeps Instance. A later one marks itself before asking for its
  // destruction, so that Start does nothing should it still run and the services are not started
  // twice.
  if (Instance && Instance.get() != this) {
    duplicate_ = true;
    Destroy(gameObject());
    return;
  }
  Instance = this;
}

void QXAnalysisManager::Start() {
  if (duplicate_) return;
  OnStarted.Invoke();
  // Must come before StartServices: when that fails at once, it raises OnFirebaseInitialized from
  // its own catch block, and a listener added afterwards would miss it and never fetch.
  OnFirebaseInitialized.AddListener([this] { FetchFireBase(); });
  StartServices();
  SetupPluginRemoteData();
}

void QXAnalysisManager::OnDestroy() {
  // Listener ids mean something only to the SDK object that gave them out, so they are removed
  // only while Services() still returns that object. The stored pointer is compared and never
  // followed. It is null when no listener was added, as in a duplicate, and the removal is then
  // skipped.
  if (messagingSdk_ && messagingSdk_ == &Services())
    for (int id : messagingListeners_) Services().RemoveMessagingListener(id);
  messagingListeners_.clear();
  messagingSdk_ = nullptr;
}

// ------------------------------------------------------------------ services start-up

void QXAnalysisManager::StartServices() {
  try {
    Services().SetConsent({{ConsentType::AdUserData, ConsentStatus::Granted},
                           {ConsentType::AnalyticsStorage, ConsentStatus::Granted},
                           {ConsentType::AdPersonalization, ConsentStatus::Granted},
                           {ConsentType::AdStorage, ConsentStatus::Granted}});
    Log::Info("Checking Dependencies");
    Ref<QXAnalysisManager> self(this);
    // The answer may come after the manager has gone; get() then gives nothing, the answer is
    // dropped and no fetch follows.
    Services().CheckAndFixDependenciesAsync([self](DependencyStatus status) {
      if (QXAnalysisManager* m = self.get()) m->OnDependencies(status);
    });
  } catch (...) {
    // The start-up failed before its wait; the fetch is still attempted.
    OnFirebaseInitialized.Invoke();
  }
}

void QXAnalysisManager::OnDependencies(DependencyStatus status) {
  // The catch below is empty so that OnFirebaseInitialized is raised whatever happens during this
  // set-up. An exception that got out here would leave the remote values unfetched.
  try {
    Services().SetCrashCollectionEnabled(true);
    if (status == DependencyStatus::Available) {
      (void)Services().DefaultAppName();
      // Opens the event methods. It is set before the messaging listeners are added, so events
      // still go out if adding one of them throws.
      sendAnalytics = true;
      messagingSdk_ = &Services();
      // Each id is stored as soon as it is given, so if the second registration throws, OnDestroy
      // can still remove the first listener.
      messagingListeners_.push_back(Services().AddTokenReceivedListener(
          [](const std::string&) { Log::Info("Received Registration Token"); }));
      messagingListeners_.push_back(
          Services().AddMessageReceivedListener([](const MessagingMessage& m) {
            Log::Info("Received a new message");
            if (m.notification) {
              Log::Info("Title: " + m.notification->title);
              Log::Info("Body: " + m.notification->body);
            }
            if (!m.data.empty()) {
              Log::Info("Message data:");
              for (const auto& [key, value] : m.data) Log::Info(key + ": " + value);
            }
          }));
      ServicesLine("Firebase Initialized Successfully");
    } else {
      ServicesLine("Firebase Initialization Failed");
    }
  } catch (...) {
  }
  OnFirebaseInitialized.Invoke();
}

// ------------------------------------------------------------------ remote configuration

void QXAnalysisManager::FetchFireBase() {
  Log::Info("FetchFireBase Start");
  try {
    Ref<QXAnalysisManager> self(this);
    Services().FetchAsync(0.0, [self](const TaskResult& r) {
      if (QXAnalysisManager* m = self.get()) m->OnFetchFinished(r);
    });
  } catch (...) {
    Log::Info(ExceptionText(std::current_exception()));
  }
}

void QXAnalysisManager::OnFetchFinished(const TaskResult& result) {
  try {
    // The task result only chooses the log line. What happens next depends on the fetch status the
    // SDK reports below.
    if (result.IsCanceled()) {
      Log::Info("Fetch canceled.");
    } else if (result.IsFaulted()) {
      Log::Info("Fetch encountered an error.");
    } else if (result.IsCompleted()) {
      Log::Info("Fetch completed successfully!");
    }
    ConfigInfo info = Services().Info();
    switch (info.lastFetchStatus) {
      case LastFetchStatus::Success: {
        Ref<QXAnalysisManager> self(this);
        DateTime fetchTime = info.fetchTime;
        // The callback ignores its bool argument, so the listeners are told whichever value it
        // carries. fetchTime is copied into the callback because info is gone by the time it runs.
        Services().ActivateAsync([self, fetchTime](bool) {
          try {
            Log::Info("Remote data loaded and ready (last fetch time " +
                      AnalyticsSink::FormatTime(fetchTime) + ").");
            if (QXAnalysisManager* m = self.get()) m->OnRemoteDataFetched();
            // The remote values apply even when the manager has gone meanwhile.
            RemoteValuesActivated.Invoke();
            // The manager is asked for again, since a listener of RemoteValuesActivated may have
            // removed it. If such a listener throws, this event is skipped and the error is
            // logged.
            if (QXAnalysisManager* m = self.get()) m->OnRemoteConfigInitialized.Invoke();
          } catch (...) {
            Log::Info(ExceptionText(std::current_exception()));
          }
        });
        break;
      }
      // Nothing is activated, so RemoteValuesActivated stays silent. OnRemoteConfigInitialized is
      // still raised, so whoever waits for it can go on with the values at hand.
      case LastFetchStatus::Failure:
        Log::Info(Red("Firebase Local Json Activated"));
        OnRemoteConfigInitialized.Invoke();
        if (info.lastFetchFailureReason == FetchFailureReason::Throttled) {
          Log::Info("Fetch throttled until " + AnalyticsSink::FormatTime(info.throttledEndTime));
        } else if (info.lastFetchFailureReason == FetchFailureReason::Error) {
          Log::Info("Fetch failed for unknown reason");
        }
        break;
      // With a fetch pending, or none made yet, neither event is raised from here.
      case LastFetchStatus::Pending:
        Log::Info("Latest Fetch call still pending.");
        break;
      case LastFetchStatus::NoFetchYet:
        break;
    }
  } catch (...) {
    Log::Info(ExceptionText(std::current_exception()));
  }
}

void QXAnalysisManager::OnRemoteDataFetched() {
  try {
    Log::Info(Green("Custom Firebase Fetched"));
  } catch (...) {
    std::string why = ExceptionText(std::current_exception());
    Log::Info(why);
    Log::Info(Red("Firebase Local Json Activated Reason:" + why));
  }
}

void QXAnalysisManager::SetupPluginRemoteData() {
  // Both tables are needed: with only one of them present, neither remote entry is made and both
  // pointers stay null.
  if (!defaultDeviceSettings || !defaultLowEndDevices) return;

  remote_adsSettings = std::make_shared<FirebaseRemoteData>();
  remote_adsSettings->type = FirebaseRemoteData::DataType::JSON;
  remote_adsSettings->name = "Device_Settings";
  remote_adsSettings->DefaultValue_Json = ToJson(*defaultDeviceSettings);
  remote_adsSettings->onFetched.RemoveAllListeners();
  remote_adsSettings->onFetched.AddListener(
      [this](const FirebaseRemoteData& d) { OnFetchAdsSettings(d); });
  // An empty text is taken as a failed conversion. It is only logged, and the entry stays in place
  // with its empty default.
  if (remote_adsSettings->DefaultValue_Json.empty()) {
    Log::Error("Json Devices Formatting Failed");
  } else {
    Log::Info("Defaul Device Json Settings " + remote_adsSettings->DefaultValue_Json);
  }

  remote_LowEndDevices = std::make_shared<FirebaseRemoteData>();
  remote_LowEndDevices->name = "LowEndDevices";
  remote_LowEndDevices->type = FirebaseRemoteData::DataType::JSON;
  remote_LowEndDevices->DefaultValue_Json = ToJson(*defaultLowEndDevices);
  remote_LowEndDevices->onFetched.AddListener(
      [this](const FirebaseRemoteData& d) { OnFetchLowEndDevicesSettings(d); });
  if (remote_LowEndDevices->DefaultValue_Json.empty()) {
    Log::Error("Json Low End Formatting Failed");
  } else {
    Log::Info("Defaul Low End Json Settings " + remote_LowEndDevices->DefaultValue_Json);
  }
}

void QXAnalysisManager::OnFetchAdsSettings(const FirebaseRemoteData& data) {
  Log::Info(Green("Android Ads Settings Fetched Sucessfully Data: " + data.DefaultValue_Json));
  // Listeners get the JSON text as it stands and must parse it themselves.
  OnDeviceSettingsFetched.Invoke(data.DefaultValue_Json);
}

void QXAnalysisManager::OnFetchLowEndDevicesSettings(const FirebaseRemoteData& data) {
  // This document is only logged; unlike the device settings, it is not passed on through an
  // event.
  Log::Info(
      Green("Low End Devices Ads Settings Fetched Sucessfully Data: " + data.DefaultValue_Json));
}

// ------------------------------------------------------------------ events

void QXAnalysisManager::CustomEvent(const std::string& eventName) {
  if (!sendAnalytics) return;
  // Logged before sending, so the line shows the attempt even when LogEvent throws. The error is
  // caught below and does not reach the game code that reported the event.
  Log::Info("QX_Firebase_" + eventName);
  try {
    Services().LogEvent(eventName);
  } catch (...) {
    Log::Error("analytics event " + eventName +
               " failed: " + ExceptionText(std::current_exception()));
  }
}

void QXAnalysisManager::AdAnalysis(const std::string& adType) {
  // A kind of ad that is not reported has no name.
  if (!sendAnalytics || adType.empty()) return;
  // Only ENGINE sends ad-show events. The remaining kinds, including the default FIREBASE, fall to
  // the empty default branch and send nothing.
  switch (analyticsType) {
    case AnalyticsType::NONE:
      Log::Info("No analytics sent");
      break;
    case AnalyticsType::ENGINE:
      try {
        // The version text is the parameter's name and the ad type its value: with the initial
        // version, a banner is sent as "1.0" = "ad_banner".
        ServiceSdks::EngineAnalytics().CustomEvent("Ads_Analysis",
                                                   {{applicationVersion, AnalyticsValue(adType)}});
      } catch (...) {
        Log::Error("engine analytics event failed: " + ExceptionText(std::current_exception()));
      }
      break;
    default:
      break;
  }
}

void QXAnalysisManager::PaidAdAnalytics(const std::string&, const MediationAdInfo& adInfo) {
  if (!sendAnalytics) return;
  // Only FIREBASE sends revenue, the reverse of AdAnalysis, so no single analyticsType reports
  // both kinds of event.
  switch (analyticsType) {
    case AnalyticsType::NONE:
      Log::Info("No analytics sent");
      break;
    case AnalyticsType::FIREBASE: {
      std::vector<AnalyticsParameter> parameters = {
          {"ad_platform", "AppLovin"},
          {"ad_source", adInfo.networkName},
          {"ad_unit_name", adInfo.adUnitIdentifier},
          {"ad_format", adInfo.adFormat},
          {"value", adInfo.revenue},
          {"currency", "USD"},
      };
      try {
        // The event carries the full ad unit name; masking applies only to the log text built
        // afterwards. That text is logged even when sending fails.
        Services().LogEvent("ad_impression", parameters);
      } catch (...) {
        Log::Error("analytics event ad_impression failed: " +
                   ExceptionText(std::current_exception()));
      }
      // The ad unit is build configuration: the log only shows its masked form.
      std::string text = "ad_impression [";
      for (size_t i = 0; i < parameters.size(); ++i) {
        const AnalyticsParameter& p = parameters[i];
        std::string value =
            p.name == "ad_unit_name" ? MaskAdUnitId(adInfo.adUnitIdentifier) : ToText(p.value);
        text += (i ? ", " : "") + p.name + ": " + value;
      }
      Log::Info(text + "]");
      break;
    }
    default:
      break;
  }
}

// Stores the value as text under a prefixed key: str "A" gives "tROASA". getAdValue must use the
// same prefix to find it again.
void QXAnalysisManager::setAdValue(const std::string& str, const std::string& val) {
  PlayerPrefs::SetString("tROAS" + str, val);
}

// A key never stored reads as the text "0", so a caller that converts the result to a number gets
// zero.
std::string QXAnalysisManager::getAdValue(const std::string& str) {
  return PlayerPrefs::GetString("tROAS" + str, "0");
}

// ------------------------------------------------------------------ remote values

void QXAnalysisManager::UnsupportedFetch(const std::string&) {
  Log::Info("Unsupported type requested for Remote Config value.");
}

bool QXAnalysisManager::FetchValue(const std::string& name, bool type) {
  std::optional<ConfigValue> v = RemoteValue(name);
  if (!v) return type;
  bool b = v->BooleanValue();
  Log::Info(FoundLine(name, b ? "True" : "False"));
  return b;
}

// Shared by the int, int64_t, float and double overloads, which differ only in how they convert
// the result. An empty result means the key is absent, so each caller can return its own default
// unchanged.
std::optional<int> QXAnalysisManager::RemoteInteger(const std::string& name) {
  std::optional<ConfigValue> v = RemoteValue(name);
  if (!v) return std::nullopt;
  double d = v->DoubleValue();
  // Logs the value before truncation: a remote 45.9 is logged as 45.9 and returned as 45, and
  // -45.9 becomes -45.
  Log::Info(FoundLine(name, DoubleText(d)));
  double t = std::trunc(d);
  constexpr double kMin = std::numeric_limits<int>::min();
  constexpr double kMax = std::numeric_limits<int>::max();
  // Casting a double outside the int range is undefined, so the check comes before the cast. For
  // example, 3000000000 becomes 2147483647. The condition is written as a negation so that NaN,
  // which fails every comparison, is caught too; it ends at the maximum.
  if (!(t >= kMin && t <= kMax)) {
    Log::Warning("Remote Config key '" + name + "' is out of the integer range; clamped");
    return t < kMin ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
  }
  return static_cast<int>(t);
}

int QXAnalysisManager::FetchValue(const std::string& name, int type) {
  return RemoteInteger(name).value_or(type);
}

// The wider type does not widen the range: a remote value is still held to 32 bits, while the
// default may be any int64_t.
int64_t QXAnalysisManager::FetchValue(const std::string& name, int64_t type) {
  std::optional<int> v = RemoteInteger(name);
  return v ? static_cast<int64_t>(*v) : type;
}

// Fractions survive only in the default: a remote 0.75 gives 0, while an absent key with default
// 0.75 gives 0.75.
float QXAnalysisManager::FetchValue(const std::string& name, float type) {
  std::optional<int> v = RemoteInteger(name);
  return v ? static_cast<float>(*v) : type;
}

double QXAnalysisManager::FetchValue(const std::string& name, double type) {
  std::optional<int> v = RemoteInteger(name);
  return v ? static_cast<double>(*v) : type;
}

std::string QXAnalysisManager::FetchValue(const std::string& name, const std::string& type) {
  std::optional<ConfigValue> v = RemoteValue(name);
  // Only an absent key gives the default; an empty remote text counts as a value and is returned.
  if (!v) return type;
  Log::Info(FoundLine(name, v->StringValue()));
  return v->StringValue();
}

// Without this overload a string literal would match the header's template exactly and never be
// looked up. A null default returns an empty text without reading the key.
std::string QXAnalysisManager::FetchValue(const std::string& name, const char* type) {
  if (!type) {
    UnsupportedFetch(name);
    return {};
  }
  return FetchValue(name, std::string(type));
}

std::vector<std::string> QXAnalysisManager::FetchValue(const std::string& name,
                                                       const std::vector<std::string>& type) {
  std::optional<ConfigValue> v = RemoteValue(name);
  if (!v) return type;
  const std::string& text = v->StringValue();
  Log::Info(FoundLine(name, text));
  std::optional<std::vector<std::string>> items = JsonHelper::TryFromJson<std::string>(text);
  // Text that cannot be read as a list gives the caller's default, so a bad remote value never
  // replaces a working list.
  if (!items) {
    Log::Warning("Remote Config key '" + name + "' is not a JSON array of texts; kept as it was");
    return type;
  }
  return std::move(*items);
}

}  // namespace cs
