#pragma once
// Turns a WorldPanel's face into pixels on the CPU: its background, its rectangles and its text
// in the UI's typeface (stb_truetype). The renderer uploads the result as the face's texture;
// tests read the pixels directly.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/color.h"

namespace cs {
class WorldPanel;
}

namespace cs::render {

// A TrueType font loaded from a file. Without one, faces are drawn without their text.
class PanelFont {
 public:
  PanelFont();
  ~PanelFont();
  PanelFont(const PanelFont&) = delete;
  PanelFont& operator=(const PanelFont&) = delete;

  bool Load(const std::string& path);
  bool loaded() const { return loaded_; }

  struct Impl;
  Impl& impl() const { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
  bool loaded_ = false;
};

// Rows top first, four bytes (RGBA) a pixel.
struct PanelImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
  Color At(int x, int y) const;
};

// The face at `panel.textureWidth` pixels across (at least 16, at most 2048), its height from
// the face's shape.
PanelImage RasterizePanel(const WorldPanel& panel, const PanelFont* font);

}  // namespace cs::render
