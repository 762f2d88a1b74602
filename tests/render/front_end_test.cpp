/*
 * Renders a small scene off screen or in a window, saves one frame as a PNG and samples its
 * pixels. The scene is built first, then the front end opens on the engine and draws as the engine
 * steps. A screenshot is requested between two steps, so the second one writes it. The sample
 * points each fall on a differently coloured part, which tells whether shapes, canvas and
 * background all reached the image.
 */
#include "render/front_end.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/graphics/camera.h"
#include "platform/graphics/light.h"
#include "platform/graphics/on_screen_controls.h"
#include "platform/graphics/shape_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"

// Mesa's driver keeps a few allocations until the process ends.
extern "C" const char* __asan_default_options() {
  // AddressSanitizer calls this hook as it starts. Only leak detection is turned off; its other
  // checks stay on.
  return "detect_leaks=0";
}

namespace cs::render {
namespace {

struct Pixel {
  int r, g, b;
};

class FrontEndTest : public test::EngineFixture {
 protected:
  void SetUp() override {
    // Without an X server, SDL can still draw through EGL off screen.
    if (!DisplayAvailable()) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // SDL reads these variables when it starts its subsystems, so they must be set before the
    // front end opens. The final 1 overwrites a value already in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EngineFixture::SetUp();
  }

  static Pixel At(const unsigned char* img, int w, int x, int y) {
    // Rows are stored top to bottom with 4 bytes per pixel; alpha is skipped. In a 640 wide image,
    // pixel (40, 40) starts at byte (40 * 640 + 40) * 4 = 102560.
    const unsigned char* p = img + (static_cast<size_t>(y) * w + x) * 4;
    return {p[0], p[1], p[2]};
  }
};

TEST_F(FrontEndTest, DrawsShapesAndCanvasesIntoTheScreenshot) {
  Build([] {
    auto* cam = GameObject::Create("Cam", Vector3{0, 1, -6});
    cam->AddComponent<Camera>()->backgroundColor = {0.1f, 0.1f, 0.3f, 1};
    auto* sun = GameObject::Create("Sun", Vector3{}, Quaternion::Euler(50, 30, 0));
    sun->AddComponent<Light>();
    auto* box = GameObject::Create("Box", Vector3{0, 1, 0});
    box->transform()->set_localScale({2, 2, 2});
    auto* r = box->AddComponent<ShapeRenderer>();
    r->color = {0.9f, 0.1f, 0.1f, 1};
    auto* ground = GameObject::Create("Ground");
    auto* g = ground->AddComponent<ShapeRenderer>();
    g->primitive = PrimitiveType::Plane;
    g->color = {0.1f, 0.8f, 0.1f, 1};
    auto* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    auto* panel = GameObject::Create("Panel", canvas->transform());
    // Anchor and pivot are both the top-left corner. At 640 x 360, a third of the 1920 x 1080
    // reference, the panel covers about 7 to 107 across and 7 to 73 down, so the sample at (40,
    // 40) lies inside.
    panel->AddComponent<RectLayout>()->Place({0, 1}, {20, -20}, {300, 200})->pivot = {0, 1};
    panel->AddComponent<Image>()->set_color({0.1f, 0.3f, 1.0f, 1});
    auto* label = GameObject::Create("Label", canvas->transform());
    label->AddComponent<RectLayout>()->Place({0.5f, 0}, {0, 60}, {800, 100});
    auto* t = label->AddComponent<Text>();
    t->set_text("CitySandbox");
    t->set_fontSize(60);
    BuildPhoneControls(canvas->transform());
    return 0;
  });

  FrontEnd fe;
  FrontEndOptions o;
  o.width = 640;
  o.height = 360;
  o.mute = true;
  o.vsync = false;
  if (!fe.Open(*engine, o)) GTEST_SKIP() << "no OpenGL 3.3 here";
  ASSERT_TRUE(engine->renderer);
  std::string path = (std::filesystem::path(CS_BINARY_DIR) / "render-test.png").string();
  // A picture left by an earlier run would otherwise pass for this one's.
  std::filesystem::remove(path);
  fe.PumpEvents();
  Step();
  fe.RequestScreenshot(path);
  fe.PumpEvents();
  Step();
  ASSERT_TRUE(fe.screenshotWritten());
  fe.Close();
  EXPECT_FALSE(engine->renderer) << "closing takes the renderer out of the engine";

  int w = 0, h = 0, n = 0;
  // Asking for 4 channels fixes the pixel size that At relies on, whatever the file holds; n
  // receives the file's own count.
  unsigned char* img = stbi_load(path.c_str(), &w, &h, &n, 4);
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 360);
  Pixel centre = At(img, w, w / 2, h / 2);
  // Lighting changes the shade, so the shapes are checked against loose bounds and not exact
  // colours.
  EXPECT_GT(centre.r, 120) << "the red box fills the middle";
  EXPECT_LT(centre.g, 80);
  Pixel panel = At(img, w, 40, 40);
  EXPECT_GT(panel.b, 200) << "the blue panel sits top-left";
  EXPECT_LT(panel.r, 60);
  Pixel ground = At(img, w, w / 2, h - 70);
  EXPECT_GT(ground.g, 100) << "the green ground below the box";
  Pixel sky = At(img, w, w - 10, 10);
  // The background's blue of 0.3 is 0.3 * 255 = 76.5, about 77.
  EXPECT_NEAR(sky.b, 77, 12) << "the camera's background colour above";
  stbi_image_free(img);
}

}  // namespace
}  // namespace cs::render
