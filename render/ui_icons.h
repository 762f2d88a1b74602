#pragma once
// Pictures the UI names instead of shipping bitmaps: an Image whose sprite is "icon/<name>" is
// drawn as that vector icon in its rectangle and colour. Known names: star, bolt (the dash),
// heart, cash (a note with its currency sign), police (a badge).

#include <string>

#include "platform/math/rect.h"

struct ImDrawList;

namespace cs::render {

// Draws the icon `sprite` names; false when it names none (the caller draws the image itself).
bool DrawIcon(ImDrawList* dl, const std::string& sprite, const Rect& r, unsigned int color);

}  // namespace cs::render
