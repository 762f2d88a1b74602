#pragma once
// A scene owns its objects. The engine keeps the active scene and the persistent scene
// ("DontDestroyOnLoad") whose objects survive loads.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/game_object.h"

namespace cs {

class Scene {
 public:
  Scene(std::string name, int buildIndex) : name_(std::move(name)), build_index_(buildIndex) {}
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  int buildIndex() const { return build_index_; }
  bool isLoaded() const { return loaded_; }
  std::vector<GameObject*> GetRootGameObjects() const;
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  size_t objectCount() const { return objects_.size(); }

  GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);

 private:
  friend class Engine;
  friend class GameObject;
  std::string name_;
  int build_index_;
  bool loaded_ = true;
  std::vector<std::unique_ptr<GameObject>> objects_;
};

// A scene in the build list: its name and the function that fills it with objects.
struct SceneDefinition {
  std::string name;
  std::function<void(Scene&)> build;
};

struct AsyncOperation {
  float progress = 0.0f;
  bool isDone = false;
  // While false, an asynchronous scene load stops at 0.9 and waits.
  bool allowSceneActivation = true;
};

}  // namespace cs
