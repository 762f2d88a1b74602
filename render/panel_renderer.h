#pragma once
// Draws the world's WorldPanels (billboard faces with text) as textured quads in the scene,
// depth-tested against the shapes and fogged like them. Each face's texture is rasterised on
// the CPU (panel_image.h) and uploaded again only when the face's revision changes; textures of
// faces that are gone are freed. Needs a current OpenGL 3.3 context.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/math/vector3.h"
#include "render/gl.h"
#include "render/panel_image.h"

namespace cs {
class WorldPanel;
}

namespace cs::render {

struct PanelLighting {
  const float* viewProj = nullptr;  // column-major 4x4
  Vector3 eye;
  Vector3 lightDir;
  Vector3 lightColor;
  float ambient = 0.4f;
  Vector3 fogColor;
  float fogNear = 0.0f, fogFar = 1.0f;
};

class PanelRenderer {
 public:
  PanelRenderer() = default;
  ~PanelRenderer();
  PanelRenderer(const PanelRenderer&) = delete;
  PanelRenderer& operator=(const PanelRenderer&) = delete;

  // Compiles the shader and loads the UI's font. False (with a log line) when the shader fails;
  // a missing font only leaves the faces without text.
  bool Init();
  void Draw(const std::vector<WorldPanel*>& panels, const PanelLighting& light);
  int drawnLastFrame() const { return drawn_; }

 private:
  struct Texture {
    GLuint id = 0;
    uint64_t revision = 0;
    bool used = false;
  };
  PanelFont font_;
  GLuint program_ = 0, vao_ = 0, vbo_ = 0;
  GLint uViewProj_ = -1, uOrigin_ = -1, uAxisX_ = -1, uAxisY_ = -1, uTex_ = -1, uLit_ = -1,
        uLightDir_ = -1, uLightColor_ = -1, uAmbient_ = -1, uEye_ = -1, uFogColor_ = -1,
        uFogRange_ = -1;
  // By the panel's instance id, so a new panel at an old one's address gets its own texture.
  std::unordered_map<int, Texture> textures_;
  int drawn_ = 0;
};

}  // namespace cs::render
