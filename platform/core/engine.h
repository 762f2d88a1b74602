#pragma once
// The engine: scenes, the frame loop, time, sequences, delayed calls, destruction.
//
// One Tick is one rendered frame, in this order:
//   1. finish a pending scene load (the old scene's objects are destroyed, the new one is built)
//   2. Start for behaviours enabled since the last frame that have not started
//   3. fixed steps while the accumulator allows: FixedUpdate, the systems' fixed step (physics
//      and its contact callbacks), then sequences waiting for the fixed step
//   4. input edges for this frame (systems), then work posted to the main-thread queue (on a
//      virtual clock the frame first waits for the background work due by its time, see
//      main_thread_queue.h)
//   5. Update; then resumed sequences; delayed calls (Invoke); systems' update (tweens)
//   6. systems' animation pass (root motion, IK, state hooks)
//   7. LateUpdate; systems' late pass (camera visibility)
//   8. render (when a renderer is installed), then sequences waiting for the end of the frame
//   9. deferred destruction: objects destroyed during the frame go now (OnDisable, OnDestroy)
// Awake and OnEnable run at creation or activation time. Inactive objects and disabled
// behaviours are skipped at every step.
//
// There is one current engine (Engine::Current()); the static facades (Time, Object::Destroy,
// Instantiate, Resources, SceneManager, GameObject::Find) reach it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/event.h"
#include "platform/core/game_object.h"
#include "platform/core/main_thread_queue.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/core/sequence.h"
#include "platform/core/time.h"

namespace cs {

// A service the engine ticks at fixed points of the frame (physics, input, tweens, animation,
// navigation, visibility). Created on first use by Engine::GetSystem<T>(); called in `order()`.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual int order() const { return 0; }
  virtual void OnFixedStep(float /*dt*/) {}
  virtual void OnInput() {}
  virtual void OnUpdate() {}
  virtual void OnAnimation() {}
  virtual void OnLateUpdate() {}
  virtual void OnEndOfFrame() {}
  // The scene's objects are about to be destroyed.
  virtual void OnSceneUnloading(Scene&) {}
  virtual void OnSceneLoaded(Scene&) {}
};

class Engine {
 public:
  // `clock` must outlive the engine.
  explicit Engine(Clock& clock, uint64_t seed = 1);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static bool HasCurrent();

  // One frame; the delta comes from the clock.
  void Tick();
  // Raised first thing in Tick with the clock's reading for the frame, before any of the frame
  // runs: what reached the game since the last frame is all in (a session recording samples
  // here).
  Event<double> frameStarting;
  uint64_t frameCount() const { return time_.frameCount; }
  const TimeState& time() const { return time_; }
  TimeState& mutableTime() { return time_; }
  Clock& clock() { return clock_; }
  // The clock's reading when the engine was made (frame 1's delta counts from it).
  double startClockSeconds() const { return start_clock_; }

  // --- scenes ---
  void SetBuildList(std::vector<SceneDefinition> scenes);
  const std::vector<SceneDefinition>& buildList() const { return build_list_; }
  // Loads happen at the start of the next frame. False (and a log line) for an unknown scene.
  bool LoadScene(std::string_view name);
  bool LoadScene(int buildIndex);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
  Scene& activeScene() { return *active_; }
  Scene& persistentScene() { return *persistent_; }
  // The scene GameObject::Create puts new objects in.
  Scene& targetScene() { return building_scene_ ? *building_scene_ : *active_; }
  void DontDestroyOnLoad(GameObject* go);
  Event<Scene&> sceneLoaded;
  // Frames an asynchronous load takes before it can activate.
  int asyncLoadFrames = 5;

  // --- building: Awake/OnEnable of everything created inside wait until the build ends ---
  void BeginBuild();
  void EndBuild();
  bool building() const { return build_depth_ > 0; }

  // --- destruction ---
  void Destroy(GameObject* go, float delay = 0.0f);
  void Destroy(Component* c, float delay = 0.0f);
  void DestroyImmediate(GameObject* go);

  // --- sequences and delayed calls ---
  SequenceScheduler& sequences() { return sequences_; }
  void Invoke(Behaviour* b, std::string_view name, float delay, float repeat);
  void CancelInvoke(Behaviour* b, std::string_view name = {});
  bool IsInvoking(const Behaviour* b, std::string_view name = {}) const;

  // --- queries ---
  template <typename T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (Scene* s : {active_.get(), persistent_.get()}) {
      for (auto& go : s->objects())
        if (includeInactive || go->activeInHierarchy())
          for (auto& c : go->components())
            if (auto* t = dynamic_cast<T*>(c.get())) {
              if (includeInactive) return t;
              if constexpr (std::is_base_of_v<Behaviour, T>) {
                if (!t->enabled()) continue;
              }
              return t;
            }
    }
    return nullptr;
  }
  template <typename T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (Scene* s : {active_.get(), persistent_.get()})
      for (auto& go : s->objects())
        if (includeInactive || go->activeInHierarchy())
          for (auto& c : go->components())
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  GameObject* Find(std::string_view nameOrPath) const;
  std::vector<Scene*> scenes() const { return {active_.get(), persistent_.get()}; }

  // --- systems ---
  template <typename T>
  T& GetSystem() {
    auto it = systems_by_type_.find(typeid(T));
    if (it != systems_by_type_.end()) return *static_cast<T*>(it->second);
    auto sys = std::make_unique<T>();
    T* raw = sys.get();
    AddSystem(typeid(T), std::move(sys));
    return *raw;
  }
  template <typename T>
  T* FindSystem() const {
    auto it = systems_by_type_.find(typeid(T));
    return it == systems_by_type_.end() ? nullptr : static_cast<T*>(it->second);
  }

  // --- the rest of the platform ---
  MainThreadQueue& mainThread() { return main_thread_; }
  // Called at step 8 when set (the windowed front end).
  std::function<void()> renderer;
  // The application went to the background (a full-screen ad, the home button) or came back.
  void SetApplicationPaused(bool paused);
  bool applicationPaused() const { return app_paused_; }
  // Enabled behaviours that listen for OnBecameVisible / OnBecameInvisible: with none and no
  // window drawing, nobody needs the visibility pass.
  int visibilityListeners() const { return visibility_listeners_; }
  // Counts the times a listener was switched on or off, so a reader knows when to look again.
  unsigned long long visibilityListenerChanges() const { return visibility_listener_changes_; }
  // Called when the program ends, before the scenes are torn down.
  void Quit();
  bool quitRequested() const { return quit_requested_; }
  void RequestQuit() { quit_requested_ = true; }

  // Exposed for the engine's own pieces (GameObject, Behaviour).
  void OnComponentAdded(Component* c);
  void Activate(Behaviour* b);
  void Deactivate(Behaviour* b);
  void OnActiveChanged(GameObject* go);
  void OnEnabledChanged(Behaviour* b);

 private:
  void AddSystem(std::type_index t, std::unique_ptr<EngineSystem> s);
  void FinishSceneLoad();
  void RunStarts();
  void Dispatch(int list);
  void RunInvokes();
  void FlushDestroyed();
  void Enlist(Behaviour* b);
  void Delist(Behaviour* b);
  void CompactLists();
  void DestroyNow(GameObject* go);
  void DestroyComponentNow(Component* c);
  void TearDownScene(Scene& s);
  void SetActiveRecursive(GameObject* go, bool parentActive, bool wasActive);

  Clock& clock_;
  TimeState time_;
  double last_clock_ = 0.0;
  double start_clock_ = 0.0;
  double accumulator_ = 0.0;
  SequenceScheduler sequences_;
  int visibility_listeners_ = 0;
  unsigned long long visibility_listener_changes_ = 0;
  MainThreadQueue main_thread_;

  std::vector<SceneDefinition> build_list_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  Scene* building_scene_ = nullptr;
  int pending_load_ = -1;
  std::shared_ptr<AsyncOperation> pending_async_;
  int async_frames_left_ = 0;

  int build_depth_ = 0;
  std::vector<Ref<Behaviour>> build_pending_;

  std::vector<Behaviour*> lists_[3];
  std::vector<Behaviour*> start_list_;
  bool lists_dirty_ = false;
  int dispatching_ = 0;

  struct InvokeEntry {
    Ref<Behaviour> target;
    std::string name;
    double time;
    float repeat;
    bool alive;
  };
  std::vector<InvokeEntry> invokes_;
  bool running_invokes_ = false;
  std::string invoke_name_;                      // the name of the call being run
  std::vector<std::string> spare_invoke_names_;  // names of ended calls, for reuse
  static constexpr size_t kSpareInvokeNames = 32;
  void DropEndedInvokes();

  struct DelayedDestroy {
    Ref<Object> target;
    double time;
  };
  std::vector<Ref<GameObject>> destroy_queue_;
  std::vector<Ref<Component>> destroy_component_queue_;
  std::vector<DelayedDestroy> delayed_destroy_;

  std::vector<std::unique_ptr<EngineSystem>> systems_;
  std::unordered_map<std::type_index, EngineSystem*> systems_by_type_;
  bool app_paused_ = false;
  bool quit_requested_ = false;
  bool quit_done_ = false;
  Engine* previous_ = nullptr;
};

// Engine-wide helpers in the form game code expects.
void Destroy(GameObject* go, float delay = 0.0f);
void Destroy(Component* c, float delay = 0.0f);
void DontDestroyOnLoad(GameObject* go);
template <typename T>
T* FindObjectOfType(bool includeInactive = false) {
  return Engine::Current().FindObjectOfType<T>(includeInactive);
}
template <typename T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  return Engine::Current().FindObjectsOfType<T>(includeInactive);
}

class SceneManager {
 public:
  static bool LoadScene(std::string_view name) { return Engine::Current().LoadScene(name); }
  static bool LoadScene(int index) { return Engine::Current().LoadScene(index); }
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name) {
    return Engine::Current().LoadSceneAsync(name);
  }
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int index) {
    return Engine::Current().LoadSceneAsync(index);
  }
  static Scene& GetActiveScene() { return Engine::Current().activeScene(); }
  static int sceneCountInBuildSettings() {
    return static_cast<int>(Engine::Current().buildList().size());
  }
};

// RAII form of BeginBuild/EndBuild.
class BuildScope {
 public:
  BuildScope() { Engine::Current().BeginBuild(); }
  ~BuildScope() { Engine::Current().EndBuild(); }
  BuildScope(const BuildScope&) = delete;
  BuildScope& operator=(const BuildScope&) = delete;
};

}  // namespace cs
