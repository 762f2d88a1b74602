/*
 * Checks when the SDK overlay takes the pointer away from the game, and that a full-screen ad is
 * really painted over it. The fixture installs simulated services and ads with fixed delays, so
 * stepping the engine brings an ad to a known state. One test loads, shows and closes an
 * interstitial and reads a screenshot back in between; the other opens and answers a native
 * prompt.
 */
#include "render/sdk_overlay.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>

#include "platform/graphics/camera.h"
#include "platform/sdk/ads/ad_sdks.h"
#include "platform/sdk/ads/simulated_ad_mediation_sdk.h"
#include "platform/sdk/config.h"
#include "platform/sdk/services/service_sdks.h"
#include "render/front_end.h"
#include "support/engine_fixture.h"

namespace cs::render {
namespace {

class SdkOverlayTest : public test::EngineFixture {
 protected:
  void SetUp() override {
    // Has to be set before SDL starts its video part, which reads the variable then; the offscreen
    // driver needs no display.
    if (!DisplayAvailable()) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    EngineFixture::SetUp();
    // Equal minimum and maximum latencies with no errors make the load time exact: 0.1 s, well
    // inside the 0.5 s stepped below.
    config.LoadText(R"({"sim": {"ads": {"errorRate": 0, "init": {"latencyMin": 0, "latencyMax": 0},
                        "interstitial": {"fillRate": 1, "latencyMin": 0.1, "latencyMax": 0.1},
                        "displayLatency": 0}}})");
    ServiceSdks::Install(SimulatedServiceSdks::Create(config, ""));
    AdSdks::InstallSimulated(config);
    Build([] { return GameObject::Create("Cam")->AddComponent<Camera>(); });
  }
  void TearDown() override {
    AdSdks::Reset();
    ServiceSdks::Reset();
    EngineFixture::TearDown();
  }

  Config config;
};

TEST_F(SdkOverlayTest, FullScreenAdCoversTheGameUntilClosed) {
  SdkOverlay overlay;
  AdSdks::Mediation().InitializeSdk();
  StepSeconds(0.5);
  AdSdks::SimulatedMediation()->SucceedNextLoads(MediationAdFormat::Interstitial, 1, 0.1);
  AdSdks::Mediation().LoadInterstitial("0123456789abcdef");
  StepSeconds(0.5);
  // The lambda after << runs only when the assertion fails, and puts the whole log into the
  // message.
  ASSERT_TRUE(AdSdks::Mediation().IsInterstitialReady("0123456789abcdef")) << [&] {
    std::string all;
    for (auto& l : log.Lines()) all += l.text + "\n";
    return all;
  }();
  EXPECT_FALSE(overlay.capturesPointer());
  AdSdks::Mediation().ShowInterstitial("0123456789abcdef", "Inter_ply_btn");
  StepSeconds(0.2);
  ASSERT_TRUE(AdSdks::Stage().IsShowing());
  EXPECT_TRUE(overlay.capturesPointer()) << "the game below the ad takes no taps";

  FrontEnd fe;
  FrontEndOptions o;
  o.width = 640;
  o.height = 360;
  o.mute = true;
  o.vsync = false;
  // The pointer checks above have already run when a machine without OpenGL skips the rest.
  if (!fe.Open(*engine, o)) GTEST_SKIP() << "no OpenGL 3.3 here";
  std::string path = (std::filesystem::path(CS_BINARY_DIR) / "render-test-ad.png").string();
  fe.PumpEvents();
  Step();  // a window ImGui has not seen before appears from its second frame
  fe.RequestScreenshot(path);
  fe.PumpEvents();
  Step();
  fe.Close();
  ASSERT_TRUE(fe.screenshotWritten());
  int w = 0, h = 0, n = 0;
  unsigned char* img = stbi_load(path.c_str(), &w, &h, &n, 4);
  ASSERT_NE(img, nullptr);
  // Five pixels in from the left and five up from the bottom. At 640 x 360 the byte offset is (355
  // * 640 + 5) * 4 = 908820; the 4 matches the channel count forced in stbi_load.
  const unsigned char* corner = img + (static_cast<size_t>(h - 5) * w + 5) * 4;
  EXPECT_LT(corner[0], 40) << "the ad's dark screen, not the camera's sky";
  EXPECT_LT(corner[2], 60);
  stbi_image_free(img);

  EXPECT_TRUE(AdSdks::Stage().Close());
  EXPECT_FALSE(overlay.capturesPointer());
}

TEST_F(SdkOverlayTest, NativeDialogsAndPermissionCaptureThePointer) {
  SdkOverlay overlay;
  DialogRequest r;
  r.kind = DialogKind::Prompt;
  r.title = "Your name";
  int id = ServiceSdks::Device().ShowDialog(r, [](DialogButton, const std::string&) {});
  auto* device = ServiceSdks::Simulated()->device.get();
  // The dialog is handled on the device's UI thread, so the test waits for that thread before it
  // reads the overlay, here and after the button press.
  device->WaitForUiThread();
  EXPECT_TRUE(overlay.capturesPointer());
  EXPECT_TRUE(overlay.wantsText());
  device->PressDialogButton(id, DialogButton::Positive, "Ada");
  device->WaitForUiThread();
  EXPECT_FALSE(overlay.capturesPointer());
  EXPECT_FALSE(overlay.wantsText());
}

}  // namespace
}  // namespace cs::render
