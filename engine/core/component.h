// Base of everything attached to a SceneObject. The template members are defined in
// scene_object.h.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"

namespace engine {

class SceneObject;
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

  SceneObject* sceneObject() const { return sceneObject_; }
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

  // The copy of an object of a tree being copied (Instantiate), or null for one outside it.
  using CopyOf = std::function<Object*(const Object*)>;
  // Run on a copy made by Instantiate once the whole tree is copied, before it wakes: a
  // component that refers to parts of its tree (a toggle's check mark, a scroll view's content)
  // points its copies at the parts of the copied tree (Relink), not at the original's.
  virtual void RelinkCopy(const CopyOf&) {}

 private:
  friend class SceneObject;
  friend class Engine;
  SceneObject* sceneObject_ = nullptr;
  ComponentCloner cloner_ = nullptr;
};

// Points ref at the copy of what it refers to, when that lies in the tree copied.
template <class T>
void Relink(Ref<T>& ref, const Component::CopyOf& copyOf) {
  if (T* original = ref.get())
    if (Object* copy = copyOf(original)) ref = dynamic_cast<T*>(copy);
}

}  // namespace engine
