// The whole-run start-up object carries the session analytics and the country lookup from the
// start, and asks for the notification permission only once the start-up scene has handed over.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ads/ad_constants.h"
#include "ads/ad_controller.h"
#include "ads/qx_admob.h"
#include "content/startup/startup_services.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/sdk/services/service_sdks.h"
#include "platform/sdk/services/simulated_device_bridge.h"
#include "services/country_checker.h"
#include "services/native_popups.h"
#include "services/qx_analysis_manager.h"
#include "services/qx_notification_permission.h"
#include "services/qx_session_analytics_manager.h"
#include "services/qx_session_time_manager.h"
#include "support/engine_fixture.h"

namespace cs {
namespace {

// Runs the start-up scene and the menu scene against a simulated device, to see when the
// permission request appears.
class StartupWiringTest : public test::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Reset();
    device = std::make_shared<SimulatedDeviceBridge>();
    ServiceSdks::InstallDevice(device);
    // Scene 0 adds the start-up services and scene 1 is empty, so a request made after loading
    // scene 1 comes from what scene 0 left behind.
    engine->SetBuildList({
        {"Splash", [](Scene& s) { AddStartupServices(s); }},
        {"MainMenu", [](Scene&) {}},
    });
  }
  void TearDown() override {
    ServiceSdks::Reset();
    device.reset();
    EngineFixture::TearDown();
    // After the engine is gone, so that no static keeps pointing at a component that went with it.
    Reset();
  }
  static void Reset() {
    AdController::ResetStatics();
    AdConstants::ResetToDefaults();
    QXAnalysisManager::Instance = nullptr;
    QxAdmob::Instance = nullptr;
    QXSessionAnalyticsManager::ResetStatics();
    NativePopups::_instance = nullptr;
    NativePopups::ClearRequests();
    // With no address the country lookup skips its request, and the test stays off the network.
    CountryCheck::CountryChecker::endpointUrl.clear();
  }

  std::shared_ptr<SimulatedDeviceBridge> device;
};

TEST_F(StartupWiringTest, ThePermissionIsAskedAfterTheStartUpScene) {
  engine->LoadScene(0);
  Step(3);
  GameObject* whole = GameObject::Find("AdController");
  ASSERT_NE(whole, nullptr);
  EXPECT_NE(whole->GetComponent<QXSessionAnalyticsManager>(), nullptr);
  EXPECT_NE(whole->GetComponent<QXSessionTimeManager>(), nullptr);
  EXPECT_NE(whole->GetComponent<CountryCheck::CountryChecker>(), nullptr);
  // While the start-up scene runs the component has not even been added, so nothing has been asked
  // or counted.
  EXPECT_EQ(whole->GetComponent<QX_NotificationPermission>(), nullptr);
  EXPECT_TRUE(device->permissionRequests().empty());

  engine->LoadScene(1);
  Step(3);
  EXPECT_EQ(device->permissionRequests().size(), 1u);
  EXPECT_EQ(QX_NotificationPermission::PremissionCount(), 1);

  // Later scene loads do not ask again in the same run.
  engine->LoadScene(0);
  // Going back to scene 0 adds the start-up services again; the second return to the menu must
  // still leave one request and a count of 1.
  Step(2);
  engine->LoadScene(1);
  Step(2);
  EXPECT_EQ(device->permissionRequests().size(), 1u);
  EXPECT_EQ(QX_NotificationPermission::PremissionCount(), 1);
}

}  // namespace
}  // namespace cs
