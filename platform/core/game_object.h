#pragma once
// A scene object: a name, tag, layer, active flag, a Transform and components.
// Create objects with GameObject::Create (in the scene being built, else the active scene).

#include <any>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/transform.h"

namespace cs {

class Scene;

// Whether a message sent by name (SendMessage and its kin) expects some behaviour to handle it.
enum class SendMessageOptions { RequireReceiver, DontRequireReceiver };

class GameObject final : public Object {
 public:
  explicit GameObject(std::string name);
  ~GameObject() override;

  static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
  static GameObject* Create(std::string name, Vector3 position, Quaternion rotation = {},
                            Transform* parent = nullptr);
  // First active object with this name, or the object at "Root/Child/Grandchild".
  static GameObject* Find(std::string_view nameOrPath);
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

  const std::string& name() const override { return name_; }
  void set_name(std::string n) override { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void set_tag(std::string t) { tag_ = std::move(t); }
  bool CompareTag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void set_layer(int l) { layer_ = l; }

  bool activeSelf() const { return active_self_; }
  bool activeInHierarchy() const;
  void SetActive(bool on);
  Scene* scene() const { return scene_; }
  bool IsDestroyPending() const { return destroy_pending_; }

  Transform* transform() const { return transform_; }

  template <typename T, typename... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    uint8_t mask = CallbackMaskOf<T>();
    Attach(std::move(c), mask);
    return raw;
  }
  template <typename T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* ch : transform_->children())
      if (T* t = ch->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <typename T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (Transform* ch : transform_->children())
      ch->gameObject()->GetComponentsInChildren<T>(out, includeInactive);
  }
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    GetComponentsInChildren<T>(out, includeInactive);
    return out;
  }
  template <typename T>
  T* GetComponentInParent() const {
    for (const GameObject* g = this; g;
         g = g->transform_->parent() ? g->transform_->parent()->gameObject() : nullptr)
      if (T* t = g->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Calls the operation registered under `name` on every behaviour of this object.
  // Returns true when some behaviour had it. When none did, the call writes one warning naming
  // the message and the object, unless the sender passes DontRequireReceiver (a hit that may land
  // on anything, most of which takes no damage).
  bool SendMessage(std::string_view name, const std::any& arg = {},
                   SendMessageOptions options = SendMessageOptions::RequireReceiver);
  // The same, on this object and every object below it.
  bool BroadcastMessage(std::string_view name, const std::any& arg = {},
                        SendMessageOptions options = SendMessageOptions::RequireReceiver);
  // The same, on this object and every parent above it.
  bool SendMessageUpwards(std::string_view name, const std::any& arg = {},
                          SendMessageOptions options = SendMessageOptions::RequireReceiver);

 private:
  friend class Engine;
  friend class Scene;
  friend class Transform;
  void OnParentChanged(bool wasActive);
  // SendMessage / BroadcastMessage without the missing-receiver warning.
  bool DeliverMessage(std::string_view name, const std::any& arg);
  bool DeliverMessageDown(std::string_view name, const std::any& arg);
  void Attach(std::unique_ptr<Component> c, uint8_t mask);

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool active_self_ = true;
  bool destroy_pending_ = false;
  Scene* scene_ = nullptr;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
};

template <typename T>
T* Component::GetComponent() const {
  return game_object_ ? game_object_->GetComponent<T>() : nullptr;
}
template <typename T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return game_object_ ? game_object_->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <typename T>
T* Component::GetComponentInParent() const {
  return game_object_ ? game_object_->GetComponentInParent<T>() : nullptr;
}
template <typename T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return game_object_ ? game_object_->GetComponentsInChildren<T>(includeInactive)
                      : std::vector<T*>{};
}

// Activates or deactivates what a scene reference names; an empty reference is skipped. For a
// component, its object is switched.
inline void SetActive(const Ref<GameObject>& go, bool on) {
  if (GameObject* g = go.get()) g->SetActive(on);
}
template <typename T>
requires std::is_base_of_v<Component, T>
void SetActive(const Ref<T>& component, bool on) {
  if (T* c = component.get()) c->gameObject()->SetActive(on);
}

}  // namespace cs
