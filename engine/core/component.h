// Base of everything attached to a GameObject. The template members are defined in
// game_object.h.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"

namespace engine {

class GameObject;
class Transform;
class Component;

using ComponentCloner = std::unique_ptr<Component> (*)(const Component&);

class Component : public Object {
 public:
  Component() = default;
  // A copy belongs to no object yet; the engine attaches it.
  Component(const Component& other) : Object(other) {}
  Component& operator=(const Component&) { return *this; }
  ~Component() override;

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  // The name of the object the component sits on.
  const std::string& name() const;
  const std::string& tag() const;
  bool HasTag(std::string_view tag) const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentBelow(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsBelow(bool includeInactive = false) const;
  template <class T>
  T* GetComponentAbove() const;

  // Name used in logs and in the object tree: the registered template name when the type
  // was registered, otherwise the C++ type name.
  virtual std::string TypeName() const;

 private:
  friend class GameObject;
  friend class Engine;
  GameObject* gameObject_ = nullptr;
  ComponentCloner cloner_ = nullptr;
};

}  // namespace engine
