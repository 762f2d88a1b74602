#include "platform/graphics/visibility_system.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/core/game_object.h"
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
  std::vector<std::unique_ptr<std::vector<Ref<Behaviour>>>> levels;
  size_t depth = 0;
};
thread_local NotifyLists t_notify;
}  // namespace

VisibilitySystem::~VisibilitySystem() {
  for (Camera* c : cameras_) c->system_ = nullptr;
  for (Light* l : lights_) l->system_ = nullptr;
  for (ShapeRenderer* r : renderers_) r->system_ = nullptr;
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
}

void VisibilitySystem::Remove(ShapeRenderer* r) {
  if (r->system_ != this) return;
  int i = r->index_;
  if (i >= 0 && i < static_cast<int>(renderers_.size()) && renderers_[i] == r) {
    renderers_[i] = renderers_.back();
    renderers_[i]->index_ = i;
    renderers_.pop_back();
  }
  r->index_ = -1;
  r->system_ = nullptr;
  // A renderer that stops drawing can no longer be seen. Its object is usually being switched
  // off, so only behaviours still running hear about it.
  if (r->is_visible_) Notify(r, false);
}

void VisibilitySystem::Notify(ShapeRenderer* r, bool nowVisible) {
  r->is_visible_ = nowVisible;
  GameObject* go = r->gameObject();
  if (!go) return;
  // The callbacks may add or remove components; walk a snapshot by handle.
  if (t_notify.levels.size() <= t_notify.depth)
    t_notify.levels.push_back(std::make_unique<std::vector<Ref<Behaviour>>>());
  std::vector<Ref<Behaviour>>& targets = *t_notify.levels[t_notify.depth];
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

bool VisibilitySystem::passNeeded() const {
  return drawing || (Engine::HasCurrent() && Engine::Current().visibilityListeners() > 0);
}

bool VisibilitySystem::SeenNow(const ShapeRenderer* r) const {
  if (!r->visible || r->system_ != this) return false;
  Vector3 center;
  float radius = 0.0f;
  r->WorldBoundingSphere(center, radius);
  for (Camera* c : cameras_)
    if (Usable(c) && c->SphereInView(center, radius)) return true;
  return false;
}

void VisibilitySystem::OnLateUpdate() {
  if (!passNeeded()) return;
  scratch_.clear();
  for (Camera* c : cameras_)
    if (Usable(c)) scratch_.push_back(c);

  std::vector<Ref<ShapeRenderer>>& changed = changed_;
  changed.clear();
  for (ShapeRenderer* r : renderers_) {
    bool seen = false;
    if (r->visible) {
      Vector3 center;
      float radius = 0.0f;
      r->WorldBoundingSphere(center, radius);
      for (Camera* c : scratch_)
        if (c->SphereInView(center, radius)) {
          seen = true;
          break;
        }
    }
    if (seen != r->is_visible_) changed.emplace_back(r);
  }
  for (auto& ref : changed) {
    ShapeRenderer* r = ref.get();
    // An earlier callback this frame may have switched it off already.
    if (!r || r->system_ != this) continue;
    Notify(r, !r->is_visible_);
  }
  changed.clear();
}

}  // namespace cs
