/*
 * Keeps one process-wide set of service implementations and hands out references to them, using an
 * inert fallback wherever a slot is empty. Create builds the simulated set, Install puts it into
 * the slots, and the accessors look at their slot on each call, so a replacement takes effect at
 * the next access. Fallbacks that report a result later do so through the current engine's
 * main-thread queue. The slots have no lock of their own.
 */
#include "platform/sdk/services/service_sdks.h"

#include <filesystem>
#include <mutex>

#include "platform/core/log.h"
#include "platform/sdk/config.h"
#include "platform/sdk/services/analytics_sink.h"
#include "platform/sdk/services/main_thread_delivery.h"

namespace cs {
namespace {

// Remembers settings and defaults so that lookups still work, but nothing fetched ever enters it.
// The mutex guards the settings, the defaults and the fetch info.
class NullServicesSdk final : public IServicesSdk {
 public:
  void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) override {
    // Post drops the callback when no engine is running, so `done` is not called in that case.
    if (done)
      MainThreadDelivery::Current().Post([done] { done(DependencyStatus::UnavailableOther); });
  }
  std::string DefaultAppName() const override { return ""; }
  void SetConsent(const ConsentMap&) override {}
  void LogEvent(std::string_view) override {}
  void LogEvent(std::string_view, const std::vector<AnalyticsParameter>&) override {}
  void SetCrashCollectionEnabled(bool) override {}
  // No listener is kept. The 0 is only a placeholder id, and RemoveMessagingListener ignores
  // whatever it is given.
  int AddTokenReceivedListener(std::function<void(const std::string&)>) override { return 0; }
  int AddMessageReceivedListener(std::function<void(const MessagingMessage&)>) override {
    return 0;
  }
  void RemoveMessagingListener(int) override {}
  void SetConfigSettings(const ConfigSettings& s) override {
    std::lock_guard lock(mutex_);
    settings_ = s;
  }
  ConfigSettings configSettings() const override {
    std::lock_guard lock(mutex_);
    return settings_;
  }
  void SetDefaults(const std::map<std::string, std::string>& d) override {
    std::lock_guard lock(mutex_);
    defaults_ = d;
  }
  void FetchAsync(double, std::function<void(const TaskResult&)> done) override {
    {
      // The failure is recorded at once, so Info() shows it even before the posted callback runs.
      // The lock is released at the end of this block, before anything is posted.
      std::lock_guard lock(mutex_);
      info_.lastFetchStatus = LastFetchStatus::Failure;
      info_.lastFetchFailureReason = FetchFailureReason::Error;
    }
    MainThreadDelivery::Current().Post([done] {
      if (done) done(TaskResult{TaskStatus::Faulted, "no services SDK is installed"});
    });
  }
  void FetchAsync(std::function<void(const TaskResult&)> done) override {
    FetchAsync(0.0, std::move(done));
  }
  void ActivateAsync(std::function<void(bool)> done) override {
    if (done) MainThreadDelivery::Current().Post([done] { done(false); });
  }
  ConfigInfo Info() const override {
    std::lock_guard lock(mutex_);
    return info_;
  }
  std::map<std::string, ConfigValue> AllValues() const override {
    std::lock_guard lock(mutex_);
    std::map<std::string, ConfigValue> out;
    for (auto& [k, v] : defaults_) out[k] = ConfigValue(k, v, ValueSource::DefaultValue);
    return out;
  }
  ConfigValue GetValue(std::string_view key) const override {
    std::lock_guard lock(mutex_);
    // With a default of "3" for "speed", that key gives "3" marked DefaultValue, while a key
    // without a default gives empty text marked StaticValue.
    if (auto it = defaults_.find(std::string(key)); it != defaults_.end())
      return ConfigValue(it->first, it->second, ValueSource::DefaultValue);
    return ConfigValue(std::string(key), "", ValueSource::StaticValue);
  }

 private:
  mutable std::mutex mutex_;
  ConfigSettings settings_;
  ConfigInfo info_;
  std::map<std::string, std::string> defaults_;
};

class NullEngineAnalytics final : public IEngineAnalytics {
 public:
  AnalyticsResult CustomEvent(std::string_view,
                              const std::map<std::string, AnalyticsValue>&) override {
    return AnalyticsResult::AnalyticsDisabled;
  }
};

// Answers from a default-built profile without consulting the configuration. Permission checks
// read as denied and a request never produces a result, so callers must not wait for one.
class NullDeviceBridge final : public IDeviceBridge {
 public:
  int apiLevel() const override { return p_.apiLevel; }
  std::string operatingSystem() const override { return p_.operatingSystem; }
  std::string deviceModel() const override { return p_.deviceModel; }
  std::string deviceUniqueIdentifier() const override { return p_.deviceUniqueIdentifier; }
  int systemMemorySize() const override { return p_.systemMemoryMB; }
  int graphicsMemorySize() const override { return p_.graphicsMemoryMB; }
  float batteryLevel() const override { return p_.batteryLevel; }
  float displayDensity() const override { return p_.displayDensity; }
  int screenWidth() const override { return p_.screenWidth; }
  int screenHeight() const override { return p_.screenHeight; }
  Rect safeArea() const override { return p_.safeArea; }
  std::vector<std::string> installedPackages() const override { return p_.installedPackages; }
  int CheckSelfPermission(std::string_view) const override { return kPermissionDenied; }
  void RequestPermissions(std::vector<std::string>, int) override {}
  int AddPermissionResultListener(std::function<void(const PermissionResult&)>) override {
    return 0;
  }
  void RemovePermissionResultListener(int) override {}
  void ShowToast(std::string, bool) override {}
  int ShowDialog(DialogRequest, DialogListener) override {
    // The listener is discarded with the request, so no button handler will run for the returned
    // 0.
    Log::Info("device: no device bridge is installed; the dialog is not shown");
    return 0;
  }

 private:
  const DeviceProfile p_{};
};

class NullHttpClient final : public IHttpClient {
 public:
  std::shared_ptr<HttpOperation> Get(std::string url, std::function<void(const HttpResponse&)> done,
                                     double) override {
    auto op = std::make_shared<HttpOperation>(std::move(url));
    op->onComplete = std::move(done);
    // The queued task holds only a weak handle, so it does not keep the operation alive. If the
    // caller drops its handle before the queue is drained, lock() fails and `done` is never
    // called.
    std::weak_ptr<HttpOperation> weak = op;
    MainThreadDelivery::Current().Post([weak] {
      if (auto o = weak.lock()) o->Complete(HttpResponse{false, 0, {}, kError});
    });
    return op;
  }
  HttpResponse GetBlocking(const std::string&, double, const std::atomic<bool>*) override {
    return HttpResponse{false, 0, {}, kError};
  }
  static constexpr const char* kError = "no HTTP client is installed";
};

class NullReachability final : public IReachability {
 public:
  NetworkReachability internetReachability() const override {
    return NetworkReachability::ReachableViaLocalAreaNetwork;
  }
};

// The slots and the `simulated` copy share ownership of the same objects after Install. A slot can
// later be replaced on its own, and the copy then still holds the earlier object.
struct Installed {
  std::shared_ptr<IServicesSdk> services;
  std::shared_ptr<IEngineAnalytics> engineAnalytics;
  std::shared_ptr<IDeviceBridge> device;
  std::shared_ptr<IHttpClient> http;
  std::shared_ptr<IReachability> reachability;
  std::unique_ptr<SimulatedServiceSdks> simulated;
};

Installed& Slots() {
  // Created on first use and kept until the process ends, so the installed objects do not go away
  // with the engine unless Reset is called.
  static Installed s;
  return s;
}

// Each pair of interface and fallback type gets its own static fallback, shared by later calls.
// State given to it, such as remote-configuration defaults, therefore survives Install and Reset.
// The returned reference owns nothing: fetch it again rather than keeping it across a change of
// the slot.
template <typename T, typename N>
T& OrNull(const std::shared_ptr<T>& p) {
  static N fallback;
  return p ? *p : static_cast<T&>(fallback);
}

}  // namespace

SimulatedServiceSdks SimulatedServiceSdks::Create(const Config& config,
                                                  const std::string& dataDir) {
  // The order below follows the dependencies: reachability before the HTTP client, and both of
  // them and the sink before the services SDK.
  SimulatedServiceSdks s;
  s.reachability =
      std::make_shared<SimulatedReachability>(SimulatedReachability::FromConfig(config));
  s.http = std::make_shared<CurlHttpClient>(s.reachability,
                                            config.GetDouble("http.timeoutSeconds", 20.0));
  // Written files stay in the data folder unless the user's own --set says otherwise.
  std::string path;
  // A missing key means "analytics.jsonl", but a key set to empty text skips DataPath and leaves
  // the path empty, which selects memory only.
  if (!config.GetString("services.analytics.sink", "analytics.jsonl").empty())
    path = config.DataPath("services.analytics.sink", "analytics.jsonl", dataDir);
  if (path.empty()) Log::Info("analytics: no data folder; events are kept in memory only");
  s.analyticsSink = std::make_shared<AnalyticsSink>(path);
  ServicesSdkSettings settings = ServicesSdkSettings::FromConfig(config);
  // A local remote-configuration document is read from the data folder the same way; an
  // address is fetched as it is.
  const std::string& source = settings.remoteSource;
  // rfind with position 0 can match only at the start, so these are prefix tests: "remote.json"
  // goes through DataPath, while a web address stays as given. `source` refers to the very string
  // assigned here, so it must not be read after `settings` is moved from below.
  if (!source.empty() && source.rfind("http://", 0) != 0 && source.rfind("https://", 0) != 0)
    settings.remoteSource = config.DataPath("services.remoteConfig.source", "", dataDir);
  s.services = std::make_shared<SimulatedServicesSdk>(std::move(settings), s.http, s.reachability,
                                                      s.analyticsSink);
  s.engineAnalytics = std::make_shared<SimulatedEngineAnalytics>(s.analyticsSink);
  s.device = std::make_shared<SimulatedDeviceBridge>(DeviceProfile::FromConfig(config));
  return s;
}

IServicesSdk& ServiceSdks::Services() {
  return OrNull<IServicesSdk, NullServicesSdk>(Slots().services);
}
IEngineAnalytics& ServiceSdks::EngineAnalytics() {
  return OrNull<IEngineAnalytics, NullEngineAnalytics>(Slots().engineAnalytics);
}
IDeviceBridge& ServiceSdks::Device() {
  return OrNull<IDeviceBridge, NullDeviceBridge>(Slots().device);
}
IHttpClient& ServiceSdks::Http() {
  return OrNull<IHttpClient, NullHttpClient>(Slots().http);
}
IReachability& ServiceSdks::Reachability() {
  return OrNull<IReachability, NullReachability>(Slots().reachability);
}

// Reset also clears services that were installed singly. It destroys the stored set before the
// argument is copied, so never pass the object that Simulated() returns.
void ServiceSdks::Install(const SimulatedServiceSdks& set) {
  Reset();
  Installed& s = Slots();
  s.services = set.services;
  s.engineAnalytics = set.engineAnalytics;
  s.device = set.device;
  s.http = set.http;
  s.reachability = set.reachability;
  s.simulated = std::make_unique<SimulatedServiceSdks>(set);
}

void ServiceSdks::InstallServices(std::shared_ptr<IServicesSdk> p) {
  // Replaces this slot alone; Simulated() keeps returning the set from Install, whose services
  // object may then differ from the one in use. Passing null brings the fallback back.
  Slots().services = std::move(p);
}
void ServiceSdks::InstallEngineAnalytics(std::shared_ptr<IEngineAnalytics> p) {
  Slots().engineAnalytics = std::move(p);
}
void ServiceSdks::InstallDevice(std::shared_ptr<IDeviceBridge> p) {
  Slots().device = std::move(p);
}
void ServiceSdks::InstallHttp(std::shared_ptr<IHttpClient> p) {
  Slots().http = std::move(p);
}
void ServiceSdks::InstallReachability(std::shared_ptr<IReachability> p) {
  Slots().reachability = std::move(p);
}

// The pointer holds until the next Install or Reset. Assigning other objects to the members of
// this set does not change what the accessors return.
SimulatedServiceSdks* ServiceSdks::Simulated() {
  return Slots().simulated.get();
}

// The simulated copy co-owns the slot objects, so dropping it first lets the resets after it
// release them in the written order, unless a caller still holds a reference. Calling this with
// nothing installed does nothing.
void ServiceSdks::Reset() {
  Installed& s = Slots();
  // The services SDK fetches through the HTTP client: it goes first.
  s.simulated.reset();
  s.services.reset();
  s.engineAnalytics.reset();
  s.device.reset();
  s.http.reset();
  s.reachability.reset();
}

}  // namespace cs
