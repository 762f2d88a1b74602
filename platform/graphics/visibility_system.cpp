/*
 * Holds raw pointers to the registered cameras, lights, panels and shape renderers, and works out
 * once a frame which renderers came into view or left it. OnLateUpdate refreshes the listener
 * list, collects the usable cameras in scratch_, then runs GridPass while a window draws or
 * ListenedPass otherwise. Both passes stamp seen renderers with the pass number, gather
 * differences in changed_, and leave the callbacks to RaiseChanges at the end. Each registered
 * object points back through system_, which Add and Remove keep in step with the lists.
 */
#include "platform/graphics/visibility_system.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/graphics/camera.h"
#include "platform/graphics/light.h"
#include "platform/graphics/shape_renderer.h"
#include "platform/graphics/world_panel.h"

namespace cs {
namespace {
template <typename T>
void EraseValue(std::vector<T*>& v, T* x) {
  auto it = std::find(v.begin(), v.end(), x);
  if (it != v.end()) v.erase(it);
}

// The behaviours a notification walks, one list per nesting level (a callback may change what
// another renderer shows), kept between notifications so that none allocates.
struct NotifyLists {
  // Each list sits behind its own pointer, so growing this vector in a nested notification leaves
  // the outer walk's list where it was.
  std::vector<std::unique_ptr<std::vector<Ref<Behaviour>>>> levels;
  size_t depth = 0;
};
thread_local NotifyLists t_notify;
}  // namespace

// Registered objects may outlive the system. Clearing their back pointers, and the watchers on the
// renderers' transforms, keeps them from calling into it afterwards.
VisibilitySystem::~VisibilitySystem() {
  for (Camera* c : cameras_) c->system_ = nullptr;
  for (Light* l : lights_) l->system_ = nullptr;
  for (ShapeRenderer* r : renderers_) {
    if (r->watching_) r->transform()->SetWatcher(nullptr);
    r->watching_ = false;
    r->queued_ = false;
    r->listened_ = false;
    r->cell_ = r->slot_ = r->visible_slot_ = -1;
    r->system_ = nullptr;
  }
  for (WorldPanel* p : panels_) p->system_ = nullptr;
}

void VisibilitySystem::Add(WorldPanel* p) {
  if (p->system_ == this) return;
  if (p->system_) p->system_->Remove(p);
  p->system_ = this;
  panels_.push_back(p);
}

void VisibilitySystem::Remove(WorldPanel* p) {
  if (p->system_ != this) return;
  EraseValue(panels_, p);
  p->system_ = nullptr;
}

void VisibilitySystem::Add(Camera* c) {
  if (c->system_ == this) return;
  if (c->system_) c->system_->Remove(c);
  c->system_ = this;
  // A camera enabled later gets a higher number, also when it is enabled again.
  c->enable_serial_ = ++serial_;
  cameras_.push_back(c);
}

void VisibilitySystem::Remove(Camera* c) {
  if (c->system_ != this) return;
  EraseValue(cameras_, c);
  c->system_ = nullptr;
}

void VisibilitySystem::Add(Light* l) {
  if (l->system_ == this) return;
  if (l->system_) l->system_->Remove(l);
  l->system_ = this;
  lights_.push_back(l);
}

void VisibilitySystem::Remove(Light* l) {
  if (l->system_ != this) return;
  EraseValue(lights_, l);
  l->system_ = nullptr;
}

void VisibilitySystem::Add(ShapeRenderer* r) {
  if (r->system_ == this) return;
  if (r->system_) r->system_->Remove(r);
  r->system_ = this;
  r->index_ = static_cast<int>(renderers_.size());
  renderers_.push_back(r);
  r->listened_ = false;
  // While the listener list is stale nothing is added here, since the next RefreshListened
  // rebuilds it from renderers_.
  if (!listened_stale_ && HasListener(r)) {
    r->listened_ = true;
    listened_.push_back(r);
  }
  if (grid_on_) File(r);
}

void VisibilitySystem::Remove(ShapeRenderer* r) {
  if (r->system_ != this) return;
  int i = r->index_;
  if (i >= 0 && i < static_cast<int>(renderers_.size()) && renderers_[i] == r) {
    // The last renderer fills the gap, so removal needs no search but does not keep the order. If
    // r is itself the last, its index is rewritten here and then reset below.
    renderers_[i] = renderers_.back();
    renderers_[i]->index_ = i;
    renderers_.pop_back();
  }
  r->index_ = -1;
  if (r->listened_) {
    EraseValue(listened_, r);
    r->listened_ = false;
  }
  Unfile(r);
  if (r->watching_) {
    r->transform()->SetWatcher(nullptr);
    r->watching_ = false;
  }
  // moved_ holds plain pointers, so a queued renderer has to leave it now; the next GridPass would
  // otherwise follow a pointer to an object that may be gone.
  if (r->queued_) {
    EraseValue(moved_, r);
    r->queued_ = false;
  }
  // Cleared before the callbacks run, so a nested Remove returns at once and a pending entry in
  // changed_ is skipped.
  r->system_ = nullptr;
  // A renderer that stops drawing can no longer be seen. Its object is usually being switched
  // off, so only behaviours still running hear about it.
  if (r->is_visible_) Notify(r, false);
}

// The flag queues a renderer once however often it moves between passes. Moves before the grid
// starts can be ignored, because StartGrid files every renderer at its current place.
void VisibilitySystem::Moved(ShapeRenderer* r) {
  if (!grid_on_ || r->queued_ || r->system_ != this) return;
  r->queued_ = true;
  moved_.push_back(r);
}

// Keeps the flag and visible_ in agreement; GridPass walks that list to find what has left the
// view.
void VisibilitySystem::SetVisibleFlag(ShapeRenderer* r, bool v) {
  r->is_visible_ = v;
  if (v && r->visible_slot_ < 0) {
    r->visible_slot_ = static_cast<int>(visible_.size());
    visible_.push_back(r);
  } else if (!v && r->visible_slot_ >= 0) {
    const int s = r->visible_slot_;
    if (s < static_cast<int>(visible_.size()) && visible_[s] == r) {
      visible_[s] = visible_.back();
      visible_[s]->visible_slot_ = s;
      visible_.pop_back();
    }
    r->visible_slot_ = -1;
  }
}

void VisibilitySystem::Notify(ShapeRenderer* r, bool nowVisible) {
  SetVisibleFlag(r, nowVisible);
  GameObject* go = r->gameObject();
  if (!go) return;
  // The callbacks may add or remove components; walk a snapshot by handle.
  if (t_notify.levels.size() <= t_notify.depth)
    t_notify.levels.push_back(std::make_unique<std::vector<Ref<Behaviour>>>());
  std::vector<Ref<Behaviour>>& targets = *t_notify.levels[t_notify.depth];
  // Raises the depth for as long as this walk lasts, so a Notify started by a callback takes the
  // next list. Clearing on exit drops the handles but keeps the storage.
  struct Level {
    std::vector<Ref<Behaviour>>& list;
    Level(std::vector<Ref<Behaviour>>& l) : list(l) { ++t_notify.depth; }
    ~Level() {
      list.clear();
      --t_notify.depth;
    }
  } level(targets);
  targets.clear();
  for (auto& c : go->components())
    if (c->IsBehaviour()) targets.emplace_back(static_cast<Behaviour*>(c.get()));
  for (auto& ref : targets) {
    Behaviour* b = ref.get();
    // An earlier callback in this walk may have destroyed or disabled this behaviour.
    if (!b || !b->isActiveAndEnabled()) continue;
    if (nowVisible) {
      b->OnBecameVisible();
    } else {
      b->OnBecameInvisible();
    }
  }
}

bool VisibilitySystem::Usable(const Camera* c) {
  return c->nearClipPlane < c->farClipPlane;
}

bool VisibilitySystem::HasListener(const ShapeRenderer* r) {
  const GameObject* go = r->gameObject();
  if (!go) return false;
  for (auto& c : go->components()) {
    if (!c->IsBehaviour()) continue;
    const auto* b = static_cast<const Behaviour*>(c.get());
    if (b->listensForVisibility() && b->isActiveAndEnabled()) return true;
  }
  return false;
}

bool VisibilitySystem::passNeeded() const {
  return drawing || (Engine::HasCurrent() && Engine::Current().visibilityListeners() > 0);
}

// Goes through cameras_ rather than scratch_, which is filled only for a pass, so it can answer at
// any point in the frame.
bool VisibilitySystem::SeenNow(const ShapeRenderer* r) const {
  if (!r->visible || r->system_ != this) return false;
  Vector3 center;
  float radius = 0.0f;
  r->WorldBoundingSphere(center, radius);
  for (Camera* c : cameras_)
    if (Usable(c) && c->SphereInView(center, radius)) return true;
  return false;
}

void VisibilitySystem::RefreshListened() {
  const unsigned long long changes =
      Engine::HasCurrent() ? Engine::Current().visibilityListenerChanges() : 0;
  // The scan over all renderers is repeated only when the engine's change count differs from the
  // one last seen.
  if (!listened_stale_ && changes == listener_changes_seen_) return;
  listener_changes_seen_ = changes;
  listened_stale_ = false;
  for (ShapeRenderer* r : listened_) r->listened_ = false;
  listened_.clear();
  for (ShapeRenderer* r : renderers_)
    if (HasListener(r)) {
      r->listened_ = true;
      listened_.push_back(r);
    }
}

namespace {
constexpr int kLoose = -2;  // cell_ of a renderer tested at every pass
}

// Runs once, at the first drawing pass; the grid then stays on and goes on collecting moves even
// if drawing stops.
void VisibilitySystem::StartGrid() {
  grid_on_ = true;
  cells_.assign(static_cast<size_t>(kCellsPerSide * kCellsPerSide), Cell{});
  for (ShapeRenderer* r : renderers_) File(r);
}

void VisibilitySystem::File(ShapeRenderer* r) {
  Transform* t = r->transform();
  // A transform has one watcher. If something else holds that place, this renderer's moves would
  // go unreported, so it is filed as loose below.
  if (!r->watching_ && t->watcher() == nullptr) {
    t->SetWatcher(r);
    r->watching_ = true;
  }
  r->WorldBoundingSphere(r->bound_center_, r->bound_radius_);
  const float half = kCellSize * kCellsPerSide * 0.5f;
  const float fx = (r->bound_center_.x + half) / kCellSize;
  const float fz = (r->bound_center_.z + half) / kCellSize;
  const bool inside = fx >= 0.0f && fz >= 0.0f && fx < kCellsPerSide && fz < kCellsPerSide;
  // The negated comparison also sends a radius that is not a number to the loose list.
  if (!r->watching_ || !inside || !(r->bound_radius_ <= kCellSize)) {
    r->cell_ = kLoose;
    r->slot_ = static_cast<int>(loose_.size());
    loose_.push_back(r);
    return;
  }
  // Rows run along Z. A centre at x 10, z -40 gives fx 64.3 and fz 62.75, so the index is 62 * 128
  // + 64 = 8000.
  const int index = static_cast<int>(fz) * kCellsPerSide + static_cast<int>(fx);
  Cell& cell = cells_[static_cast<size_t>(index)];
  const float lo = r->bound_center_.y - r->bound_radius_,
              hi = r->bound_center_.y + r->bound_radius_;
  if (cell.items.empty()) {
    // An empty cell starts its bounds afresh.
    cell.minY = lo;
    cell.maxY = hi;
    cell.maxRadius = 0.0f;
    cell.occupiedSlot = static_cast<int>(occupied_.size());
    occupied_.push_back(index);
  }
  // The bounds only widen while the cell is in use. Unfile does not shrink them, so they may be
  // larger than needed but still hold every sphere filed here.
  cell.minY = std::min(cell.minY, lo);
  cell.maxY = std::max(cell.maxY, hi);
  cell.maxRadius = std::max(cell.maxRadius, r->bound_radius_);
  r->cell_ = index;
  r->slot_ = static_cast<int>(cell.items.size());
  cell.items.push_back(r);
}

void VisibilitySystem::Unfile(ShapeRenderer* r) {
  if (r->cell_ == -1) return;
  std::vector<ShapeRenderer*>& items =
      r->cell_ == kLoose ? loose_ : cells_[static_cast<size_t>(r->cell_)].items;
  const int s = r->slot_;
  if (s >= 0 && s < static_cast<int>(items.size()) && items[s] == r) {
    items[s] = items.back();
    items[s]->slot_ = s;
    items.pop_back();
  }
  // A cell that has just emptied leaves occupied_, so passes no longer visit it. The last entry
  // takes its place and must learn its new slot; the reset to -1 comes after that, because the
  // emptied cell may itself be the last entry.
  if (r->cell_ != kLoose && items.empty()) {
    Cell& cell = cells_[static_cast<size_t>(r->cell_)];
    const int o = cell.occupiedSlot;
    if (o >= 0 && o < static_cast<int>(occupied_.size())) {
      occupied_[static_cast<size_t>(o)] = occupied_.back();
      cells_[static_cast<size_t>(occupied_[static_cast<size_t>(o)])].occupiedSlot = o;
      occupied_.pop_back();
    }
    cell.occupiedSlot = -1;
  }
  r->cell_ = -1;
  r->slot_ = -1;
}

// Whether a camera sees `r` now; a newly seen renderer is listed as changed.
void VisibilitySystem::Test(ShapeRenderer* r) {
  ++tested_;
  bool seen = false;
  if (r->visible) {
    // The pose now: the shape's size may have changed since it was filed.
    Vector3 center;
    float radius = 0.0f;
    r->WorldBoundingSphere(center, radius);
    for (Camera* c : scratch_)
      if (c->SphereInView(center, radius)) {
        seen = true;
        break;
      }
  }
  // The stamp spares clearing a seen flag on every renderer before each pass.
  if (seen) r->seen_pass_ = pass_;
  if (seen && !r->is_visible_) changed_.emplace_back(r);
}

void VisibilitySystem::GridPass() {
  // Moves are filed before any cell is tested, so the cell bounds match the current positions.
  for (ShapeRenderer* r : moved_) {
    r->queued_ = false;
    if (r->system_ != this) continue;
    Unfile(r);
    File(r);
  }
  moved_.clear();
  ++pass_;
  tested_ = 0;
  changed_.clear();
  const float half = kCellSize * kCellsPerSide * 0.5f;
  const float cellHalf = kCellSize * 0.5f;
  for (int index : occupied_) {
    Cell& cell = cells_[static_cast<size_t>(index)];
    // A sphere round the cell's column from its lowest to its highest shape.
    const float x = -half + static_cast<float>(index % kCellsPerSide) * kCellSize + cellHalf;
    const float z = -half + static_cast<float>(index / kCellsPerSide) * kCellSize + cellHalf;
    const float halfHeight = (cell.maxY - cell.minY) * 0.5f;
    const Vector3 center(x, cell.minY + halfHeight, z);
    // The column's half diagonal plus the largest radius, since shapes are filed by centre and may
    // reach past the cell's edge. With a half height of 2 and a largest radius of 1 this is
    // sqrt(512 + 4) + 1, about 23.7.
    const float radius =
        std::sqrt(2.0f * cellHalf * cellHalf + halfHeight * halfHeight) + cell.maxRadius;
    bool inView = false;
    for (Camera* c : scratch_)
      if (c->SphereInView(center, radius)) {
        inView = true;
        break;
      }
    if (!inView) continue;
    for (ShapeRenderer* r : cell.items) Test(r);
  }
  for (ShapeRenderer* r : loose_) Test(r);
  // What was in view and was not seen now has left it.
  for (ShapeRenderer* r : visible_)
    if (r->seen_pass_ != pass_) changed_.emplace_back(r);
  RaiseChanges();
}

void VisibilitySystem::ListenedPass() {
  ++pass_;
  tested_ = 0;
  changed_.clear();
  for (ShapeRenderer* r : listened_) {
    Test(r);
    // Test lists only renderers that came into view, so those that left it are added here.
    if (r->seen_pass_ != pass_ && r->is_visible_) changed_.emplace_back(r);
  }
  RaiseChanges();
}

// Callbacks wait until the pass is over because they may add or remove renderers, which would
// disturb the lists being walked. The handles in changed_ come back null for renderers destroyed
// meanwhile.
void VisibilitySystem::RaiseChanges() {
  for (auto& ref : changed_) {
    ShapeRenderer* r = ref.get();
    // An earlier callback this frame may have switched it off already.
    if (!r || r->system_ != this) continue;
    // Every entry was listed because its flag disagreed with the pass, so flipping the flag gives
    // the new state.
    Notify(r, !r->is_visible_);
  }
  changed_.clear();
}

float VisibilitySystem::DistanceFromMainCamera(Vector3 p) {
  if (!Engine::HasCurrent()) return 0.0f;
  VisibilitySystem* sys = Engine::Current().FindSystem<VisibilitySystem>();
  if (!sys) return 0.0f;
  const long long frame = static_cast<long long>(Time::frameCount());
  // The first call in a frame fixes the camera position for the rest of it; a camera that moves
  // later in the frame is not noticed until the next.
  if (sys->main_camera_frame_ != frame) {
    sys->main_camera_frame_ = frame;
    Camera* c = Camera::main();
    sys->has_main_camera_ = c != nullptr;
    if (c) sys->main_camera_at_ = c->transform()->position();
  }
  return sys->has_main_camera_ ? Vector3::Distance(p, sys->main_camera_at_) : 0.0f;
}

void VisibilitySystem::OnLateUpdate() {
  // Comes first because ListenedPass tests only what this list holds.
  RefreshListened();
  if (!passNeeded()) return;
  scratch_.clear();
  for (Camera* c : cameras_)
    if (Usable(c)) scratch_.push_back(c);
  if (drawing) {
    if (!grid_on_) StartGrid();
    GridPass();
  } else {
    ListenedPass();
  }
}

}  // namespace cs
