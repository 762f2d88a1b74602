#pragma once
// Draws every active ShapeRenderer through the main camera with one shader: a diffuse term from
// the main directional light, an ambient term, and distance fog toward the camera's background
// colour. Shapes of one kind go out in one instanced draw, the opaque ones first and then the
// see-through ones (smoke, fire, glass) without writing depth, so they never hide what is behind
// them. The world's text faces (WorldPanel) go between the two, through PanelRenderer. Needs a
// current OpenGL 3.3 context.

#include <cstdint>
#include <vector>

#include "render/gl.h"
#include "render/panel_renderer.h"

namespace cs {
class Camera;
class VisibilitySystem;
}  // namespace cs

namespace cs::render {

class SceneRenderer {
 public:
  SceneRenderer() = default;
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Compiles the shader and uploads the meshes. False (with a log line) when that fails.
  bool Init();
  // Clears to the camera's background (or a default sky without a camera) and draws the shapes.
  void Draw(VisibilitySystem* shapes, Camera* camera, int width, int height);
  // Shapes sent in the last Draw.
  int drawnLastFrame() const { return drawn_; }
  // World panels drawn in the last Draw.
  int panelsDrawnLastFrame() const { return panels_.drawnLastFrame(); }

 private:
  struct Mesh {
    GLuint vao = 0, vbo = 0, ibo = 0, instances = 0;
    GLsizei indexCount = 0;
  };
  Mesh meshes_[5];
  GLuint program_ = 0;
  GLint uViewProj_ = -1, uLightDir_ = -1, uLightColor_ = -1, uAmbient_ = -1, uEye_ = -1,
        uFogColor_ = -1, uFogRange_ = -1;
  // Per kind: opaque shapes, then see-through ones (drawn after, without writing depth).
  std::vector<float> batch_[5];
  std::vector<float> clear_batch_[5];
  int drawn_ = 0;
  PanelRenderer panels_;
};

}  // namespace cs::render
