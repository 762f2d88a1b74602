#pragma once
// The analytics and remote-configuration manager. When it starts it
//   - tells OnStarted first: the ads start-up (ads/ads_startup.h) listens and starts the ads,
//     independently of the services SDK;
//   - starts the services SDK (consent, the dependency check, crash reports, messaging), and
//     once that has finished, with or without success, fetches and activates the remote
//     configuration and tells RemoteValuesActivated (the ads layer copies the values into
//     QXRemoteConfig there).
// So the ads start on the compiled defaults and the remote values arrive later in the launch.
// It then carries named analytics events, ad-show events and ad-revenue events to the back end
// `analyticsType` names. Every event operation is a silent no-op until the services SDK has
// reported its dependencies available.
//
// FetchValue reads one remote key with the type of its default (the static overloads below).

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"
#include "platform/sdk/ads/ad_mediation_sdk.h"
#include "platform/sdk/services/services_sdk.h"
#include "services/device_settings.h"

namespace cs {

class QXAnalysisManager : public Behaviour {
 public:
  enum class AnalyticsType {
    ENGINE = 0,
    FIREBASE = 1,
    FACEBOOK = 2,
    NONE = 3,
    FIREBASE_AND_GAMEANALYTICS = 4,
  };

  // One remote value described for an override of the scene's data.
  struct FirebaseRemoteData {
    enum class DataType { NUMBER = 0, STRING = 1, BOOLEAN = 2, JSON = 3 };
    std::string name;
    DataType type = DataType::NUMBER;
    int DefaultValue_Number = 0;
    std::string DefaultValue_String;
    bool DefaultValue_Boolean = false;
    std::string DefaultValue_Json;
    Event<const FirebaseRemoteData&> onFetched;
  };

  // The live manager.
  static inline Ref<QXAnalysisManager> Instance;
  // Instance, with a log line when it is empty.
  static QXAnalysisManager* instance();
  // The application's version text, the key of the engine analytics' ad-show entry.
  static inline std::string applicationVersion = "1.0";

  // The remote configuration was activated. Raised even when the manager has gone meanwhile,
  // so it is a process-wide event.
  static inline Event<> RemoteValuesActivated;

  // --- scene values ---
  AnalyticsType analyticsType = AnalyticsType::FIREBASE;
  // Raised at the start of Start, before the services SDK is started.
  Event<> OnStarted;
  // The device settings document arrived from the remote configuration (its JSON text).
  Event<const std::string&> OnDeviceSettingsFetched;
  // The device-class tables the remote defaults of "Device_Settings" and "LowEndDevices" are
  // made from; handed over by the ads layer when the manager starts, absent otherwise.
  std::optional<DeviceSettings> defaultDeviceSettings;
  std::optional<LowEndDevicesRoot> defaultLowEndDevices;
  Event<> OnFirebaseInitialized;
  Event<> OnRemoteConfigInitialized;

  // --- state ---
  std::shared_ptr<FirebaseRemoteData> remote_adsSettings;
  std::shared_ptr<FirebaseRemoteData> remote_LowEndDevices;
  bool sendAnalytics = false;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  virtual void CustomEvent(const std::string& eventName);
  // One ad shown, by its analytics name ("ad_interstitial", "ad_banner" ...); an empty name
  // is not reported.
  void AdAnalysis(const std::string& adType);
  void PaidAdAnalytics(const std::string& adString, const MediationAdInfo& adInfo);
  static void setAdValue(const std::string& str, const std::string& val);
  static std::string getAdValue(const std::string& str);

  void FetchFireBase();
  void OnFetchAdsSettings(const FirebaseRemoteData& data);
  void OnFetchLowEndDevicesSettings(const FirebaseRemoteData& data);

  // Reads remote key `name`; `type` is the value returned when the key is absent or unusable.
  // Numbers are truncated toward zero to a 32-bit integer; a list is read from a JSON array.
  static bool FetchValue(const std::string& name, bool type);
  static int FetchValue(const std::string& name, int type);
  static int64_t FetchValue(const std::string& name, int64_t type);
  static float FetchValue(const std::string& name, float type);
  static double FetchValue(const std::string& name, double type);
  static std::string FetchValue(const std::string& name, const std::string& type);
  static std::string FetchValue(const std::string& name, const char* type);
  static std::vector<std::string> FetchValue(const std::string& name,
                                             const std::vector<std::string>& type);
  // Any other type: not read.
  template <typename T>
  static T FetchValue(const std::string& name, T type) {
    UnsupportedFetch(name);
    return type;
  }

 private:
  static void UnsupportedFetch(const std::string& name);
  // The remote number of `name` truncated toward zero to a 32-bit integer (out of range:
  // clamped, with a warning); nothing when the key is absent.
  static std::optional<int> RemoteInteger(const std::string& name);

  void StartServices();
  void OnDependencies(DependencyStatus status);
  void OnFetchFinished(const TaskResult& result);
  void OnActivated();
  void OnRemoteDataFetched();
  void SetupPluginRemoteData();

  // The services SDK the messaging listeners were added to, and their ids.
  IServicesSdk* messagingSdk_ = nullptr;
  std::vector<int> messagingListeners_;
  bool duplicate_ = false;
};

}  // namespace cs
