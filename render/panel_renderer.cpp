/*
 * Draws each panel as one shared unit quad, stretched in the vertex shader to the face's corners
 * and textured with its rasterised image. Init must succeed before Draw shows anything. Draw sets
 * the lighting once, then for each panel refreshes the cached texture if needed and issues the
 * quad. Textures not used in a call are deleted at its end, so the cache follows the list passed
 * in. Init, Draw and the destructor all need the GL context to be current.
 */
#include "render/panel_renderer.h"

#include <string>

#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/graphics/world_panel.h"
#include "render/gl_program.h"
#include "render/ui_font.h"

namespace cs::render {
namespace {

// The #version directive has to come before everything but blanks and comments, so it directly
// follows the opening of the raw string. uAxisY points up the face while uv y runs down, hence the
// subtraction.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aUv;
uniform mat4 uViewProj;
uniform vec3 uOrigin;
uniform vec3 uAxisX;
uniform vec3 uAxisY;
out vec2 vUv;
out vec3 vWorld;
void main() {
  // uv (0, 0) is the face's top-left corner.
  vec3 world = uOrigin + uAxisX * aUv.x - uAxisY * aUv.y;
  vUv = aUv;
  vWorld = world;
  gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// The fog amount is squared so it sets in gently: with a range of 50 to 150, a point at distance
// 100 is halfway and gets 0.25 fog. The divisor is held to at least 1, so equal near and far
// values do not divide by zero.
const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec3 vWorld;
uniform sampler2D uTex;
uniform vec3 uAxisX;
uniform vec3 uAxisY;
uniform float uLit;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform float uAmbient;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 fragColor;
void main() {
  // The face is read from the side its normal points to; its back is the board's own shape.
  vec3 n = normalize(cross(uAxisY, uAxisX));
  vec3 toEye = uEye - vWorld;
  if (dot(n, toEye) <= 0.0) discard;
  vec3 base = texture(uTex, vUv).rgb;
  float diffuse = max(dot(n, -uLightDir), 0.0);
  vec3 shaded = base * (uLightColor * diffuse + vec3(uAmbient) * 0.9);
  // A lit face keeps most of its own brightness whatever the sun does.
  vec3 lit = mix(shaded, base * 1.02, uLit);
  float fog = clamp((length(toEye) - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1.0), 0.0, 1.0);
  fragColor = vec4(mix(lit, uFogColor, fog * fog), 1.0);
}
)";

}  // namespace

PanelRenderer::~PanelRenderer() {
  for (auto& [id, t] : textures_)
    if (t.id) glDeleteTextures(1, &t.id);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (program_) glDeleteProgram(program_);
}

bool PanelRenderer::Init() {
  program_ = BuildProgram(kVertex, kFragment, "world panel");
  if (!program_) return false;
  // A name the linked shader does not use gives -1, and GL silently ignores uniforms set at -1.
  uViewProj_ = glGetUniformLocation(program_, "uViewProj");
  uOrigin_ = glGetUniformLocation(program_, "uOrigin");
  uAxisX_ = glGetUniformLocation(program_, "uAxisX");
  uAxisY_ = glGetUniformLocation(program_, "uAxisY");
  uTex_ = glGetUniformLocation(program_, "uTex");
  uLit_ = glGetUniformLocation(program_, "uLit");
  uLightDir_ = glGetUniformLocation(program_, "uLightDir");
  uLightColor_ = glGetUniformLocation(program_, "uLightColor");
  uAmbient_ = glGetUniformLocation(program_, "uAmbient");
  uEye_ = glGetUniformLocation(program_, "uEye");
  uFogColor_ = glGetUniformLocation(program_, "uFogColor");
  uFogRange_ = glGetUniformLocation(program_, "uFogRange");

  // Two triangles whose corners serve as both texture coordinates and position along the face's
  // axes, so the buffer never changes.
  const float quad[] = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &vbo_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  glBindVertexArray(0);

  const std::string path = UiFontPath();
  if (path.empty() || !font_.Load(path))
    Log::Warning("world text: no font found; boards and signs are drawn without their text");
  return true;
}

void PanelRenderer::Draw(const std::vector<WorldPanel*>& panels, const PanelLighting& light) {
  drawn_ = 0;
  // Every entry starts unmarked; those still unmarked after drawing are swept out below.
  for (auto& [id, t] : textures_) t.used = false;
  if (program_ && !panels.empty()) {
    glUseProgram(program_);
    glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, light.viewProj);
    glUniform3f(uLightDir_, light.lightDir.x, light.lightDir.y, light.lightDir.z);
    glUniform3f(uLightColor_, light.lightColor.x, light.lightColor.y, light.lightColor.z);
    glUniform1f(uAmbient_, light.ambient);
    glUniform3f(uEye_, light.eye.x, light.eye.y, light.eye.z);
    glUniform3f(uFogColor_, light.fogColor.x, light.fogColor.y, light.fogColor.z);
    glUniform2f(uFogRange_, light.fogNear, light.fogFar);
    glUniform1i(uTex_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    for (WorldPanel* p : panels) {
      // A face without area is skipped before being marked, so any texture it had is freed in this
      // call and made again if it regains a size.
      if (p->size.x <= 0.0f || p->size.y <= 0.0f) continue;
      Texture& tex = textures_[p->GetInstanceID()];
      tex.used = true;
      if (!tex.id) glGenTextures(1, &tex.id);
      glBindTexture(GL_TEXTURE_2D, tex.id);
      // Rasterising and uploading are the costly part, so they run only when the revision differs.
      // Moving or turning a panel needs neither, since the corners are read anew for each draw.
      if (tex.revision != p->revision()) {
        // font_ is passed even if loading it failed; the rasteriser then leaves out the text.
        PanelImage img = RasterizePanel(*p, &font_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, img.rgba.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        tex.revision = p->revision();
      }
      const Vector3 topLeft = p->WorldPoint({0.0f, 0.0f});
      // The axes are whole edges of the face, not unit vectors, so they carry its size as well as
      // its direction.
      const Vector3 axisX = p->WorldPoint({1.0f, 0.0f}) - topLeft;
      const Vector3 axisY = topLeft - p->WorldPoint({0.0f, 1.0f});
      glUniform3f(uOrigin_, topLeft.x, topLeft.y, topLeft.z);
      glUniform3f(uAxisX_, axisX.x, axisX.y, axisX.z);
      glUniform3f(uAxisY_, axisY.x, axisY.y, axisY.z);
      // An emissive face takes 80 percent of its colour from its own brightness and 20 percent
      // from the shaded result.
      glUniform1f(uLit_, p->emissive ? 0.8f : 0.0f);
      glDrawArrays(GL_TRIANGLES, 0, 6);
      ++drawn_;
    }
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
  }
  // This stays outside the drawing block so that an empty panel list still frees the textures left
  // from earlier calls. erase returns the next entry, which keeps the loop valid while removing.
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.used) {
      ++it;
      continue;
    }
    glDeleteTextures(1, &it->second.id);
    it = textures_.erase(it);
  }
}

}  // namespace cs::render
