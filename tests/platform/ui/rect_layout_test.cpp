#include "platform/ui/rect_layout.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/canvas.h"
#include "support/engine_fixture.h"

namespace cs {
namespace {

class RectLayoutTest : public test::EngineFixture {
 protected:
  Canvas* canvas = nullptr;
  RectLayout* panel = nullptr;
  RectLayout* button = nullptr;
  void SetUp() override {
    EngineFixture::SetUp();
    Build([&] {
      auto* c = GameObject::Create("Canvas");
      canvas = c->AddComponent<Canvas>();
      auto* p = GameObject::Create("Panel", c->transform());
      panel = p->AddComponent<RectLayout>();
      auto* b = GameObject::Create("Button", p->transform());
      button = b->AddComponent<RectLayout>();
      return c;
    });
  }
};

void ExpectRect(const Rect& r, float x, float y, float w, float h) {
  EXPECT_NEAR(r.x, x, 1e-2f);
  EXPECT_NEAR(r.y, y, 1e-2f);
  EXPECT_NEAR(r.width, w, 1e-2f);
  EXPECT_NEAR(r.height, h, 1e-2f);
}

TEST_F(RectLayoutTest, AnchoredElementsAtReferenceAndHalfResolution) {
  // Panel: bottom-left corner, 100 right and 50 up, 400 x 200.
  panel->Place({0, 0}, {100, 50}, {400, 200});
  // Button: stretched over the panel with a 10 unit margin.
  button->Stretch(10);
  ExpectRect(panel->ScreenRect({1920, 1080}), 100, 1080 - 50 - 200, 400, 200);
  ExpectRect(button->ScreenRect({1920, 1080}), 110, 1080 - 60 - 180, 380, 180);
  // Same aspect, half the pixels: everything halves.
  ExpectRect(panel->ScreenRect({960, 540}), 50, 540 - 25 - 100, 200, 100);
  EXPECT_TRUE(button->ContainsScreenPoint({60, 430}, {960, 540}));
  EXPECT_FALSE(button->ContainsScreenPoint({10, 10}, {960, 540}));
}

TEST_F(RectLayoutTest, PivotAndAnchorsPlaceTheElement) {
  struct Case {
    Vector2 anchorMin, anchorMax, pivot, pos, size;
    Rect canvasRect;  // y up, reference resolution
  };
  const Case cases[] = {
      // centred, 200 x 100
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {860, 490, 200, 100}},
      // top-right corner, pivot at its own top-right, 20 in from each edge
      {{1, 1}, {1, 1}, {1, 1}, {-20, -20}, {300, 80}, {1600, 980, 300, 80}},
      // a bar across the bottom, 120 high
      {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 120}, {0, 0, 1920, 120}},
  };
  for (const Case& c : cases) {
    panel->anchorMin = c.anchorMin;
    panel->anchorMax = c.anchorMax;
    panel->pivot = c.pivot;
    panel->anchoredPosition = c.pos;
    panel->sizeDelta = c.size;
    Rect r = panel->CanvasRect({1920, 1080});
    ExpectRect(r, c.canvasRect.x, c.canvasRect.y, c.canvasRect.width, c.canvasRect.height);
  }
}

TEST_F(RectLayoutTest, WiderWindowsBlendWidthAndHeightScale) {
  canvas->matchWidthOrHeight = 0.5f;
  float s = canvas->ScaleFactor({3840, 1080});  // twice as wide, same height
  EXPECT_NEAR(s, std::sqrt(2.0f), 1e-4f);
  canvas->matchWidthOrHeight = 1.0f;
  EXPECT_NEAR(canvas->ScaleFactor({3840, 1080}), 1.0f, 1e-5f);
  Vector2 size = canvas->CanvasSize({3840, 1080});
  EXPECT_NEAR(size.x, 3840, 1e-2f);
  EXPECT_NEAR(size.y, 1080, 1e-2f);
  // A full-width bar then covers the whole wider window.
  panel->anchorMin = {0, 0};
  panel->anchorMax = {1, 0};
  panel->pivot = {0.5f, 0};
  panel->sizeDelta = {0, 100};
  ExpectRect(panel->ScreenRect({3840, 1080}), 0, 980, 3840, 100);
  EXPECT_EQ(Canvas::Of(button), canvas);
}

}  // namespace
}  // namespace cs
