// The registry: harmless stand-ins when nothing is installed, the simulated set once it is.
#include "platform/sdk/services/service_sdks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/sdk/config.h"
#include "services_fixture.h"

namespace cs {
namespace {

class ServiceSdksTest : public test::ServicesFixture {
 protected:
  void TearDown() override {
    ServiceSdks::Reset();
    ServicesFixture::TearDown();
  }
};

TEST_F(ServiceSdksTest, WithNothingInstalledEveryServiceAnswersHarmlessly) {
  // Starts from the empty state whatever ran before in this process.
  ServiceSdks::Reset();
  EXPECT_EQ(ServiceSdks::Simulated(), nullptr);

  std::optional<DependencyStatus> deps;
  ServiceSdks::Services().CheckAndFixDependenciesAsync([&](DependencyStatus s) { deps = s; });
  std::optional<TaskResult> fetch;
  ServiceSdks::Services().FetchAsync(0, [&](const TaskResult& r) { fetch = r; });
  ServiceSdks::Services().LogEvent("MainMenu");
  auto op = ServiceSdks::Http().Get("http://127.0.0.1:9/never");
  EXPECT_FALSE(deps || fetch || op->isDone()) << "answers come on a later frame";
  Step(1);
  EXPECT_NE(deps, DependencyStatus::Available);
  ASSERT_TRUE(fetch);
  EXPECT_TRUE(fetch->IsFaulted());
  EXPECT_EQ(ServiceSdks::Services().Info().lastFetchStatus, LastFetchStatus::Failure);
  EXPECT_EQ(ServiceSdks::Services().GetValue("Inter_timer_ad").source(), ValueSource::StaticValue);
  ASSERT_TRUE(op->isDone());
  EXPECT_FALSE(op->result().success);

  EXPECT_EQ(ServiceSdks::EngineAnalytics().CustomEvent("Ads_Analysis", {}),
            AnalyticsResult::AnalyticsDisabled);
  EXPECT_EQ(ServiceSdks::Device().apiLevel(), 33);
  EXPECT_GT(ServiceSdks::Device().displayDensity(), 0.0f);
  // 0 here means that no dialog was shown.
  EXPECT_EQ(ServiceSdks::Device().ShowDialog({}, {}), 0);
  EXPECT_TRUE(ServiceSdks::Reachability().IsReachable());
}

TEST_F(ServiceSdksTest, TheSimulatedSetIsBuiltFromConfigurationAndInstalled) {
  // The data folder itself does not exist yet; the analytics file read from it below shows that it
  // gets created.
  auto dir = FreshDir("service_sdks") / "data";
  Config c;
  ASSERT_TRUE(c.LoadText(R"({"device": {"apiLevel": 32, "reachability": "carrier"},
                             "services": {"profile": "test"}})"));
  ServiceSdks::Install(SimulatedServiceSdks::Create(c, dir.string()));
  SimulatedServiceSdks* sim = ServiceSdks::Simulated();
  ASSERT_NE(sim, nullptr);
  EXPECT_EQ(&ServiceSdks::Services(), sim->services.get());
  EXPECT_EQ(ServiceSdks::Device().apiLevel(), 32);
  EXPECT_EQ(ServiceSdks::Reachability().internetReachability(),
            NetworkReachability::ReachableViaCarrierDataNetwork);

  // The HTTP client and the services SDK see the simulated network state.
  sim->reachability->Force(NetworkReachability::NotReachable);
  // A good document is ready, so the fetch can only fail because the network was forced off.
  sim->services->ServeRemoteDocument(R"({"a": 1})");
  std::optional<TaskResult> fetch;
  ServiceSdks::Services().FetchAsync(0, [&](const TaskResult& r) { fetch = r; });
  auto op = ServiceSdks::Http().Get("http://127.0.0.1:9/x");
  // The two operations finish independently, so this waits for both.
  ASSERT_TRUE(PumpUntil([&] { return fetch.has_value() && op->isDone(); }));
  EXPECT_TRUE(fetch->IsFaulted());
  EXPECT_EQ(op->result().error, CurlHttpClient::kNoNetworkError);

  ServiceSdks::Services().LogEvent("MainMenu");
  ServiceSdks::EngineAnalytics().CustomEvent("Ads_Analysis", {{"1.0", std::string("ad_static")}});
  // Events from both analytics services land in this one file, a line each. It is read while the
  // set is still installed, so each line has to be written out at once.
  std::ifstream in(dir / "analytics.jsonl");
  int lines = 0;
  for (std::string l; std::getline(in, l);) ++lines;
  EXPECT_EQ(lines, 2);

  ServiceSdks::Reset();
  EXPECT_EQ(ServiceSdks::Simulated(), nullptr);
  EXPECT_NE(&ServiceSdks::Services(), static_cast<IServicesSdk*>(nullptr));
  EXPECT_EQ(ServiceSdks::Device().apiLevel(), 33);
}

}  // namespace
}  // namespace cs
