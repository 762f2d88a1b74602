/*
 * Returns the first of two fixed font paths that exists, bold preferred, else an empty string.
 */
#include "render/ui_font.h"

#include <filesystem>
#include <system_error>

namespace cs::render {

std::string UiFontPath() {
  const char* candidates[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                              "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
  // With an error code, a failed lookup is skipped rather than thrown.
  std::error_code ec;
  for (const char* c : candidates)
    if (std::filesystem::is_regular_file(c, ec)) return c;
  return {};
}

}  // namespace cs::render
