/*
 * Checks how RasterizePanel turns a WorldPanel's rectangles and text into RGBA pixels. The fixture
 * builds one blue panel, the drawing tests add shapes or text to it, and the resulting image is
 * judged by probing single pixels or counting coloured ones inside a rectangle given in face
 * units. Text needs a PanelFont loaded from an installed UI font, so those tests skip when no such
 * font is found.
 */
#include "render/panel_image.h"

#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/graphics/world_panel.h"
#include "render/ui_font.h"
#include "support/engine_fixture.h"

namespace cs::render {
namespace {

class PanelImageTest : public test::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    panel = Build([&] { return GameObject::Create("Face")->AddComponent<WorldPanel>(); });
    panel->size = {8, 4};
    // Only the width is set; the height follows from the face's shape: 256 * 4 / 8 = 128 pixels.
    panel->textureWidth = 256;
    panel->background = Color(0, 0, 1);
  }
  // Pixels in the face-unit rectangle `r` that are near `c`.
  static int CountNear(const PanelImage& img, Rect r, Color c) {
    int n = 0;
    // Face units are fractions of the image, cut down to whole pixels with the far edge left out:
    // x 0.1 to 0.6 of 256 visits columns 25 to 152.
    for (int y = static_cast<int>(r.y * img.height); y < static_cast<int>(r.yMax() * img.height);
         ++y)
      for (int x = static_cast<int>(r.x * img.width); x < static_cast<int>(r.xMax() * img.width);
           ++x) {
        Color p = img.At(x, y);
        if (std::abs(p.r - c.r) < 0.1f && std::abs(p.g - c.g) < 0.1f && std::abs(p.b - c.b) < 0.1f)
          ++n;
      }
    return n;
  }
  WorldPanel* panel = nullptr;
};

TEST_F(PanelImageTest, TheFaceKeepsItsShapeAndDrawsRectanglesInOrder) {
  panel->AddRect({0.0f, 0.0f, 0.5f, 0.5f}, Color(1, 0, 0));
  // Covers columns 64 to 191 and rows 32 to 95, so the probe at (100, 50) lies in both rectangles
  // and shows which was painted last.
  panel->AddRect({0.25f, 0.25f, 0.5f, 0.5f}, Color(0, 1, 0));
  PanelImage img = RasterizePanel(*panel, nullptr);
  EXPECT_EQ(img.width, 256);
  EXPECT_EQ(img.height, 128);
  EXPECT_EQ(img.rgba.size(), 256u * 128u * 4u);
  EXPECT_NEAR(img.At(10, 10).r, 1.0f, 0.01f);    // red, top-left
  EXPECT_NEAR(img.At(100, 50).g, 1.0f, 0.01f);   // green over red where they overlap
  EXPECT_NEAR(img.At(250, 120).b, 1.0f, 0.01f);  // the background, bottom-right
  EXPECT_NEAR(img.At(250, 120).a, 1.0f, 0.01f);
}

TEST_F(PanelImageTest, TextIsDrawnInsideItsBoxInTheUiFont) {
  const std::string path = UiFontPath();
  if (path.empty()) GTEST_SKIP() << "no UI font installed";
  PanelFont font;
  ASSERT_TRUE(font.Load(path));
  const Rect box{0.1f, 0.2f, 0.5f, 0.3f};
  panel->AddText(box, "Play Now \xE2\x98\x85", Color::white(), 0.25f, PanelAlign::Left);
  PanelImage img = RasterizePanel(*panel, &font);
  const int inside = CountNear(img, box, Color::white());
  EXPECT_GT(inside, 200);
  // Nothing spills far outside the box.
  EXPECT_EQ(CountNear(img, {0.7f, 0.0f, 0.3f, 1.0f}, Color::white()), 0);
  EXPECT_EQ(CountNear(img, {0.0f, 0.6f, 1.0f, 0.4f}, Color::white()), 0);
  // Without a font the same face has no text at all.
  EXPECT_EQ(CountNear(RasterizePanel(*panel, nullptr), box, Color::white()), 0);
}

TEST_F(PanelImageTest, ATextTooWideForItsBoxShrinksToFit) {
  const std::string path = UiFontPath();
  if (path.empty()) GTEST_SKIP() << "no UI font installed";
  PanelFont font;
  ASSERT_TRUE(font.Load(path));
  const Rect box{0.1f, 0.1f, 0.3f, 0.5f};
  panel->AddText(box, "Much too long a headline", Color(1, 0, 0), 0.4f, PanelAlign::Center);
  PanelImage img = RasterizePanel(*panel, &font);
  // Any red at all: the letters' edges blend into the blue.
  auto inked = [&](Rect r) {
    int n = 0;
    for (int y = static_cast<int>(r.y * img.height); y < static_cast<int>(r.yMax() * img.height);
         ++y)
      for (int x = static_cast<int>(r.x * img.width); x < static_cast<int>(r.xMax() * img.width);
           ++x)
        n += img.At(x, y).r > 0.3f ? 1 : 0;
    return n;
  };
  EXPECT_GT(inked(box), 50);
  // The box spans 0.1 to 0.4 across. The probes stop at 0.095 and start again at 0.405, which
  // leaves about one pixel on each side for rounding.
  EXPECT_EQ(inked({0.0f, 0.0f, 0.095f, 1.0f}), 0);
  EXPECT_EQ(inked({0.405f, 0.0f, 0.595f, 1.0f}), 0);
}

TEST_F(PanelImageTest, AFileThatIsNotAFontIsRefusedWithAWarning) {
  PanelFont font;
  // A file that exists but holds no font, then a path that cannot be opened: both loads must
  // return false.
  EXPECT_FALSE(font.Load(std::string(CS_SOURCE_DIR) + "/README.md"));
  EXPECT_FALSE(font.loaded());
  EXPECT_FALSE(font.Load("/nonexistent/font.ttf"));
  EXPECT_TRUE(log.Contains("cannot read the font"));
}

}  // namespace
}  // namespace cs::render
