/*
 * Collects the visible shapes into float records on the CPU and sends them to OpenGL as instanced
 * draws, at most one per shape kind for the opaque group and one for the see-through group. Init
 * has to succeed first: it links the program and gives each kind a vertex array that joins its
 * static mesh with a per-instance buffer. Draw fills that buffer anew for each group and passes
 * the same light and fog values to the panel renderer in between. The record packed in Draw, the
 * attribute sizes in Init and the vertex shader's inputs describe one layout and must change
 * together.
 */
#include "render/scene_renderer.h"

#include <cmath>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/graphics/camera.h"
#include "platform/graphics/light.h"
#include "platform/graphics/shape_renderer.h"
#include "platform/graphics/visibility_system.h"
#include "render/gl_program.h"
#include "render/primitive_mesh.h"

namespace cs::render {
namespace {

// Per instance: the shape's centre, its three scaled local axes in world space, its colour,
// and its main texture's stripes (repeats along v, offset, contrast; no stripes at 0 repeats).
constexpr int kInstanceFloats = 3 + 9 + 4 + 3;
// One attribute holds at most four floats, so the 19 floats are split into six, at locations 2 to
// 7 after position and normal.
constexpr int kInstanceAttributes = 6;

// The axes already carry rotation times size, so a corner at 0.5 along X of a shape 4 wide lands 2
// units from its centre. An axis of zero length adds nothing to the normal instead of dividing by
// zero.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 iOrigin;
layout(location = 3) in vec3 iAxisX;
layout(location = 4) in vec3 iAxisY;
layout(location = 5) in vec3 iAxisZ;
layout(location = 6) in vec4 iColor;
layout(location = 7) in vec3 iStripes;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColor;
out vec3 vStripes;
out float vV;
vec3 inv(vec3 a) { float d = dot(a, a); return d > 1e-12 ? a / d : vec3(0.0); }
void main() {
  vec3 world = iOrigin + iAxisX * aPos.x + iAxisY * aPos.y + iAxisZ * aPos.z;
  // The inverse transpose of [X Y Z] for orthogonal axes of any length.
  vNormal = inv(iAxisX) * aNormal.x + inv(iAxisY) * aNormal.y + inv(iAxisZ) * aNormal.z;
  vWorld = world;
  vColor = iColor;
  vStripes = iStripes;
  // The texture's v runs along the unit shape's Z, 0 at its back and 1 at its front.
  vV = aPos.z + 0.5;
  gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// Normals are turned toward the eye because back faces are drawn as well. The second half of each
// stripe link is darkened by the contrast value. Fog is squared to stay thin nearby: halfway
// through its range it covers 0.25, not 0.5.
const char* kFragment = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
in vec4 vColor;
in vec3 vStripes;
in float vV;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform float uAmbient;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 fragColor;
void main() {
  vec3 n = normalize(vNormal);
  vec3 toEye = uEye - vWorld;
  if (dot(n, toEye) < 0.0) n = -n;
  float diffuse = max(dot(n, -uLightDir), 0.0);
  // A little sky light from above so faces away from the sun keep their shape.
  float sky = 0.5 + 0.5 * n.y;
  vec3 base = vColor.rgb;
  if (vStripes.x > 0.0) {
    // Five links in each repeat of the texture.
    float v = fract((vV * vStripes.x + vStripes.y) * 5.0);
    base *= mix(1.0, 1.0 - vStripes.z, step(0.5, v));
  }
  vec3 lit = base * (uLightColor * diffuse + vec3(uAmbient) * (0.6 + 0.4 * sky));
  float fog = clamp((length(toEye) - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1.0), 0.0, 1.0);
  fragColor = vec4(mix(lit, uFogColor, fog * fog), vColor.a);
}
)";

// Column-major 4x4 for a camera at `pos` with axes right/up/forward (left-handed, looking
// along +forward), with a perspective that maps near..far to -1..1.
void ViewProjection(const Camera& cam, float aspect, float out[16]) {
  const Transform* t = cam.transform();
  Quaternion q = t->rotation();
  Vector3 r = q * Vector3::right(), u = q * Vector3::up(), f = q * Vector3::forward();
  Vector3 p = t->position();
  float n = cam.nearClipPlane, fa = cam.farClipPlane;
  // The field of view is the vertical angle in degrees: at 90 fy is 1, and with an aspect of 2 fx
  // is 0.5, so a wider window shows more at the sides instead of stretching the picture.
  float fy = 1.0f / std::tan(cam.fieldOfView * 0.5f * Mathf::Deg2Rad);
  float fx = fy / aspect;
  // Near and far must differ. With near 1 and far 101, a is 1.02 and b is -2.02: depth 1 gives -1
  // / 1 = -1, and depth 101 gives 101 / 101 = 1.
  float a = (fa + n) / (fa - n), b = -2.0f * fa * n / (fa - n);
  // rows of the view matrix
  float vr[4] = {r.x, r.y, r.z, -Vector3::Dot(r, p)};
  float vu[4] = {u.x, u.y, u.z, -Vector3::Dot(u, p)};
  float vf[4] = {f.x, f.y, f.z, -Vector3::Dot(f, p)};
  // The last row repeats the forward row, so w becomes the distance along the view direction and
  // the divide by w gives the perspective. The offset b belongs only in column 3, which is
  // multiplied by the position's constant 1.
  for (int c = 0; c < 4; ++c) {
    out[c * 4 + 0] = fx * vr[c];
    out[c * 4 + 1] = fy * vu[c];
    out[c * 4 + 2] = a * vf[c] + (c == 3 ? b : 0.0f);
    out[c * 4 + 3] = vf[c];
  }
}

}  // namespace

// The context that created these names must still be current. A name of 0 was never created and is
// skipped, which covers a renderer whose Init failed or never ran.
SceneRenderer::~SceneRenderer() {
  for (Mesh& m : meshes_) {
    if (m.instances) glDeleteBuffers(1, &m.instances);
    if (m.ibo) glDeleteBuffers(1, &m.ibo);
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
  }
  if (program_) glDeleteProgram(program_);
}

// When the program fails nothing is uploaded and program_ stays 0, which Draw checks before it
// touches a mesh.
bool SceneRenderer::Init() {
  program_ = BuildProgram(kVertex, kFragment, "scene");
  if (!program_) return false;
  // A uniform that is not active in the linked program gives -1, and the glUniform calls ignore
  // that location, so the results need no check.
  uViewProj_ = glGetUniformLocation(program_, "uViewProj");
  uLightDir_ = glGetUniformLocation(program_, "uLightDir");
  uLightColor_ = glGetUniformLocation(program_, "uLightColor");
  uAmbient_ = glGetUniformLocation(program_, "uAmbient");
  uEye_ = glGetUniformLocation(program_, "uEye");
  uFogColor_ = glGetUniformLocation(program_, "uFogColor");
  uFogRange_ = glGetUniformLocation(program_, "uFogRange");

  const PrimitiveType kinds[5] = {PrimitiveType::Box, PrimitiveType::Sphere, PrimitiveType::Capsule,
                                  PrimitiveType::Cylinder, PrimitiveType::Plane};
  for (PrimitiveType k : kinds) {
    PrimitiveMesh src = BuildPrimitiveMesh(k);
    // The enum value is the array index here and for the batches in Draw, so the five kinds have
    // to be numbered 0 to 4.
    Mesh& m = meshes_[static_cast<int>(k)];
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(src.vertices.size() * sizeof(MeshVertex)),
                 src.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glGenBuffers(1, &m.ibo);
    // The index buffer binding is stored in the bound vertex array, so this has to happen before
    // the array is unbound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(src.indices.size() * sizeof(uint32_t)), src.indices.data(),
                 GL_STATIC_DRAW);
    m.indexCount = static_cast<GLsizei>(src.indices.size());
    glGenBuffers(1, &m.instances);
    // glVertexAttribPointer remembers the buffer bound at the time of the call, so this bind
    // points the attributes below at the instance buffer. Its storage is first allocated in Draw.
    glBindBuffer(GL_ARRAY_BUFFER, m.instances);
    const GLsizei stride = kInstanceFloats * sizeof(float);
    const int sizes[kInstanceAttributes] = {3, 3, 3, 3, 4, 3};
    int offset = 0;
    // The offsets run 0, 3, 6, 9, 12, 16 and end at 19, which has to equal kInstanceFloats.
    for (int a = 0; a < kInstanceAttributes; ++a) {
      GLuint loc = static_cast<GLuint>(2 + a);
      glEnableVertexAttribArray(loc);
      glVertexAttribPointer(
          loc, sizes[a], GL_FLOAT, GL_FALSE, stride,
          reinterpret_cast<void*>(static_cast<uintptr_t>(offset * sizeof(float))));
      // A divisor of 1 moves to the next record once per instance instead of once per vertex.
      glVertexAttribDivisor(loc, 1);
      offset += sizes[a];
    }
    glBindVertexArray(0);
  }
  // Without its shader the world's text faces are left out; the scene still draws.
  panels_.Init();
  return true;
}

void SceneRenderer::Draw(VisibilitySystem* shapes, Camera* camera, int width, int height) {
  drawn_ = 0;
  glViewport(0, 0, width, height);
  Color sky = camera ? camera->backgroundColor : Color{0.49f, 0.66f, 0.85f, 1.0f};
  glClearColor(sky.r, sky.g, sky.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!camera || !shapes || !program_ || height <= 0) return;

  // Clearing keeps the capacity, so a steady scene soon stops allocating.
  for (auto& b : batch_) b.clear();
  for (auto& b : clear_batch_) b.clear();
  for (ShapeRenderer* r : shapes->renderers()) {
    if (!r->visible || r->color.a <= 0.0f) continue;
    const Transform* t = r->transform();
    Quaternion q = t->rotation();
    Vector3 s = Vector3::Scale(t->lossyScale(), r->size);
    Vector3 o = t->TransformPoint(r->center);
    Vector3 ax = q * Vector3::right() * s.x;
    Vector3 ay = q * Vector3::up() * s.y;
    Vector3 az = q * Vector3::forward() * s.z;
    // The renderer's own alpha picks the group: 0.99 and above counts as opaque and writes depth.
    auto& b = (r->color.a < 0.99f ? clear_batch_ : batch_)[static_cast<int>(r->primitive)];
    float repeats = 0.0f, shift = 0.0f, contrast = 0.0f;
    Color c = r->color;
    if (const Material* m = r->sharedMaterial.get()) {
      const MaterialTexture* tex = m->GetTexture(Material::kMainTexture);
      // The texture tints the colour only. Alpha stays the renderer's, in line with the group just
      // chosen.
      if (tex) c = {c.r * tex->color.r, c.g * tex->color.g, c.b * tex->color.b, c.a};
      if (tex && tex->pattern == TexturePattern::Stripes) {
        repeats = tex->scale.y;
        // Whole repeats do not change the pattern, so 7.25 becomes 0.25 and -0.25 becomes 0.75.
        // That keeps the shader's numbers small however far the texture has scrolled.
        shift = tex->offset.y - std::floor(tex->offset.y);
        contrast = tex->contrast;
      }
    }
    const float v[kInstanceFloats] = {o.x,  o.y,  o.z,     ax.x,  ax.y,    ax.z, ay.x,
                                      ay.y, ay.z, az.x,    az.y,  az.z,    c.r,  c.g,
                                      c.b,  c.a,  repeats, shift, contrast};
    b.insert(b.end(), v, v + kInstanceFloats);
  }

  float vp[16];
  ViewProjection(*camera, static_cast<float>(width) / static_cast<float>(height), vp);
  Vector3 lightDir = Vector3{0.35f, -0.8f, 0.45f}.normalized();
  Vector3 lightColor{0.85f, 0.83f, 0.78f};
  float ambient = 0.4f;
  if (Light* l = Light::main()) {
    // This is the direction the light travels; the shader negates it to get the direction toward
    // the light.
    lightDir = l->transform()->forward().normalized();
    lightColor = Vector3{l->color.r, l->color.g, l->color.b} * l->intensity;
    ambient = l->ambient;
  }
  Vector3 eye = camera->transform()->position();

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // With culling off a plane is visible from below too.
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(program_);
  glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, vp);
  glUniform3f(uLightDir_, lightDir.x, lightDir.y, lightDir.z);
  glUniform3f(uLightColor_, lightColor.x, lightColor.y, lightColor.z);
  glUniform1f(uAmbient_, ambient);
  glUniform3f(uEye_, eye.x, eye.y, eye.z);
  glUniform3f(uFogColor_, sky.r, sky.g, sky.b);
  // A far plane of 1000 starts the fog at 350 and completes it at 1000, so shapes have faded into
  // the clear colour before they are clipped.
  glUniform2f(uFogRange_, camera->farClipPlane * 0.35f, camera->farClipPlane);
  auto drawBatches = [&](std::vector<float>* batches) {
    for (int k = 0; k < 5; ++k) {
      const auto& b = batches[k];
      if (b.empty()) continue;
      Mesh& m = meshes_[k];
      GLsizei count = static_cast<GLsizei>(b.size() / kInstanceFloats);
      glBindVertexArray(m.vao);
      glBindBuffer(GL_ARRAY_BUFFER, m.instances);
      // Respecifying the whole store lets the driver supply fresh memory while an earlier draw
      // still reads the old contents.
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.size() * sizeof(float)), b.data(),
                   GL_STREAM_DRAW);
      glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, count);
      drawn_ += count;
    }
  };
  drawBatches(batch_);
  PanelLighting panelLight;
  panelLight.viewProj = vp;
  panelLight.eye = eye;
  panelLight.lightDir = lightDir;
  panelLight.lightColor = lightColor;
  panelLight.ambient = ambient;
  panelLight.fogColor = {sky.r, sky.g, sky.b};
  panelLight.fogNear = camera->farClipPlane * 0.35f;
  panelLight.fogFar = camera->farClipPlane;
  panels_.Draw(shapes->panels(), panelLight);
  // The panel pass may leave another program bound. Uniform values live in the program object, so
  // they need not be set again.
  glUseProgram(program_);
  glDepthMask(GL_FALSE);
  drawBatches(clear_batch_);
  // glClear obeys the depth mask, so without this the next frame's depth clear would do nothing.
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
  glUseProgram(0);
  glDisable(GL_DEPTH_TEST);
}

}  // namespace cs::render
