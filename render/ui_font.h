#pragma once
// The typeface the front end draws with, everywhere: the UI's labels and the text on faces in
// the world (billboards).

#include <string>

namespace cs::render {

// The TrueType file of the UI's font, or empty when none of the known ones is installed.
std::string UiFontPath();

}  // namespace cs::render
