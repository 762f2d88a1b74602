#pragma once
// Keeps the lists of active cameras, lights and shape renderers, and once a frame (after
// LateUpdate) decides which renderers the cameras can see, raising OnBecameVisible /
// OnBecameInvisible on the behaviours of the objects whose visibility changed.
// The windowed front end draws from the same lists.
//
// The pass runs only while something needs it: a window draws (`drawing`), or an enabled
// behaviour listens for those callbacks. Headless it looks only at the renderers whose objects
// carry a listener; any other renderer answers isVisible() by looking at the cameras when asked.
// While a window draws, the renderers are filed in a uniform grid over X/Z (kept current by
// their transforms' move reports), so a pass tests the cells in a camera's view and the
// renderers in them, not every renderer of the scene.

#include <vector>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/math/vector3.h"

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
  // Whether a behaviour on `r`'s object listens for its visibility.
  static bool HasListener(const ShapeRenderer* r);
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
  // A renderer's transform moved: it is filed again at the next pass.
  void Moved(ShapeRenderer* r);

  // Grid cells are this wide (metres) and cover this far from the origin on X and Z; larger
  // shapes and shapes outside are tested at every pass.
  static constexpr float kCellSize = 32.0f;
  static constexpr int kCellsPerSide = 128;
  // How far `p` is from the main camera (looked up once a frame); 0 without a main camera, so
  // whatever scales its detail by distance keeps full detail then.
  static float DistanceFromMainCamera(Vector3 p);

  // Renderers the headless pass looks at (their objects carry a listener).
  int listenedCount() const { return static_cast<int>(listened_.size()); }
  // Renderers the last pass tested against the cameras.
  int testedLastPass() const { return tested_; }

 private:
  struct Cell {
    std::vector<ShapeRenderer*> items;
    float minY = 0.0f, maxY = 0.0f, maxRadius = 0.0f;
    int occupiedSlot = -1;  // place in occupied_ while it holds a renderer
  };

  void Notify(ShapeRenderer* r, bool nowVisible);
  void SetVisibleFlag(ShapeRenderer* r, bool v);
  static bool Usable(const Camera* c);
  void RefreshListened();
  void StartGrid();
  void File(ShapeRenderer* r);
  void Unfile(ShapeRenderer* r);
  void Test(ShapeRenderer* r);
  void GridPass();
  void ListenedPass();
  void RaiseChanges();

  std::vector<Camera*> cameras_;
  std::vector<Light*> lights_;
  std::vector<ShapeRenderer*> renderers_;
  std::vector<WorldPanel*> panels_;
  std::vector<Camera*> scratch_;
  std::vector<Ref<ShapeRenderer>> changed_;
  unsigned long long serial_ = 0;

  std::vector<ShapeRenderer*> listened_;
  unsigned long long listener_changes_seen_ = ~0ull;
  bool listened_stale_ = true;

  bool grid_on_ = false;
  std::vector<Cell> cells_;
  std::vector<int> occupied_;          // the cells holding renderers
  std::vector<ShapeRenderer*> loose_;  // slot_ indexes here when cell_ == kLoose
  std::vector<ShapeRenderer*> moved_;
  std::vector<ShapeRenderer*> visible_;
  unsigned long long pass_ = 0;
  int tested_ = 0;
  long long main_camera_frame_ = -1;
  bool has_main_camera_ = false;
  Vector3 main_camera_at_;
};

}  // namespace cs
