/*
 * Builds a GL program from two shader sources, returning 0 on failure with every intermediate
 * object deleted. The caller owns the returned program and needs a current GL context for the
 * call.
 */
#include "render/gl_program.h"

#include <string>

#include "platform/core/log.h"

namespace cs::render {

namespace {

GLuint Compile(GLenum kind, const char* src, std::string_view what) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char buf[1024];
    // GL cuts a longer log to fit the buffer and ends it with a null.
    glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
    Log::Error(std::string(what) + " shader did not compile: " + buf);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

GLuint BuildProgram(const char* vertexSource, const char* fragmentSource, std::string_view what) {
  // Both stages are compiled before either is checked, so errors in both get logged.
  GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, what);
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, what);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // An attached shader is only marked for deletion here and goes when the program does.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    Log::Error(std::string(what) + " shader did not link");
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

}  // namespace cs::render
