/*
 * Paints a panel into an RGBA pixel buffer in a fixed order: background, rectangles, then text,
 * each blended over what is already there. Panel areas are fractions of the image with y running
 * down, and become pixels only while drawing. Text is decoded to code points, measured, shrunk to
 * fit its box and then drawn glyph by glyph from the loaded font. Without a loaded font the text
 * step is skipped.
 */
#include "render/panel_image.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/core/log.h"
#include "platform/graphics/world_panel.h"

// Dear ImGui builds its own private copy; this one is private to this file.
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace cs::render {

// stb_truetype does not copy the font: info points into data, so data must stay unchanged for as
// long as info is used.
struct PanelFont::Impl {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
};

PanelFont::PanelFont() : impl_(std::make_unique<Impl>()) {}
PanelFont::~PanelFont() = default;

bool PanelFont::Load(const std::string& path) {
  // Cleared first, because a failed reload has already replaced the bytes the earlier font was
  // using.
  loaded_ = false;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::Warning("world text: cannot read the font " + path);
    return false;
  }
  impl_->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // A file that does not start like a font is refused before the font reader looks further.
  const int offset =
      impl_->data.size() < 12 ? -1 : stbtt_GetFontOffsetForIndex(impl_->data.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&impl_->info, impl_->data.data(), offset)) {
    Log::Warning("world text: " + path + " is not a TrueType font");
    return false;
  }
  loaded_ = true;
  return true;
}

Color PanelImage::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {};
  const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

namespace {

// Adding 0.5 rounds to the nearest step: 0.5 becomes 128.
uint8_t Byte(float v) {
  return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Code points of UTF-8 text; a byte that does not start a well-formed sequence stands for itself.
std::vector<int> CodePoints(const std::string& s) {
  std::vector<int> out;
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the number of continuation bytes, 1 to 3. The bytes C3 A9
    // have n = 1: C3 keeps its low five bits, 3, and A9 adds six more, giving 3 * 64 + 41 = 233.
    const int n = (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 0;
    int cp = n ? c & (0x3F >> n) : c;
    bool ok = n > 0;
    for (int k = 1; ok && k <= n; ++k) {
      if (i + k >= s.size()) {
        ok = false;
        break;
      }
      const unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc >> 6) != 2) ok = false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {
      // Only the first byte is consumed, so decoding picks up again at the very next byte after a
      // broken or cut-off sequence.
      out.push_back(c);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(n) + 1;
  }
  return out;
}

class Canvas {
 public:
  Canvas(PanelImage& img) : img_(img) {}
  // Mixes c over the pixel by its alpha times coverage. Pixels outside the image are ignored, so
  // callers may draw past the edges, and the result is opaque whatever c's alpha is.
  void Blend(int x, int y, Color c, float coverage) {
    if (x < 0 || y < 0 || x >= img_.width || y >= img_.height) return;
    uint8_t* p = &img_.rgba[(static_cast<size_t>(y) * img_.width + x) * 4];
    const float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
    p[0] = Byte(c.r * a + p[0] / 255.0f * (1.0f - a));
    p[1] = Byte(c.g * a + p[1] / 255.0f * (1.0f - a));
    p[2] = Byte(c.b * a + p[2] / 255.0f * (1.0f - a));
    p[3] = 255;
  }
  void Fill(const Rect& r, Color c) {
    // Edges round outwards, so a partly covered pixel is painted in full: 0.25 to 0.75 of a 10
    // pixel width fills columns 2 to 7.
    const int x0 = static_cast<int>(std::floor(r.x * img_.width));
    const int x1 = static_cast<int>(std::ceil(r.xMax() * img_.width));
    const int y0 = static_cast<int>(std::floor(r.y * img_.height));
    const int y1 = static_cast<int>(std::ceil(r.yMax() * img_.height));
    for (int y = std::max(0, y0); y < std::min(img_.height, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(img_.width, x1); ++x) Blend(x, y, c, 1.0f);
  }

 private:
  PanelImage& img_;
};

void DrawText(Canvas& canvas, const PanelImage& img, const PanelText& t, stbtt_fontinfo& font) {
  const std::vector<int> cps = CodePoints(t.text);
  if (cps.empty()) return;
  const float boxX = t.area.x * img.width, boxY = t.area.y * img.height;
  const float boxW = t.area.width * img.width, boxH = t.area.height * img.height;
  float px = std::min(t.height * img.height, boxH);
  if (px < 2.0f || boxW < 2.0f) return;
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&font, &ascent, &descent, &gap);
  // Measures with the same advances and kerning as the drawing loop below; the two must agree or
  // centred and right-aligned text would be misplaced.
  auto widthAt = [&](float scale) {
    float w = 0.0f;
    for (size_t i = 0; i < cps.size(); ++i) {
      int adv = 0, lsb = 0;
      stbtt_GetCodepointHMetrics(&font, cps[i], &adv, &lsb);
      w += adv * scale;
      if (i + 1 < cps.size()) w += stbtt_GetCodepointKernAdvance(&font, cps[i], cps[i + 1]) * scale;
    }
    return w;
  };
  // The letters' height is the font's ascent above its baseline.
  float scale = px / static_cast<float>(ascent);
  float width = widthAt(scale);
  if (width > boxW) {
    // Width grows in proportion to scale, so one correction is enough: 300 pixels of text in a 200
    // pixel box is scaled by 2/3, in height as well.
    scale *= boxW / width;
    width = boxW;
  }
  float x = boxX;
  if (t.align == PanelAlign::Center) x = boxX + (boxW - width) * 0.5f;
  if (t.align == PanelAlign::Right) x = boxX + boxW - width;
  // The font's descent is negative, so this adds the part below the baseline. With ascent 800,
  // descent -200 and scale 0.02 the text is 20 high; in a 40 high box the baseline falls at 10 +
  // 16 = 26.
  const float textH = (ascent - descent) * scale;
  const float baseline = boxY + (boxH - textH) * 0.5f + ascent * scale;
  std::vector<unsigned char> glyph;
  for (size_t i = 0; i < cps.size(); ++i) {
    // The fraction of x is rendered into the glyph and the whole part places it, so spacing is not
    // rounded letter by letter.
    const float shift = x - std::floor(x);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBoxSubpixel(&font, cps[i], scale, scale, shift, 0.0f, &x0, &y0, &x1,
                                        &y1);
    const int gw = x1 - x0, gh = y1 - y0;
    // A space has an empty bitmap but still moves x on below.
    if (gw > 0 && gh > 0) {
      glyph.assign(static_cast<size_t>(gw) * gh, 0);
      stbtt_MakeCodepointBitmapSubpixel(&font, glyph.data(), gw, gh, gw, scale, scale, shift, 0.0f,
                                        cps[i]);
      const int ox = static_cast<int>(std::floor(x)) + x0;
      const int oy = static_cast<int>(std::lround(baseline)) + y0;
      for (int gy = 0; gy < gh; ++gy)
        for (int gx = 0; gx < gw; ++gx)
          if (unsigned char v = glyph[static_cast<size_t>(gy) * gw + gx])
            canvas.Blend(ox + gx, oy + gy, t.color, v / 255.0f);
    }
    int adv = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&font, cps[i], &adv, &lsb);
    x += adv * scale;
    if (i + 1 < cps.size()) x += stbtt_GetCodepointKernAdvance(&font, cps[i], cps[i + 1]) * scale;
  }
}

}  // namespace

PanelImage RasterizePanel(const WorldPanel& panel, const PanelFont* font) {
  PanelImage img;
  img.width = std::clamp(panel.textureWidth, 16, 2048);
  // The shape comes from the panel's world size: 4 by 1 at 512 pixels across gives 128 rows. A
  // panel without width falls back to half as high as wide.
  const float aspect = panel.size.x > 0.0f ? panel.size.y / panel.size.x : 0.5f;
  img.height = std::clamp(static_cast<int>(std::lround(img.width * aspect)), 8, 2048);
  img.rgba.assign(static_cast<size_t>(img.width) * img.height * 4, 255);
  Canvas canvas(img);
  canvas.Fill({0, 0, 1, 1}, Color(panel.background.r, panel.background.g, panel.background.b));
  for (const PanelRect& r : panel.rects()) canvas.Fill(r.area, r.color);
  if (font && font->loaded())
    for (const PanelText& t : panel.texts()) DrawText(canvas, img, t, font->impl().info);
  return img;
}

}  // namespace cs::render
