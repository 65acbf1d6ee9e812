// Base of every engine object (scene objects and components) and the weak handle that turns
// null once the object is destroyed.
#pragma once

#include <memory>
#include <string>
#include <typeinfo>

namespace engine {

// Readable C++ name of a type ("engine::Transform").
std::string DemangleTypeName(const std::type_info& type);

class Object {
 public:
  Object() : life_(std::make_shared<Life>(Life{this})) {}
  // A copy is a new object with its own life.
  Object(const Object&) : life_(std::make_shared<Life>(Life{this})) {}
  Object& operator=(const Object&) { return *this; }
  virtual ~Object();

 private:
  struct Life {
    Object* object;
  };
  template <class T>
  friend class Ref;
  friend class Engine;
  friend class SceneObject;
  // Marks the object dead before it is freed, so that handles turn null during teardown.
  void Kill() { life_->object = nullptr; }
  std::shared_ptr<Life> life_;
};

// Weak handle to an engine object: null once the object has been destroyed (at the end of the
// frame of Destroy, or at once for DestroyAtOnce). Main thread only.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) {  // NOLINT: implicit like a pointer
    if (object) life_ = static_cast<const Object*>(object)->life_;
    ptr_ = object;
  }
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : Ref(other.get()) {}

  T* get() const { return life_ && life_->object ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& other) const { return get() == other.get(); }
  bool operator==(const T* other) const { return get() == other; }

 private:
  std::shared_ptr<Object::Life> life_;
  T* ptr_ = nullptr;
};

}  // namespace engine
