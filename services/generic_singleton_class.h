#pragma once
// Base of the small managers that live for the whole run, one per type:
//
//   class AnalyticsManager : public GenericSingletonClass<AnalyticsManager> { ... };
//   AnalyticsManager::Instance()->LevelStarted(...);
//
// Instance() finds the manager in the loaded scenes, or makes a scene object named after the
// type with one on it. Each manager keeps its object across scene loads; a second one of the
// same type destroys its own object when it is created. A subclass that overrides Awake calls
// GenericSingletonClass<T>::Awake() first.

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace cs {

template <typename T>
class GenericSingletonClass : public Behaviour {
 public:
  static T* Instance() {
    if (!instance_) {
      if (T* found = FindObjectOfType<T>()) {
        instance_ = found;
      } else {
        GameObject* go = GameObject::Create(TypeName());
        T* made = go->AddComponent<T>();
        // Inside a build Awake waits until the build ends; the manager is the instance already.
        if (!instance_) instance_ = made;
      }
    }
    return instance_.get();
  }
  static bool HasInstance() { return static_cast<bool>(instance_); }

  void Awake() override {
    DontDestroyOnLoad(gameObject());
    T* self = static_cast<T*>(this);
    if (instance_ && instance_.get() != self) {
      Destroy(gameObject());
      return;
    }
    instance_ = self;
  }

  // The type's name without its namespace ("AnalyticsManager").
  static std::string TypeName() {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : typeid(T).name();
    if (auto colon = name.rfind("::"); colon != std::string::npos) name = name.substr(colon + 2);
    return name;
  }

 private:
  static inline Ref<T> instance_;
};

}  // namespace cs
