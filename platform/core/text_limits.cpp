/*
 * Checks outside text with plain byte scans, without building any JSON values. The problem check
 * tests size first and depth second; the escaper works independently of both.
 */
#include "platform/core/text_limits.h"

#include <algorithm>

namespace cs {

int JsonNestingDepth(std::string_view text) {
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if ((c == ']' || c == '}') && depth > 0) {
      // A closer without an opener is ignored, so depth never drops below zero and cannot offset
      // later nesting: "]][[" gives 2.
      --depth;
    }
  }
  return deepest;
}

std::string OutsideJsonProblem(std::string_view text, int maxDepth, size_t maxBytes) {
  if (text.size() > maxBytes) return "is larger than " + std::to_string(maxBytes) + " bytes";
  if (JsonNestingDepth(text) > maxDepth)
    return "nests deeper than " + std::to_string(maxDepth) + " levels";
  return "";
}

std::string EscapeForLog(std::string_view text, size_t maxChars) {
  static const char* hex = "0123456789abcdef";
  std::string out;
  out.reserve(std::min(text.size(), maxChars) + 8);
  for (size_t i = 0; i < text.size(); ++i) {
    // Tested before each byte, so an escape is never split. The result can pass maxChars by up to
    // 3, plus the dots, which the 8 spare bytes reserved above cover.
    if (out.size() >= maxChars) {
      out += "...";
      break;
    }
    // Unsigned, so bytes from 0x80 up are not taken for control characters and pass through
    // unchanged.
    const auto c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\\':
        out += "\\\\";
        break;
      default:
        if (c < 0x20 || c == 0x7f) {
          out += "\\x";
          out += hex[c >> 4];
          out += hex[c & 15];
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out;
}

}  // namespace cs
