/*
 * Turns a sprite name into a few ImGui primitives laid out as fractions of the target rectangle,
 * so icons scale with it. DrawIcon checks the prefix, picks a square or the full rectangle, and
 * calls one shape helper; Shade derives darker details from the single colour passed in. An
 * unknown name returns false before anything is drawn.
 */
#include "render/ui_icons.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace cs::render {

namespace {

constexpr float kPi = 3.14159265f;

// A factor below 1 darkens; alpha passes through unchanged, so rims fade together with the icon.
ImU32 Shade(ImU32 c, float f) {
  ImVec4 v = ImGui::ColorConvertU32ToFloat4(c);
  return ImGui::ColorConvertFloat4ToU32(
      ImVec4(std::min(1.0f, v.x * f), std::min(1.0f, v.y * f), std::min(1.0f, v.z * f), v.w));
}

// A five-pointed star as a fan of triangles from its centre, with a darker rim.
void Star(ImDrawList* dl, ImVec2 c, float outer, ImU32 col) {
  const float inner = outer * 0.45f;
  ImVec2 p[10];
  for (int i = 0; i < 10; ++i) {
    // Screen y grows downwards, so starting at -90 degrees puts an outer point at the top; steps
    // of 36 degrees alternate outer and inner radius.
    const float a = -kPi * 0.5f + static_cast<float>(i) * kPi / 5.0f;
    const float rad = i % 2 == 0 ? outer : inner;
    p[i] = ImVec2(c.x + std::cos(a) * rad, c.y + std::sin(a) * rad);
  }
  for (int i = 0; i < 10; ++i) dl->AddTriangleFilled(c, p[i], p[(i + 1) % 10], col);
  dl->AddPolyline(p, 10, Shade(col, 0.6f), ImDrawFlags_Closed, std::max(1.0f, outer * 0.08f));
}

// A lightning bolt of two slanted parts.
void Bolt(ImDrawList* dl, const Rect& r, ImU32 col) {
  auto at = [&](float u, float v) { return ImVec2(r.x + r.width * u, r.y + r.height * v); };
  dl->AddQuadFilled(at(0.58f, 0.0f), at(0.20f, 0.56f), at(0.50f, 0.56f), at(0.78f, 0.0f), col);
  dl->AddQuadFilled(at(0.50f, 0.44f), at(0.22f, 1.0f), at(0.82f, 0.40f), at(0.50f, 0.40f), col);
  dl->AddTriangleFilled(at(0.20f, 0.56f), at(0.82f, 0.40f), at(0.50f, 0.40f), col);
}

void Heart(ImDrawList* dl, const Rect& r, ImU32 col) {
  const float rad = r.width * 0.26f;
  const ImVec2 l(r.x + r.width * 0.29f, r.y + r.height * 0.34f);
  const ImVec2 rr(r.x + r.width * 0.71f, r.y + r.height * 0.34f);
  // The lobes span 0.03 to 0.97 of the width and overlap in the middle (0.55 against 0.45), so no
  // gap opens above the triangle.
  dl->AddCircleFilled(l, rad, col, 24);
  dl->AddCircleFilled(rr, rad, col, 24);
  dl->AddTriangleFilled(ImVec2(r.x + r.width * 0.04f, r.y + r.height * 0.42f),
                        ImVec2(r.x + r.width * 0.96f, r.y + r.height * 0.42f),
                        ImVec2(r.x + r.width * 0.5f, r.y + r.height * 0.95f), col);
}

void Cash(ImDrawList* dl, const Rect& r, ImU32 col) {
  const ImVec2 a(r.x, r.y + r.height * 0.2f), b(r.xMax(), r.y + r.height * 0.8f);
  const float round = r.height * 0.08f;
  dl->AddRectFilled(a, b, col, round);
  dl->AddRect(ImVec2(a.x + r.width * 0.06f, a.y + r.height * 0.07f),
              ImVec2(b.x - r.width * 0.06f, b.y - r.height * 0.07f), Shade(col, 0.6f), round, 0,
              std::max(1.0f, r.height * 0.04f));
  const float size = r.height * 0.55f;
  ImFont* font = ImGui::GetFont();
  const ImVec2 ts = font->CalcTextSizeA(size, FLT_MAX, 0.0f, "$");
  dl->AddText(font, size, ImVec2(r.x + (r.width - ts.x) * 0.5f, r.y + (r.height - ts.y) * 0.5f),
              Shade(col, 0.45f), "$");
}

void Badge(ImDrawList* dl, const Rect& r, ImU32 col) {
  const ImVec2 c(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
  dl->AddCircleFilled(c, r.width * 0.48f, Shade(col, 0.5f), 32);
  Star(dl, c, r.width * 0.4f, col);
}

}  // namespace

bool DrawIcon(ImDrawList* dl, const std::string& sprite, const Rect& r, unsigned int color) {
  constexpr std::string_view kPrefix = "icon/";
  // A sprite shorter than the prefix, even an empty one, simply fails to match, since position 0
  // is valid in any string.
  if (sprite.compare(0, kPrefix.size(), kPrefix) != 0) return false;
  const std::string_view name = std::string_view(sprite).substr(kPrefix.size());
  // Icons keep their shape in a rectangle of any proportions: a square in its middle.
  const float side = std::min(r.width, r.height);
  const Rect sq{r.x + (r.width - side) * 0.5f, r.y + (r.height - side) * 0.5f, side, side};
  if (name == "star") {
    // The lower points reach about 0.40 of the side below the centre but the top one 0.50 above
    // it, so 0.53 balances the star.
    Star(dl, ImVec2(sq.x + side * 0.5f, sq.y + side * 0.53f), side * 0.5f, color);
  } else if (name == "bolt") {
    Bolt(dl, sq, color);
  } else if (name == "heart") {
    Heart(dl, sq, color);
  } else if (name == "cash") {
    // The note fills the whole rectangle, while Heart and Badge take their radii from the width
    // alone and so need the square.
    Cash(dl, r, color);
  } else if (name == "police") {
    Badge(dl, sq, color);
  } else {
    return false;
  }
  return true;
}

}  // namespace cs::render
