#pragma once
// The boarding layer's shared types: what the enter button acts on, and the base of every
// boardable thing. Only what the session controller uses is here so far.

#include <cstddef>
#include <type_traits>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace cs {

class VehicleInteraction;

// Something the enter button acts on (the vehicle trigger volumes).
class IIteractable {
 public:
  virtual ~IIteractable() = default;
  virtual void Interact() = 0;
};

// A weak reference to an interactable scene component: empty once that component is destroyed.
class IteractableRef {
 public:
  IteractableRef() = default;
  IteractableRef(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
  template <typename T>
  requires(std::is_base_of_v<Object, T>&& std::is_base_of_v<IIteractable, T>) IteractableRef(T* p)
      : ptr_(p), object_(p) {}  // NOLINT(google-explicit-constructor)

  IIteractable* get() const { return object_ ? ptr_ : nullptr; }
  IIteractable* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const IIteractable* p) const { return get() == p; }

 private:
  IIteractable* ptr_ = nullptr;
  Ref<Object> object_;
};

class Vehicle : public Behaviour {
 public:
  // Boarding by `player`, and leaving again.
  virtual void Enter(VehicleInteraction* player);
  virtual void Exit();
};

}  // namespace cs
