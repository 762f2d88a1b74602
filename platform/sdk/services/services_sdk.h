#pragma once
// The analytics, crash-reporting, messaging and remote-configuration services SDK, as game code
// sees it. Every asynchronous call answers on the main thread on a later frame (never inside the
// call), through the engine's queue, as the real SDK's main-thread continuations do.
//
// Start-up: CheckAndFixDependenciesAsync → (Available) DefaultAppName() is "[DEFAULT]", events
// are accepted and the messaging token arrives. Remote configuration: FetchAsync → Info() →
// ActivateAsync → GetValue / AllValues.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/clock.h"
#include "platform/sdk/services/analytics_event.h"
#include "platform/sdk/services/config_value.h"

namespace cs {

enum class DependencyStatus {
  Available = 0,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdaterequired,
  UnavailableUpdating,
  UnavailableOther,
};
const char* ToString(DependencyStatus s);

enum class ConsentType { AdStorage, AnalyticsStorage, AdUserData, AdPersonalization };
enum class ConsentStatus { Granted, Denied };
using ConsentMap = std::map<ConsentType, ConsentStatus>;

// How an asynchronous call ended, as a task reports it.
enum class TaskStatus { RanToCompletion, Faulted, Canceled };
struct TaskResult {
  TaskStatus status = TaskStatus::RanToCompletion;
  std::string error;  // why it faulted
  bool IsCompleted() const { return status == TaskStatus::RanToCompletion; }
  bool IsFaulted() const { return status == TaskStatus::Faulted; }
  bool IsCanceled() const { return status == TaskStatus::Canceled; }
};

enum class LastFetchStatus { Success, Failure, Pending, NoFetchYet };
enum class FetchFailureReason { None, Throttled, Error };
const char* ToString(LastFetchStatus s);
const char* ToString(FetchFailureReason r);

struct ConfigInfo {
  LastFetchStatus lastFetchStatus = LastFetchStatus::NoFetchYet;
  FetchFailureReason lastFetchFailureReason = FetchFailureReason::None;
  DateTime throttledEndTime{};  // set while fetches are throttled
  DateTime fetchTime{};         // the last successful fetch (the epoch before one)
};

struct ConfigSettings {
  // How old fetched values may be before FetchAsync() without an expiry asks the server again.
  double minimumFetchIntervalSeconds = 12 * 3600.0;
  double fetchTimeoutSeconds = 30.0;
};

struct MessagingNotification {
  std::string title;
  std::string body;
};
struct MessagingMessage {
  std::string from;
  std::string messageId;
  std::optional<MessagingNotification> notification;
  std::map<std::string, std::string> data;
};

class IServicesSdk {
 public:
  virtual ~IServicesSdk() = default;

  // --- app ---
  virtual void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) = 0;
  // "[DEFAULT]" once a dependency check found everything available; "" before.
  virtual std::string DefaultAppName() const = 0;

  // --- analytics ---
  virtual void SetConsent(const ConsentMap& consent) = 0;
  // An event that breaks the SDK's rules (see CheckAnalyticsEvent) is dropped with a warning.
  virtual void LogEvent(std::string_view name) = 0;
  virtual void LogEvent(std::string_view name,
                        const std::vector<AnalyticsParameter>& parameters) = 0;

  // --- crash reporting ---
  virtual void SetCrashCollectionEnabled(bool on) = 0;

  // --- messaging (listeners run on the main thread) ---
  virtual int AddTokenReceivedListener(std::function<void(const std::string& token)> l) = 0;
  virtual int AddMessageReceivedListener(std::function<void(const MessagingMessage&)> l) = 0;
  virtual void RemoveMessagingListener(int id) = 0;

  // --- remote configuration ---
  virtual void SetConfigSettings(const ConfigSettings& s) = 0;
  virtual ConfigSettings configSettings() const = 0;
  virtual void SetDefaults(const std::map<std::string, std::string>& defaults) = 0;
  // Asks the server unless values fetched less than `cacheExpirationSeconds` ago are at hand
  // (then completes at once from the cache). The server throttles a device that asks too often.
  virtual void FetchAsync(double cacheExpirationSeconds,
                          std::function<void(const TaskResult&)> done) = 0;
  // With the minimum fetch interval of the settings as the cache expiry.
  virtual void FetchAsync(std::function<void(const TaskResult&)> done) = 0;
  // Makes the last fetched values the active ones; true when there was something new to activate.
  virtual void ActivateAsync(std::function<void(bool activated)> done) = 0;
  virtual ConfigInfo Info() const = 0;
  // Active remote values and defaults, by key.
  virtual std::map<std::string, ConfigValue> AllValues() const = 0;
  virtual ConfigValue GetValue(std::string_view key) const = 0;
};

}  // namespace cs
