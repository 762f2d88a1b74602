#pragma once
// Compiles and links a vertex and a fragment shader into one program. On failure it logs the
// compiler's or linker's message under `what` ("scene shader did not compile: ...") and
// returns 0.

#include <string_view>

#include "render/gl.h"

namespace cs::render {

GLuint BuildProgram(const char* vertexSource, const char* fragmentSource, std::string_view what);

}  // namespace cs::render
