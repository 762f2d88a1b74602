#pragma once
// A text label.

#include <cstdint>
#include <string>

#include "platform/ui/graphic.h"

namespace cs {

enum class TextAnchor : uint8_t {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

class Text : public Graphic {
 public:
  const std::string& text() const { return text_; }
  void set_text(std::string t);
  int fontSize() const { return font_size_; }
  void set_fontSize(int s) { font_size_ = s < 1 ? 1 : s; }
  TextAnchor alignment() const { return alignment_; }
  void set_alignment(TextAnchor a) { alignment_ = a; }

  // How many times the text was set to a different value (for tests).
  int changeCount() const { return change_count_; }

 private:
  std::string text_;
  int font_size_ = 14;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  int change_count_ = 0;
};

}  // namespace cs
