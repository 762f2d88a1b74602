#pragma once
// The services SDK stand-in. It behaves as the real service does from the device's side:
// - the dependency check answers after a short delay with the configured status (or never);
// - analytics events are checked against the SDK's rules, recorded, and written to the
//   JSON-lines sink; a refused event is dropped with a warning;
// - remote configuration is fetched on the SDK's own thread from a JSON document (a file path,
//   "file://", "http://" or "https://" address, or a document served by a test), with the
//   cache expiry, the server's throttling (more than `throttleLimit` fetches within
//   `throttleWindowSeconds` are refused until the oldest leaves the window), a fetch timeout
//   and a latency measured on the engine's clock; no source, or no network, fails as offline.
// Destroy it before the engine: its thread posts into the engine's queue.

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/services/services_sdk.h"
#include "platform/sdk/services/task_thread.h"

namespace cs {

class AnalyticsSink;
class Config;
class IHttpClient;
class IReachability;

struct ServicesSdkSettings {
  DependencyStatus dependencyStatus = DependencyStatus::Available;
  bool dependencyCheckHangs = false;
  double dependencyCheckSeconds = 0.2;
  std::string remoteSource;
  ConfigSettings config;
  double fetchLatencySeconds = 0.2;
  int throttleLimit = 5;
  double throttleWindowSeconds = 3600.0;
  std::string messagingToken = "simulated-messaging-token";

  // Keys under "services." (see the configuration file); "services.profile" = "test" makes the
  // minimum fetch interval and the simulated delays 0 unless they are set.
  static ServicesSdkSettings FromConfig(const Config& config);
};

class SimulatedServicesSdk final : public IServicesSdk {
 public:
  // `http` fetches http(s) sources (may be null: such sources then fail); `reachability` may be
  // null (always online); `sink` may be null (events in memory only).
  SimulatedServicesSdk(ServicesSdkSettings settings, std::shared_ptr<IHttpClient> http,
                       std::shared_ptr<const IReachability> reachability,
                       std::shared_ptr<AnalyticsSink> sink);
  ~SimulatedServicesSdk() override;

  void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) override;
  std::string DefaultAppName() const override;
  void SetConsent(const ConsentMap& consent) override;
  void LogEvent(std::string_view name) override;
  void LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) override;
  void SetCrashCollectionEnabled(bool on) override;
  int AddTokenReceivedListener(std::function<void(const std::string&)> l) override;
  int AddMessageReceivedListener(std::function<void(const MessagingMessage&)> l) override;
  void RemoveMessagingListener(int id) override;
  void SetConfigSettings(const ConfigSettings& s) override;
  ConfigSettings configSettings() const override;
  void SetDefaults(const std::map<std::string, std::string>& defaults) override;
  void FetchAsync(double cacheExpirationSeconds,
                  std::function<void(const TaskResult&)> done) override;
  void FetchAsync(std::function<void(const TaskResult&)> done) override;
  void ActivateAsync(std::function<void(bool)> done) override;
  ConfigInfo Info() const override;
  std::map<std::string, ConfigValue> AllValues() const override;
  ConfigValue GetValue(std::string_view key) const override;

  // --- controls for tests and the scenario runner ---
  // The server now answers with this text (whatever the configured source).
  void ServeRemoteDocument(std::string json);
  void StopServingRemoteDocument();
  void SetRemoteSource(std::string source);
  void SetDependencyStatus(DependencyStatus s);
  void SetDependencyCheckHangs(bool hangs);
  void SetFetchLatency(double seconds);
  // The next LogEvent throws std::runtime_error with this message, as a failing SDK call would.
  void ThrowOnNextLogEvent(std::string message);
  // As if the messaging service pushed a message (any thread; delivered on the main thread).
  void DeliverMessage(MessagingMessage m);

  std::vector<AnalyticsEvent> loggedEvents() const;
  int droppedEvents() const;
  ConsentMap consent() const;
  std::optional<bool> crashCollectionEnabled() const;
  // Fetches that reached the remote source.
  int serverFetches() const;
  // Blocks until the SDK's thread has finished what it was given (results may still wait in the
  // engine's queue for their due time).
  void WaitIdle();

  struct State;

 private:
  std::shared_ptr<State> state_;
  std::shared_ptr<IHttpClient> http_;
  std::shared_ptr<const IReachability> reachability_;
  std::shared_ptr<AnalyticsSink> sink_;
  std::atomic<bool> stopping_{false};
  TaskThread worker_{"services sdk"};
};

}  // namespace cs
