/*
 * Drives a connectivity checker through a simulated network and a simulated device, and counts the
 * alerts and log lines that result. While the network is reachable, the check stays scheduled by
 * name; once it is not, a single dialog opens and polling rests until its button is pressed. The
 * press passes through the device's UI thread before the answer runs on a later frame, so the
 * helpers wait for that thread and then step the engine.
 */
#include "services/internet_check.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/sdk/services/reachability.h"
#include "platform/sdk/services/service_sdks.h"
#include "platform/sdk/services/simulated_device_bridge.h"
#include "services/native_popups.h"
#include "support/engine_fixture.h"

namespace cs {
namespace {

class InternetCheckTest : public test::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    NativePopups::ClearRequests();
    device = std::make_shared<SimulatedDeviceBridge>();
    ServiceSdks::InstallDevice(device);
    // The test keeps its own pointer to the network, so Force changes what the installed service
    // reports. Both services go in before the component is built, so its first check already meets
    // them.
    ServiceSdks::InstallReachability(network);
    check =
        Build([] { return GameObject::Create("InternetCheck")->AddComponent<InternetCheck>(); });
  }
  void TearDown() override {
    ServiceSdks::Reset();
    device.reset();
    NativePopups::ClearRequests();
    EngineFixture::TearDown();
  }
  size_t OpenAlerts() {
    // Dialogs open on the UI thread, so counting without this wait could miss one that was just
    // requested.
    device->WaitForUiThread();
    return device->openDialogs().size();
  }
  void PressTryAgain() {
    auto open = device->openDialogs();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].request.title, "No Internet Connection");
    EXPECT_EQ(open[0].request.message, "Check Your Internet Connection And Try Again.");
    EXPECT_EQ(open[0].request.okText, "Try Again");
    device->PressDialogButton(open[0].id, DialogButton::Positive);
    device->WaitForUiThread();
    Step();  // the answer runs on the main thread
  }

  std::shared_ptr<SimulatedDeviceBridge> device;
  std::shared_ptr<SimulatedReachability> network = std::make_shared<SimulatedReachability>();
  InternetCheck* check = nullptr;
};

TEST_F(InternetCheckTest, OnlineItKeepsCheckingEveryFrameWithoutAnAlert) {
  Step(30);
  EXPECT_TRUE(check->IsInvoking("Internet"));
  network->Force(NetworkReachability::ReachableViaCarrierDataNetwork);
  Step(30);
  EXPECT_EQ(OpenAlerts(), 0u);
  check->CheckConnection();  // an extra call does not start a second polling chain
  Step();
  EXPECT_EQ(OpenAlerts(), 0u);
}

TEST_F(InternetCheckTest, OfflineShowsOneAlertPerCheckUntilTheNetworkIsBack) {
  Step(5);
  network->Force(NetworkReachability::NotReachable);
  Step(30);
  EXPECT_EQ(OpenAlerts(), 1u) << "one alert, and no checks while it is up";
  EXPECT_EQ(log.Count("No internet connection"), 1);
  EXPECT_FALSE(check->IsInvoking("Internet"));

  PressTryAgain();  // still offline: the alert comes back, once
  Step(30);
  EXPECT_EQ(OpenAlerts(), 1u);
  // The count runs over the whole test: 1 for the first loss, 2 after the retry while offline, and
  // 3 at the end, as the successful retry adds none.
  EXPECT_EQ(log.Count("No internet connection"), 2);

  network->Force(NetworkReachability::ReachableViaLocalAreaNetwork);
  PressTryAgain();
  Step(30);
  EXPECT_EQ(OpenAlerts(), 0u);
  EXPECT_TRUE(check->IsInvoking("Internet"));

  network->Force(NetworkReachability::NotReachable);
  Step(30);
  EXPECT_EQ(OpenAlerts(), 1u);
  EXPECT_EQ(log.Count("No internet connection"), 3);
}

}  // namespace
}  // namespace cs
