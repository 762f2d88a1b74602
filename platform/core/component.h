#pragma once
// Component: a part of a GameObject. Behaviour: a component with an enabled flag and the
// lifecycle callbacks. The engine calls, per behaviour:
//   Awake        once, when its object is first active in the hierarchy (after the template or
//                scene that built it has finished building);
//   OnEnable     each time it becomes active and enabled; OnDisable each time it stops being so;
//   Start        once, before its first FixedUpdate/Update, on the frame after it was enabled;
//   FixedUpdate  once per 0.02 s physics step; Update once per frame; LateUpdate after Update;
//   OnDestroy    when it is destroyed, if Awake ran.
// Sequences a behaviour starts stop when its object is deactivated or destroyed.

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/sequence.h"

namespace cs {

class GameObject;
class Transform;
class Collider;
struct Collision;
class Engine;

// Which per-frame callbacks a behaviour type overrides, so the engine only calls those.
enum CallbackBits : uint8_t {
  kUpdateBit = 1,
  kFixedUpdateBit = 2,
  kLateUpdateBit = 4,
  kAnimatorMoveBit = 8,
  kVisibilityBit = 16,  // OnBecameVisible / OnBecameInvisible
  kContactBit = 32,     // OnCollision* / OnTrigger*
};

class Component : public Object {
 public:
  GameObject* gameObject() const { return game_object_; }
  Transform* transform() const;
  const std::string& name() const override;
  void set_name(std::string n) override;
  const std::string& tag() const;
  bool CompareTag(std::string_view t) const;

  template <typename T>
  T* GetComponent() const;
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <typename T>
  T* GetComponentInParent() const;
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

  virtual bool IsBehaviour() const { return false; }

 private:
  friend class GameObject;
  friend class Engine;
  GameObject* game_object_ = nullptr;
};

class Behaviour : public Component {
 public:
  ~Behaviour() override;

  bool enabled() const { return enabled_; }
  void set_enabled(bool on);
  bool isActiveAndEnabled() const;
  bool IsBehaviour() const override { return true; }
  // True when this behaviour's class overrides OnAnimatorMove (it then takes over root motion).
  bool overridesAnimatorMove() const { return (callbacks_ & kAnimatorMoveBit) != 0; }
  // True when this behaviour's class listens for its renderers entering or leaving the view.
  bool listensForVisibility() const { return (callbacks_ & kVisibilityBit) != 0; }
  // True when this behaviour's class overrides a collision or trigger callback.
  bool listensForContacts() const { return (callbacks_ & kContactBit) != 0; }

  // Lifecycle callbacks: override the ones you need (keep them public).
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // Physics contacts (raised by the physics service).
  virtual void OnTriggerEnter(Collider*) {}
  virtual void OnTriggerStay(Collider*) {}
  virtual void OnTriggerExit(Collider*) {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionStay(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}
  // A renderer of this object entered or left a camera's view.
  virtual void OnBecameVisible() {}
  virtual void OnBecameInvisible() {}
  // The application went to the background (true) or came back (false).
  virtual void OnApplicationPause(bool) {}
  virtual void OnApplicationQuit() {}
  // Animator callbacks: root motion and the IK pass of a layer.
  virtual void OnAnimatorMove() {}
  virtual void OnAnimatorIK(int) {}

  // Timed sequences owned by this behaviour.
  SequenceHandle StartSequence(Sequence seq);
  void StopSequence(SequenceHandle h);
  void StopAllSequences();

  // Operations callable by name: SendMessage targets and delayed calls (Invoke).
  using Handler = std::function<void(const std::any&)>;
  void RegisterHandler(std::string name, Handler h);
  void RegisterHandler(std::string name, std::function<void()> h);
  bool HasHandler(std::string_view name) const;
  bool CallHandler(std::string_view name, const std::any& arg = {});
  // Calls the named operation after `delay` seconds of scaled time (and then every `repeat`
  // seconds when repeat > 0). Keeps running while the object is inactive; ends with it.
  void Invoke(std::string_view name, float delay);
  void InvokeRepeating(std::string_view name, float delay, float repeat);
  void CancelInvoke();
  void CancelInvoke(std::string_view name);
  bool IsInvoking() const;
  bool IsInvoking(std::string_view name) const;

 private:
  friend class Engine;
  friend class GameObject;
  friend class SequenceScheduler;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool on_ = false;        // OnEnable has run and OnDisable has not
  uint8_t callbacks_ = 0;  // which of the CallbackBits callbacks are overridden
  int list_index_[3] = {-1, -1, -1};
  int start_index_ = -1;
  int sequence_count_ = 0;
  int invoke_count_ = 0;
  // Looked up by a view of the name; a handler is shared so that a call keeps it alive while
  // it replaces itself, without copying it.
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, std::shared_ptr<const Handler>, NameHash, std::equal_to<>>
      handlers_;
};

template <typename T>
constexpr uint8_t CallbackMaskOf() {
  uint8_t m = 0;
  if constexpr (std::is_base_of_v<Behaviour, T>) {
    if constexpr (requires { &T::Update; }) {
      if (!std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>) m |= kUpdateBit;
    } else {
      m |= kUpdateBit;
    }
    if constexpr (requires { &T::FixedUpdate; }) {
      if (!std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>) m |= kFixedUpdateBit;
    } else {
      m |= kFixedUpdateBit;
    }
    if constexpr (requires { &T::LateUpdate; }) {
      if (!std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>) m |= kLateUpdateBit;
    } else {
      m |= kLateUpdateBit;
    }
    if constexpr (requires { &T::OnAnimatorMove; }) {
      if (!std::is_same_v<decltype(&T::OnAnimatorMove), void (Behaviour::*)()>)
        m |= kAnimatorMoveBit;
    } else {
      m |= kAnimatorMoveBit;
    }
    if constexpr (requires { &T::OnBecameVisible; }) {
      if (!std::is_same_v<decltype(&T::OnBecameVisible), void (Behaviour::*)()>)
        m |= kVisibilityBit;
    } else {
      m |= kVisibilityBit;
    }
    if constexpr (requires { &T::OnBecameInvisible; }) {
      if (!std::is_same_v<decltype(&T::OnBecameInvisible), void (Behaviour::*)()>)
        m |= kVisibilityBit;
    } else {
      m |= kVisibilityBit;
    }
    // A contact callback of T's own (not Behaviour's empty one) makes it a contact listener.
    using OnTrigger = void (Behaviour::*)(Collider*);
    using OnCollision = void (Behaviour::*)(const Collision&);
    if constexpr (requires { &T::OnTriggerEnter; }) {
      if (!std::is_same_v<decltype(&T::OnTriggerEnter), OnTrigger>) m |= kContactBit;
    } else {
      m |= kContactBit;
    }
    if constexpr (requires { &T::OnTriggerStay; }) {
      if (!std::is_same_v<decltype(&T::OnTriggerStay), OnTrigger>) m |= kContactBit;
    } else {
      m |= kContactBit;
    }
    if constexpr (requires { &T::OnTriggerExit; }) {
      if (!std::is_same_v<decltype(&T::OnTriggerExit), OnTrigger>) m |= kContactBit;
    } else {
      m |= kContactBit;
    }
    if constexpr (requires { &T::OnCollisionEnter; }) {
      if (!std::is_same_v<decltype(&T::OnCollisionEnter), OnCollision>) m |= kContactBit;
    } else {
      m |= kContactBit;
    }
    if constexpr (requires { &T::OnCollisionStay; }) {
      if (!std::is_same_v<decltype(&T::OnCollisionStay), OnCollision>) m |= kContactBit;
    } else {
      m |= kContactBit;
    }
    if constexpr (requires { &T::OnCollisionExit; }) {
      if (!std::is_same_v<decltype(&T::OnCollisionExit), OnCollision>) m |= kContactBit;
    } else {
      m |= kContactBit;
    }
  }
  return m;
}

}  // namespace cs
