#pragma once
// Keeps the lists of active cameras, lights and shape renderers, and once a frame (after
// LateUpdate) decides which renderers the cameras can see, raising OnBecameVisible /
// OnBecameInvisible on the behaviours of the objects whose visibility changed.
// The windowed front end draws from the same lists.
//
// The pass runs only while something needs it: a window draws (`drawing`), or an enabled
// behaviour listens for those callbacks. Otherwise, headless, a renderer answers isVisible()
// by looking at the cameras when asked.

#include <vector>

#include "platform/core/engine.h"
#include "platform/core/object.h"

namespace cs {

class Camera;
class Light;
class ShapeRenderer;
class WorldPanel;

class VisibilitySystem final : public EngineSystem {
 public:
  ~VisibilitySystem() override;
  int order() const override { return 100; }
  void OnLateUpdate() override;

  const std::vector<Camera*>& cameras() const { return cameras_; }
  const std::vector<Light*>& lights() const { return lights_; }
  const std::vector<ShapeRenderer*>& renderers() const { return renderers_; }
  // Enabled world panels (faces with text), for the front end to draw.
  const std::vector<WorldPanel*>& panels() const { return panels_; }

  // The width/height of the screen the cameras draw to; the front end keeps it current.
  float screenAspect = 16.0f / 9.0f;
  // Set by the windowed front end: the pass then runs every frame.
  bool drawing = false;
  // Whether the pass runs: a window draws or a behaviour listens.
  bool passNeeded() const;
  // Whether any active camera sees `r` now.
  bool SeenNow(const ShapeRenderer* r) const;

  void Add(Camera* c);
  void Remove(Camera* c);
  void Add(Light* l);
  void Remove(Light* l);
  void Add(ShapeRenderer* r);
  void Remove(ShapeRenderer* r);
  void Add(WorldPanel* p);
  void Remove(WorldPanel* p);

 private:
  static void Notify(ShapeRenderer* r, bool nowVisible);
  static bool Usable(const Camera* c);

  std::vector<Camera*> cameras_;
  std::vector<Light*> lights_;
  std::vector<ShapeRenderer*> renderers_;
  std::vector<WorldPanel*> panels_;
  std::vector<Camera*> scratch_;
  std::vector<Ref<ShapeRenderer>> changed_;
  unsigned long long serial_ = 0;
};

}  // namespace cs
