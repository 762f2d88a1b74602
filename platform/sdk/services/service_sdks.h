#pragma once
// Where game code reaches the service SDKs and device services:
//
//   ServiceSdks::Services().LogEvent("Play_btn_clk");
//   ServiceSdks::Device().apiLevel();
//
// The application installs one set at start-up (SimulatedServiceSdks::Create, then Install) and
// calls Reset before its engine goes. With nothing installed every accessor answers with a
// harmless stand-in: the services report their dependencies unavailable and fail fetches, the
// engine analytics are disabled, the device reports the default profile and shows no dialogs,
// the HTTP client fails every request, the network reads as reachable. Main thread only.

#include <memory>
#include <string>

#include "platform/sdk/services/curl_http_client.h"
#include "platform/sdk/services/device_bridge.h"
#include "platform/sdk/services/engine_analytics.h"
#include "platform/sdk/services/http_client.h"
#include "platform/sdk/services/reachability.h"
#include "platform/sdk/services/services_sdk.h"
#include "platform/sdk/services/simulated_device_bridge.h"
#include "platform/sdk/services/simulated_engine_analytics.h"
#include "platform/sdk/services/simulated_services_sdk.h"

namespace cs {

class AnalyticsSink;
class Config;

// The simulated set, wired together: the HTTP client and the services SDK read the simulated
// reachability; both analytics services write to one sink.
struct SimulatedServiceSdks {
  std::shared_ptr<SimulatedReachability> reachability;
  std::shared_ptr<CurlHttpClient> http;
  std::shared_ptr<AnalyticsSink> analyticsSink;
  std::shared_ptr<SimulatedServicesSdk> services;
  std::shared_ptr<SimulatedEngineAnalytics> engineAnalytics;
  std::shared_ptr<SimulatedDeviceBridge> device;

  // From the "device.*", "services.*" and "http.*" keys. Analytics go to
  // "services.analytics.sink" (default "analytics.jsonl"), taken relative to `dataDir`; with no
  // data folder and a relative name they stay in memory.
  static SimulatedServiceSdks Create(const Config& config, const std::string& dataDir);
};

class ServiceSdks {
 public:
  static IServicesSdk& Services();
  static IEngineAnalytics& EngineAnalytics();
  static IDeviceBridge& Device();
  static IHttpClient& Http();
  static IReachability& Reachability();

  // Installs the whole simulated set and keeps it reachable through Simulated().
  static void Install(const SimulatedServiceSdks& set);
  static void InstallServices(std::shared_ptr<IServicesSdk> s);
  static void InstallEngineAnalytics(std::shared_ptr<IEngineAnalytics> a);
  static void InstallDevice(std::shared_ptr<IDeviceBridge> d);
  static void InstallHttp(std::shared_ptr<IHttpClient> h);
  static void InstallReachability(std::shared_ptr<IReachability> r);
  // The installed simulated set (its test and front-end controls), or null.
  static SimulatedServiceSdks* Simulated();
  // Uninstalls everything; the harmless stand-ins answer again.
  static void Reset();
};

}  // namespace cs
