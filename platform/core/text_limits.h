#pragma once
// Guards for text that comes from outside the program (configuration files, remote documents,
// HTTP answers, scenario scripts): how deep a JSON text nests, checked before it is parsed, since
// reading or writing a deeply nested value recurses once per level; and a form of outside text
// that is safe to write into the log on one line.

#include <cstddef>
#include <string>
#include <string_view>

namespace cs {

// The nesting a JSON text read from outside may have, and its size.
inline constexpr int kMaxOutsideJsonDepth = 64;
inline constexpr size_t kMaxOutsideJsonBytes = 4 * 1024 * 1024;

// The deepest nesting of arrays and objects in `text`, strings skipped.
int JsonNestingDepth(std::string_view text);

// Empty when `text` may be parsed as outside JSON; otherwise why not ("nests deeper than 64
// levels", "is larger than ... bytes").
std::string OutsideJsonProblem(std::string_view text, int maxDepth = kMaxOutsideJsonDepth,
                               size_t maxBytes = kMaxOutsideJsonBytes);

// `text` with every control character (newline, escape, ...) and backslash written as an escape
// ("\n", "\x1b", "\\"), cut to `maxChars` with "..." so one answer cannot flood the log.
std::string EscapeForLog(std::string_view text, size_t maxChars = 512);

}  // namespace cs
