/*
 * Drives a game frame by frame and controls how long its scenes, objects and behaviours live. Tick
 * reads the clock, then runs scene loading, Start, fixed steps, Update, delayed calls, animation,
 * LateUpdate, rendering and destruction in that fixed order. Activate and Deactivate are where
 * behaviours enter and leave the callback lists, and a slot index kept in the behaviour makes
 * leaving cheap. Callbacks may change almost anything while a list is being walked, so changes are
 * queued, slots are nulled and compacted later, and walks use snapshots or indexes.
 */
#include "platform/core/engine.h"

#include <algorithm>
#include <exception>
#include <memory>

#include "platform/core/garbage_collector.h"
#include "platform/core/log.h"
#include "platform/core/random.h"

namespace cs {
namespace {
// The engine the free functions act on. The constructor saves the old value and the destructor
// puts it back, so engines that overlap must be destroyed in the reverse order of their creation.
Engine* g_current = nullptr;
// Indexes into lists_ and into a behaviour's list_index_. kBits must keep the same order, because
// Enlist pairs the two by position.
constexpr int kUpdate = 0, kFixed = 1, kLate = 2;
constexpr uint8_t kBits[3] = {kUpdateBit, kFixedUpdateBit, kLateUpdateBit};

// Runs one callback and logs what it throws instead of passing it on, so a failing behaviour does
// not stop the frame or leave a teardown half done. The behaviour's name is read after the throw,
// so b has to be still alive then.
template <typename F>
void Guarded(Behaviour* b, const char* what, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    Log::Exception(std::string(what) + " of '" + b->name() + "' threw: " + e.what());
  } catch (...) {
    Log::Exception(std::string(what) + " of '" + b->name() + "' threw");
  }
}
}  // namespace

Engine::Engine(Clock& clock, uint64_t seed) : clock_(clock), sequences_(&time_) {
  previous_ = g_current;
  g_current = this;
  Random::InitState(seed);
  active_ = std::make_unique<Scene>("Untitled", -1);
  persistent_ = std::make_unique<Scene>("DontDestroyOnLoad", -1);
  // Both marks come from one reading, so the first Tick measures its delta from construction and
  // realtimeSinceStartup begins at zero.
  start_clock_ = last_clock_ = clock_.Seconds();
  main_thread_.SetWaitsForWork(clock_.IsVirtual());
  main_thread_.WaitForWork(start_clock_);
}

// The order matters: quit callbacks run while the objects still exist, and both scenes are torn
// down while the systems are still there and this engine is still the current one, since OnDisable
// and OnDestroy may call Destroy or use a system.
Engine::~Engine() {
  Quit();
  sequences_.StopEverything();
  TearDownScene(*active_);
  TearDownScene(*persistent_);
  systems_.clear();
  systems_by_type_.clear();
  g_current = previous_;
  // What the engine's objects leave behind is not kept past it, whatever the mode.
  ObjectHeapCollector::Get().Collect(0);
}

// Dereferences without a check, so an engine must exist; ask HasCurrent first where that is
// uncertain. The free functions Destroy and DontDestroyOnLoad have the same precondition.
Engine& Engine::Current() {
  return *g_current;
}
bool Engine::HasCurrent() {
  return g_current != nullptr;
}

// Systems run in ascending order(), and the stable sort keeps those with equal order in the
// sequence they were added. Sorting moves the owning pointers but not the systems, so the raw
// pointers in the map stay valid.
void Engine::AddSystem(std::type_index t, std::unique_ptr<EngineSystem> s) {
  systems_by_type_[t] = s.get();
  systems_.push_back(std::move(s));
  std::stable_sort(systems_.begin(), systems_.end(),
                   [](auto& a, auto& b) { return a->order() < b->order(); });
}

// ---------------------------------------------------------------- frame

void Engine::Tick() {
  double now = clock_.Seconds();
  frameStarting.Invoke(now);
  // Background work due by now finishes before any of the frame runs (virtual clock only).
  main_thread_.WaitForWork(now);
  double raw = now - last_clock_;
  last_clock_ = now;
  // A clock that went backwards counts as no time passed.
  if (raw < 0) raw = 0;
  time_.frameCount++;
  time_.unscaledDeltaTime = static_cast<float>(raw);
  time_.unscaledTime += raw;
  time_.realtimeSinceStartup = now - start_clock_;
  // The cap and the time scale affect scaled time alone. With a maximumDeltaTime of 0.1 and a
  // timeScale of 0.5, a frame of 0.5 s gives an unscaledDeltaTime of 0.5 but a deltaTime of 0.05.
  double capped = std::min(raw, static_cast<double>(time_.maximumDeltaTime));
  time_.deltaTime = static_cast<float>(capped * time_.timeScale);
  time_.time += time_.deltaTime;

  // 1. scene load
  FinishSceneLoad();
  // 2. Start
  RunStarts();
  // 3. fixed steps
  accumulator_ += time_.deltaTime;
  int steps = 0;
  // Spends the saved-up scaled time in whole steps and carries the rest over: with steps of 0.02,
  // an accumulator of 0.05 runs two and leaves about 0.01. The 1e-9 keeps rounding error from
  // pushing a step that is due into the next frame.
  while (accumulator_ >= time_.fixedDeltaTime - 1e-9 && steps < 50) {
    accumulator_ -= time_.fixedDeltaTime;
    ++steps;
    time_.fixedTime += time_.fixedDeltaTime;
    time_.inFixedStep = true;
    Dispatch(kFixed);
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnFixedStep(time_.fixedDeltaTime);
    time_.inFixedStep = false;
    sequences_.ResumeFixed();
  }
  // At the limit the backlog is dropped, otherwise a slow frame would hand its unpaid steps to the
  // next one and slow that down too.
  if (steps == 50) accumulator_ = 0;
  // 4. input edges and work from other threads
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnInput();
  main_thread_.Drain(now);
  // 5. Update, sequences, delayed calls, tweens
  Dispatch(kUpdate);
  sequences_.ResumeUpdate();
  RunInvokes();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnUpdate();
  // 6. animation
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnAnimation();
  // 7. LateUpdate and visibility
  Dispatch(kLate);
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnLateUpdate();
  // 8. render and end of frame
  if (renderer) renderer();
  sequences_.ResumeEndOfFrame();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnEndOfFrame();
  // 9. destruction, and in automatic mode the reclamation of what was destroyed
  FlushDestroyed();
  ObjectHeapCollector::Get().OnFrameEnd();
}

void Engine::RunStarts() {
  if (start_list_.empty()) return;
  std::vector<Behaviour*> batch;
  // The batch is taken out first, so a behaviour enabled by a Start waits for the next frame. The
  // indexes are cleared because they referred to the list that was just emptied.
  batch.swap(start_list_);
  for (Behaviour* b : batch)
    if (b) b->start_index_ = -1;
  for (Behaviour* b : batch) {
    // A behaviour switched off and on again by an earlier Start in this batch is also in the new
    // start list; started_ makes the second entry a no-op.
    if (!b || !b->on_ || b->started_) continue;
    b->started_ = true;
    Guarded(b, "Start", [&] { b->Start(); });
    // Start may have disabled its own behaviour, which then must not enter the lists.
    if (b->on_) Enlist(b);
  }
}

void Engine::Dispatch(int list) {
  auto& L = lists_[list];
  ++dispatching_;
  // The size is read again on each pass, so a behaviour enlisted during the walk is still reached
  // in it. One delisted meanwhile leaves a null slot, which is skipped.
  for (size_t i = 0; i < L.size(); ++i) {
    Behaviour* b = L[i];
    if (!b) continue;
    try {
      switch (list) {
        case kUpdate:
          b->Update();
          break;
        case kFixed:
          b->FixedUpdate();
          break;
        default:
          b->LateUpdate();
          break;
      }
    } catch (const std::exception& e) {
      Log::Exception("'" + b->name() + "' threw: " + e.what());
    }
  }
  --dispatching_;
  // Compacting moves entries, so it waits until the outermost walk has ended.
  if (lists_dirty_ && dispatching_ == 0) CompactLists();
}

// Adds the behaviour to the lists whose callbacks its class overrides. A slot index of zero or
// more means it is already there, so calling this twice adds nothing.
void Engine::Enlist(Behaviour* b) {
  for (int k = 0; k < 3; ++k) {
    if ((b->callbacks_ & kBits[k]) && b->list_index_[k] < 0) {
      b->list_index_[k] = static_cast<int>(lists_[k].size());
      lists_[k].push_back(b);
    }
  }
}

// Nulls the slots instead of erasing them, so the indexes held by other behaviours and by a
// running Dispatch stay right. Null entries in the start list are skipped by RunStarts. Calling it
// for a behaviour that is in no list is harmless.
void Engine::Delist(Behaviour* b) {
  for (int k = 0; k < 3; ++k) {
    int i = b->list_index_[k];
    if (i >= 0) {
      lists_[k][static_cast<size_t>(i)] = nullptr;
      b->list_index_[k] = -1;
      lists_dirty_ = true;
    }
  }
  if (b->start_index_ >= 0) {
    start_list_[static_cast<size_t>(b->start_index_)] = nullptr;
    b->start_index_ = -1;
  }
  if (lists_dirty_ && dispatching_ == 0) CompactLists();
}

// Closes the gaps without changing the call order and updates the stored indexes: [A, null, C]
// becomes [A, C], and C's index goes from 2 to 1.
void Engine::CompactLists() {
  lists_dirty_ = false;
  for (int k = 0; k < 3; ++k) {
    auto& L = lists_[k];
    size_t w = 0;
    for (size_t r = 0; r < L.size(); ++r) {
      if (L[r]) {
        L[r]->list_index_[k] = static_cast<int>(w);
        L[w++] = L[r];
      }
    }
    L.resize(w);
  }
}

// ---------------------------------------------------------------- activation

void Engine::OnComponentAdded(Component* c) {
  if (!c->IsBehaviour()) return;
  auto* b = static_cast<Behaviour*>(c);
  // While something is being built, activation waits for the outermost EndBuild, so Awake sees the
  // finished object and not a half-made one.
  if (build_depth_ > 0) {
    build_pending_.emplace_back(b);
    return;
  }
  Activate(b);
}

// Brings a behaviour as far as its state allows: Awake once, then OnEnable if it is enabled and
// not yet on. It can be called at any time, since awoken_ and on_ turn a repeated call into a
// no-op, and objects marked for destruction are refused.
void Engine::Activate(Behaviour* b) {
  GameObject* go = b->gameObject();
  if (!go || go->destroy_pending_ || !go->activeInHierarchy()) return;
  if (build_depth_ > 0) {
    for (auto& p : build_pending_)
      if (p.get() == b) return;  // its turn comes when the build ends
  }
  if (!b->awoken_) {
    // Set before the call, so that an Awake which toggles its own object or flag does not run a
    // second time.
    b->awoken_ = true;
    Guarded(b, "Awake", [&] { b->Awake(); });
    if (!go->activeInHierarchy()) return;  // Awake may deactivate its own object
  }
  // Awake may have enabled the behaviour through a nested call already; on_ then prevents a second
  // OnEnable and a double count of visibility listeners.
  if (b->enabled_ && !b->on_) {
    b->on_ = true;
    if (b->listensForVisibility()) {
      ++visibility_listeners_;
      ++visibility_listener_changes_;
    }
    // One that has started goes straight back to its callback lists. A new one waits in the start
    // list, and RunStarts enlists it after Start.
    if (b->started_) {
      Enlist(b);
    } else if (b->start_index_ < 0) {
      b->start_index_ = static_cast<int>(start_list_.size());
      start_list_.push_back(b);
    }
    Guarded(b, "OnEnable", [&] { b->OnEnable(); });
  }
}

void Engine::Deactivate(Behaviour* b) {
  if (!b->on_) return;
  // Cleared before OnDisable, so disabling again from inside that callback returns at once and the
  // listener count drops just once per activation.
  b->on_ = false;
  if (b->listensForVisibility()) {
    --visibility_listeners_;
    ++visibility_listener_changes_;
  }
  Delist(b);
  Guarded(b, "OnDisable", [&] { b->OnDisable(); });
}

void Engine::OnEnabledChanged(Behaviour* b) {
  if (b->enabled_)
    Activate(b);
  else
    Deactivate(b);
}

// Takes the earlier state to be the opposite of the present one, so it must run after the object's
// own flag has changed.
void Engine::OnActiveChanged(GameObject* go) {
  bool parentActive = true;
  if (Transform* p = go->transform()->parent()) parentActive = p->gameObject()->activeInHierarchy();
  SetActiveRecursive(go, parentActive, !go->activeInHierarchy());
}

// Compares old and new state at each level of the tree. When a parent is switched off, a child
// with its own flag set goes from active to inactive and is deactivated, while a child whose own
// flag is off was inactive before and stays untouched.
void Engine::SetActiveRecursive(GameObject* go, bool parentActive, bool wasActive) {
  bool nowActive = parentActive && go->active_self_;
  if (nowActive != wasActive) {
    // A callback may add components: walk by index.
    for (size_t i = 0; i < go->components_.size(); ++i) {
      Component* c = go->components_[i].get();
      if (!c->IsBehaviour()) continue;
      auto* b = static_cast<Behaviour*>(c);
      if (nowActive) {
        Activate(b);
      } else {
        Deactivate(b);
        // Comes after Deactivate so that sequences started in OnDisable end as well. Clearing just
        // the enabled flag goes through OnEnabledChanged, which leaves sequences running.
        sequences_.StopAll(b);
      }
    }
  }
  // The callbacks may reparent children: walk a snapshot, one kept list per depth so that
  // switching a built object on or off allocates nothing once the lists have grown.
  static thread_local std::vector<std::unique_ptr<std::vector<Transform*>>> snapshots;
  static thread_local size_t depth = 0;
  // The lists are held by pointer, so the reference taken next stays valid when a deeper level
  // makes the outer vector grow.
  if (snapshots.size() <= depth) snapshots.push_back(std::make_unique<std::vector<Transform*>>());
  std::vector<Transform*>& children = *snapshots[depth];
  const auto& live = go->transform()->children();
  children.assign(live.begin(), live.end());
  ++depth;
  for (Transform* ch : children) {
    GameObject* cg = ch->gameObject();
    bool childWas = wasActive && cg->active_self_;
    SetActiveRecursive(cg, nowActive, childWas);
  }
  --depth;
  children.clear();
}

void Engine::BeginBuild() {
  ++build_depth_;
}

// Builds may nest, and the closing of the outermost one activates what was added, in order of
// addition. The pending list is swapped out first because an Awake may begin a build of its own.
void Engine::EndBuild() {
  if (build_depth_ == 0) return;
  if (--build_depth_ > 0) return;
  std::vector<Ref<Behaviour>> pending;
  pending.swap(build_pending_);
  for (auto& r : pending)
    if (Behaviour* b = r.get()) Activate(b);
}

// ---------------------------------------------------------------- scenes

void Engine::SetBuildList(std::vector<SceneDefinition> scenes) {
  build_list_ = std::move(scenes);
}

bool Engine::LoadScene(std::string_view name) {
  for (size_t i = 0; i < build_list_.size(); ++i)
    if (build_list_[i].name == name) return LoadScene(static_cast<int>(i));
  Log::Error("Scene '" + std::string(name) +
             "' couldn't be loaded because it has not been added to the build list");
  return false;
}

bool Engine::LoadScene(int index) {
  if (index < 0 || index >= static_cast<int>(build_list_.size())) {
    Log::Error("Scene with build index " + std::to_string(index) +
               " couldn't be loaded: the build list has " + std::to_string(build_list_.size()) +
               " scenes");
    return false;
  }
  // Only records the request; the switch happens in FinishSceneLoad during a later Tick. A newer
  // request replaces an older one, including a waiting asynchronous load.
  pending_load_ = index;
  pending_async_.reset();
  return true;
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(std::string_view name) {
  for (size_t i = 0; i < build_list_.size(); ++i)
    if (build_list_[i].name == name) return LoadSceneAsync(static_cast<int>(i));
  Log::Error("Scene '" + std::string(name) +
             "' couldn't be loaded because it has not been added to the build list");
  return nullptr;
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(int index) {
  // LoadScene checks the index and also clears pending_async_, so the new operation has to be
  // created after this call.
  if (!LoadScene(index)) return nullptr;
  pending_async_ = std::make_shared<AsyncOperation>();
  async_frames_left_ = std::max(1, asyncLoadFrames);
  return pending_async_;
}

void Engine::FinishSceneLoad() {
  if (pending_load_ < 0) return;
  if (pending_async_) {
    if (async_frames_left_ > 0) {
      --async_frames_left_;
      // With asyncLoadFrames at 3, progress goes 0.3, 0.6, 0.9 over three frames, and the scene
      // can switch on the fourth at the earliest. It then stays at 0.9 for as long as
      // allowSceneActivation is false.
      pending_async_->progress =
          0.9f * (1.0f - static_cast<float>(async_frames_left_) / std::max(1, asyncLoadFrames));
      return;
    }
    pending_async_->progress = 0.9f;
    if (!pending_async_->allowSceneActivation) return;
  }
  int index = pending_load_;
  // The request is cleared before anything else runs, so a load asked for by a callback below is
  // kept for the next frame and not wiped out.
  pending_load_ = -1;
  auto op = std::move(pending_async_);

  // Systems are told while the old scene's objects still exist, so they can let go of them.
  for (auto& s : systems_) s->OnSceneUnloading(*active_);
  TearDownScene(*active_);
  active_ = std::make_unique<Scene>(build_list_[static_cast<size_t>(index)].name, index);
  building_scene_ = active_.get();
  // Awake and OnEnable are held back until the whole scene is built. A build that throws is logged
  // and EndBuild still runs, so the build depth stays balanced and what was made so far is
  // activated.
  BeginBuild();
  if (build_list_[static_cast<size_t>(index)].build) {
    try {
      build_list_[static_cast<size_t>(index)].build(*active_);
    } catch (const std::exception& e) {
      Log::Exception("building scene '" + active_->name() + "' threw: " + e.what());
    }
  }
  building_scene_ = nullptr;
  EndBuild();
  for (auto& s : systems_) s->OnSceneLoaded(*active_);
  // The operation is marked done after the new scene's Awake and OnEnable calls and the systems'
  // OnSceneLoaded, so code waiting on it finds the scene in place.
  if (op) {
    op->progress = 1.0f;
    op->isDone = true;
  }
  sceneLoaded.Invoke(*active_);
}

void Engine::TearDownScene(Scene& s) {
  auto roots = s.GetRootGameObjects();
  for (GameObject* go : roots) DestroyNow(go);
  s.objects_.clear();
  s.loaded_ = false;
}

void Engine::DontDestroyOnLoad(GameObject* go) {
  if (!go) return;
  // Works on the root, so passing a child keeps its whole tree. A tree already in the persistent
  // scene is left alone.
  Transform* root = go->transform()->root();
  GameObject* rg = root->gameObject();
  if (rg->scene_ == persistent_.get()) return;
  Scene* from = rg->scene_;
  // Move the whole tree.
  std::vector<GameObject*> tree;
  std::vector<Transform*> stack{root};
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    tree.push_back(t->gameObject());
    for (Transform* c : t->children()) stack.push_back(c);
  }
  for (GameObject* g : tree) {
    auto& v = from->objects_;
    auto it = std::find_if(v.begin(), v.end(), [g](auto& p) { return p.get() == g; });
    if (it == v.end()) continue;
    // Ownership moves between the scenes' lists while the object stays where it is in memory, so
    // pointers to it remain valid.
    persistent_->objects_.push_back(std::move(*it));
    v.erase(it);
    g->scene_ = persistent_.get();
  }
}

GameObject* Engine::Find(std::string_view nameOrPath) const {
  bool path = nameOrPath.find('/') != std::string_view::npos;
  if (path) {
    std::string_view p = nameOrPath;
    if (!p.empty() && p.front() == '/') p.remove_prefix(1);
    // "/A/B/C" looks for a root named A and then for "B/C" below it; "/A" leaves the rest empty,
    // so the root itself is the result. An inactive match does not end the search.
    size_t slash = p.find('/');
    std::string_view rootName = p.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? "" : p.substr(slash + 1);
    for (Scene* s : {active_.get(), persistent_.get()})
      for (auto& go : s->objects()) {
        if (go->transform()->parent() || go->name() != rootName || go->destroy_pending_) continue;
        if (rest.empty()) {
          if (go->activeInHierarchy()) return go.get();
          continue;
        }
        if (Transform* t = go->transform()->Find(rest))
          if (t->gameObject()->activeInHierarchy()) return t->gameObject();
      }
    return nullptr;
  }
  // A plain name matches at any depth. The active scene is searched before the persistent one, and
  // the first active match wins.
  for (Scene* s : {active_.get(), persistent_.get()})
    for (auto& go : s->objects())
      if (go->name() == nameOrPath && go->activeInHierarchy() && !go->destroy_pending_)
        return go.get();
  return nullptr;
}

// ---------------------------------------------------------------- destruction

void Destroy(GameObject* go, float delay) {
  Engine::Current().Destroy(go, delay);
}
void Destroy(Component* c, float delay) {
  Engine::Current().Destroy(c, delay);
}
void DontDestroyOnLoad(GameObject* go) {
  Engine::Current().DontDestroyOnLoad(go);
}

void Engine::Destroy(GameObject* go, float delay) {
  if (!go) return;
  if (delay > 0.0f) {
    // The deadline is in scaled time, so it stands still while timeScale is 0.
    delayed_destroy_.push_back({Ref<Object>(go), time_.time + delay});
    return;
  }
  // The flag keeps an object from being queued twice. Until FlushDestroyed runs at the end of the
  // frame, the object still exists.
  if (go->destroy_pending_) return;
  go->destroy_pending_ = true;
  destroy_queue_.emplace_back(go);
}

void Engine::Destroy(Component* c, float delay) {
  if (!c) return;
  if (dynamic_cast<Transform*>(c)) {
    Log::Error("a Transform cannot be destroyed on its own; destroy its GameObject");
    return;
  }
  if (delay > 0.0f) {
    delayed_destroy_.push_back({Ref<Object>(c), time_.time + delay});
    return;
  }
  destroy_component_queue_.emplace_back(c);
}

// Tears the object down inside this call, so its pointer must not be used afterwards.
void Engine::DestroyImmediate(GameObject* go) {
  if (go) DestroyNow(go);
}

// Moves delayed requests that are due into the normal queues, so they are carried out in this same
// flush. Resetting the target marks an entry for removal, and entries whose object is already gone
// leave the same way.
void Engine::FlushDestroyed() {
  if (!delayed_destroy_.empty()) {
    for (auto& d : delayed_destroy_) {
      if (d.time > time_.time) continue;
      if (Object* o = d.target.get()) {
        if (auto* g = dynamic_cast<GameObject*>(o))
          Destroy(g);
        else if (auto* c = dynamic_cast<Component*>(o))
          Destroy(c);
      }
      d.target.reset();
    }
    std::erase_if(delayed_destroy_, [](auto& d) { return !d.target; });
  }
  // OnDisable and OnDestroy may ask for more destruction. Swapping each queue out lets them add to
  // it, and the loop repeats until both are empty.
  while (!destroy_queue_.empty() || !destroy_component_queue_.empty()) {
    std::vector<Ref<Component>> comps;
    comps.swap(destroy_component_queue_);
    for (auto& r : comps)
      if (Component* c = r.get()) DestroyComponentNow(c);
    std::vector<Ref<GameObject>> gos;
    gos.swap(destroy_queue_);
    for (auto& r : gos)
      if (GameObject* g = r.get()) DestroyNow(g);
  }
}

void Engine::DestroyComponentNow(Component* c) {
  GameObject* go = c->gameObject();
  if (c->IsBehaviour()) {
    auto* b = static_cast<Behaviour*>(c);
    Deactivate(b);
    sequences_.StopAll(b);
    CancelInvoke(b, {});
    if (b->awoken_) Guarded(b, "OnDestroy", [&] { b->OnDestroy(); });
    // Repeated because a callback may have enabled the behaviour again, and a raw pointer left in
    // a list would outlive the component.
    Delist(b);
  }
  auto& v = go->components_;
  // Searched for only now, since the callbacks above may have added or removed components.
  auto it = std::find_if(v.begin(), v.end(), [c](auto& p) { return p.get() == c; });
  if (it != v.end()) v.erase(it);
}

// Works in three passes over a tree collected beforehand: OnDisable throughout, then OnDestroy
// throughout, then unlinking and freeing. No OnDestroy in the tree therefore runs before the first
// pass is over.
void Engine::DestroyNow(GameObject* go) {
  // Collect the tree first: callbacks may reparent or destroy.
  std::vector<Ref<GameObject>> tree;
  std::vector<Transform*> stack{go->transform()};
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    tree.emplace_back(t->gameObject());
    // Marks the whole tree at once, so Activate refuses to switch a part of it back on from a
    // callback.
    t->gameObject()->destroy_pending_ = true;
    auto& ch = t->children();
    // Pushed in reverse so the first child is popped first: A with children B and C is listed as
    // A, B, C. Parents precede their descendants, which is why the last pass goes backwards.
    for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(*it);
  }
  for (auto& r : tree) {
    GameObject* g = r.get();
    if (!g) continue;
    for (size_t i = 0; i < g->components_.size(); ++i) {
      Component* c = g->components_[i].get();
      if (!c->IsBehaviour()) continue;
      auto* b = static_cast<Behaviour*>(c);
      Deactivate(b);
      sequences_.StopAll(b);
    }
  }
  for (auto& r : tree) {
    GameObject* g = r.get();
    if (!g) continue;
    for (size_t i = 0; i < g->components_.size(); ++i) {
      Component* c = g->components_[i].get();
      if (!c->IsBehaviour()) continue;
      auto* b = static_cast<Behaviour*>(c);
      CancelInvoke(b, {});
      if (b->awoken_) {
        // Cleared before the call, so a nested destruction of the same object does not raise
        // OnDestroy again.
        b->awoken_ = false;
        Guarded(b, "OnDestroy", [&] { b->OnDestroy(); });
      }
      Delist(b);
    }
  }
  // Unlink and free, deepest first.
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
    GameObject* g = it->get();
    if (!g) continue;
    Transform* t = g->transform();
    if (Transform* p = t->parent()) p->RemoveChild(t);
    t->parent_ = nullptr;
    t->MarkMoved();
    // Children still attached here, such as ones a callback moved in, are cut loose so they do not
    // point to a freed parent.
    for (Transform* c : t->children_) {
      c->parent_ = nullptr;
      c->MarkMoved();
    }
    t->children_.clear();
    Scene* s = g->scene_;
    if (!s) continue;
    auto& v = s->objects_;
    // Searches from the back, where recently created objects are. std::next(f).base() is the
    // forward iterator to the same element: for index 2 of 4, f is rbegin()+1, and the result is
    // begin()+2.
    auto f = std::find_if(v.rbegin(), v.rend(), [g](auto& p) { return p.get() == g; });
    if (f != v.rend()) v.erase(std::next(f).base());
  }
}

// ---------------------------------------------------------------- delayed calls

void Engine::Invoke(Behaviour* b, std::string_view name, float delay, float repeat) {
  if (!b) return;
  if (!b->HasHandler(name)) {
    Log::Warning("Trying to Invoke method: '" + std::string(name) + "' on '" + b->name() +
                 "' couldn't be called.");
    return;
  }
  // The name goes into a string an ended call left behind, so a behaviour that calls itself
  // again and again does not allocate a name each time.
  std::string text;
  if (!spare_invoke_names_.empty()) {
    text = std::move(spare_invoke_names_.back());
    spare_invoke_names_.pop_back();
  }
  text.assign(name);
  // A negative delay counts as zero, and a repeat of zero or less means a single call.
  invokes_.push_back(
      {Ref<Behaviour>(b), std::move(text), time_.time + std::max(0.0f, delay), repeat, true});
  ++b->invoke_count_;
}

// An empty name cancels everything the behaviour has pending. Entries are only marked here while
// RunInvokes is walking the list, because removing them would shift the ones it has yet to visit.
void Engine::CancelInvoke(Behaviour* b, std::string_view name) {
  if (!b || b->invoke_count_ == 0) return;
  for (auto& e : invokes_) {
    if (e.alive && e.target.get() == b && (name.empty() || e.name == name)) {
      e.alive = false;
      --b->invoke_count_;
    }
  }
  if (!running_invokes_) DropEndedInvokes();
}

// Closes the gaps in order, dropping entries that were cancelled, have run or lost their target.
// Their names are kept for reuse up to kSpareInvokeNames.
void Engine::DropEndedInvokes() {
  size_t w = 0;
  for (size_t r = 0; r < invokes_.size(); ++r) {
    InvokeEntry& e = invokes_[r];
    if (e.alive && e.target) {
      if (w != r) invokes_[w] = std::move(e);
      ++w;
    } else if (spare_invoke_names_.size() < kSpareInvokeNames) {
      spare_invoke_names_.push_back(std::move(e.name));
    }
  }
  invokes_.resize(w);
}

bool Engine::IsInvoking(const Behaviour* b, std::string_view name) const {
  if (!b || b->invoke_count_ == 0) return false;
  for (auto& e : invokes_)
    if (e.alive && e.target.get() == b && (name.empty() || e.name == name)) return true;
  return false;
}

void Engine::RunInvokes() {
  if (invokes_.empty()) return;
  running_invokes_ = true;
  // The count is fixed at the start, so a call added by a handler waits for the next frame even
  // with no delay.
  size_t n = invokes_.size();
  for (size_t i = 0; i < n; ++i) {
    if (!invokes_[i].alive || invokes_[i].time > time_.time) continue;
    Behaviour* b = invokes_[i].target.get();
    if (!b) {
      invokes_[i].alive = false;
      continue;
    }
    // A copy: the call may add invokes and move the list.
    std::string& name = invoke_name_;
    name.assign(invokes_[i].name);
    // The entry is updated before the handler runs, so the handler can cancel or renew its own
    // call. The next time counts from the due time, not from now: due at 1.0 with a repeat of 0.1,
    // a frame at 1.25 calls once and sets 1.1, so the next frame calls again.
    if (invokes_[i].repeat > 0.0f) {
      invokes_[i].time += invokes_[i].repeat;
    } else {
      invokes_[i].alive = false;
      --b->invoke_count_;
    }
    Guarded(b, "Invoke", [&] { b->CallHandler(name); });
  }
  running_invokes_ = false;
  DropEndedInvokes();
}

// ---------------------------------------------------------------- application

void Engine::SetApplicationPaused(bool paused) {
  if (paused == app_paused_) return;
  app_paused_ = paused;
  for (Scene* s : {persistent_.get(), active_.get()}) {
    // Holds references to the behaviours instead of walking the scene, since a callback may create
    // or destroy objects.
    std::vector<Ref<Behaviour>> targets;
    for (auto& go : s->objects())
      if (go->activeInHierarchy())
        for (auto& c : go->components())
          if (c->IsBehaviour() && static_cast<Behaviour*>(c.get())->enabled())
            targets.emplace_back(static_cast<Behaviour*>(c.get()));
    for (auto& r : targets)
      if (Behaviour* b = r.get())
        Guarded(b, "OnApplicationPause", [&] { b->OnApplicationPause(paused); });
  }
}

void Engine::Quit() {
  if (quit_done_) return;
  // Set first, so that a Quit from inside a callback, or the later one in the destructor, does
  // nothing. Behaviours that have had Awake are told even if they are inactive now.
  quit_done_ = true;
  for (Scene* s : {persistent_.get(), active_.get()}) {
    if (!s) continue;
    std::vector<Ref<Behaviour>> targets;
    for (auto& go : s->objects())
      for (auto& c : go->components())
        if (c->IsBehaviour() && static_cast<Behaviour*>(c.get())->awoken_)
          targets.emplace_back(static_cast<Behaviour*>(c.get()));
    for (auto& r : targets)
      if (Behaviour* b = r.get()) Guarded(b, "OnApplicationQuit", [&] { b->OnApplicationQuit(); });
  }
  quit_requested_ = true;
}

}  // namespace cs
