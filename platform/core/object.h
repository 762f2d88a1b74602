#pragma once
// Object is the base of everything that lives in a scene. Ref<T> is the handle to keep one past
// the current call: it reads empty once the object has been destroyed.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace cs {

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // Scene objects live on the collector's heap: their storage is reclaimed by the collector
  // (platform/core/garbage_collector.h), not at the moment they are deleted.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size);

  int GetInstanceID() const { return id_; }
  virtual const std::string& name() const;
  virtual void set_name(std::string n);

  // The token Ref<T> watches. It dies with the object.
  struct Lifeline {
    Object* object;
  };
  const std::shared_ptr<Lifeline>& lifeline() const { return lifeline_; }

 private:
  std::shared_ptr<Lifeline> lifeline_;
  int id_;
};

template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}   // NOLINT(google-explicit-constructor)
  Ref(T* p) { reset(p); }  // NOLINT(google-explicit-constructor)
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) {  // NOLINT(google-explicit-constructor)
    reset(o.get());
  }

  void reset(T* p = nullptr) {
    ptr_ = p;
    if (p) {
      life_ = static_cast<const Object*>(p)->lifeline();
    } else {
      life_.reset();
    }
  }
  T* get() const { return (ptr_ && !life_.expired()) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  operator T*() const { return get(); }  // NOLINT(google-explicit-constructor)
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<Object::Lifeline> life_;
};

// A weak reference to an interface that a scene object implements (an interactable, the game
// session): like Ref<T>, it reads empty once the object behind it has been destroyed.
template <typename I>
class InterfaceRef {
 public:
  InterfaceRef() = default;
  InterfaceRef(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
  template <typename T>
  requires(std::is_base_of_v<Object, T>&& std::is_convertible_v<T*, I*>)
      InterfaceRef(T* p)  // NOLINT(google-explicit-constructor)
      : ptr_(p) {
    if (p) life_ = static_cast<const Object*>(p)->lifeline();
  }
  template <typename T>
  requires(std::is_base_of_v<Object, T>&& std::is_convertible_v<T*, I*>)
      InterfaceRef(const Ref<T>& r)  // NOLINT(google-explicit-constructor)
      : InterfaceRef(r.get()) {}

  I* get() const { return (ptr_ && !life_.expired()) ? ptr_ : nullptr; }
  I* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const I* p) const { return get() == p; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }

 private:
  I* ptr_ = nullptr;
  std::weak_ptr<Object::Lifeline> life_;
};

// True when p names a live object (a raw pointer must still be valid memory to ask).
template <typename T>
bool IsAlive(const Ref<T>& r) {
  return static_cast<bool>(r);
}

}  // namespace cs
