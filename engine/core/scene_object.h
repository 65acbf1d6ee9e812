// An object of the scene: name, tag, layer, active flags, a Transform and its components.
// Objects are owned by the current Engine and live until destroyed; hold them through
// Ref<SceneObject> wherever they may be destroyed under you. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace engine {

class Engine;
class LifecycleComponent;
class Scene;

namespace detail {
// Notes on a new lifecycle component the frame phases its type takes part in (behaviour.h).
template <class T>
void MarkFramePhases(T& component);
}  // namespace detail

class SceneObject : public Object {
 public:
  // A new active root object in the active scene, with a Transform (or a RectNode).
  static SceneObject* Create(std::string name = "New Object");
  static SceneObject* CreateUI(std::string name = "New Object");

  // An active object by name anywhere in the loaded scenes, or by path: "a/b" starts at a root
  // object named "a" (a leading "/" too). Null when none.
  static SceneObject* Find(std::string_view nameOrPath);
  // The object at "root/child/..." in the loaded scenes (a leading "/" is allowed); with
  // includeInactive also an inactive one. Null on a miss. A step "name#N" that no child is
  // named stands for the N-th child of that name (from 1; the path Path gives for it).
  static SceneObject* FindByPath(std::string_view path, bool includeInactive = false);

  std::string name;
  std::string tag = "untagged";
  int layer = 0;

  Transform* transform() const { return static_cast<Transform*>(components_.front().get()); }
  bool ownShown() const { return ownShown_; }
  bool shownInTree() const { return shownInTree_; }
  // Activating runs OnWake (first time) and OnActivate on the components that become active;
  // deactivating runs OnDeactivate and stops their routines.
  void SetShown(bool value);
  bool HasTag(std::string_view t) const { return tag == t; }
  // The scene the object's root belongs to.
  Scene* scene() const;

  // Adds a component of type T. On an active object OnWake and OnActivate run at once. Adding a
  // RectNode turns the Transform into one (kept in place); adding another transform
  // returns the existing one.
  template <class T>
  T* AddComponent();
  // Attaches a component made elsewhere (the component registry); cloner copies it for
  // Instantiate (null: the component cannot be copied). A lifecycle component attached this
  // way takes part in every frame phase, unless it is a copy of one added as its type.
  Component* AddComponent(std::unique_ptr<Component> component, ComponentCloner cloner);

  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  // Self first, then children depth first; only active objects unless includeInactive.
  template <class T>
  T* GetComponentBelow(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsBelow(bool includeInactive = false) const;
  // Self first, then the ancestors.
  template <class T>
  T* GetComponentAbove() const;
  std::vector<Component*> GetComponents() const;

  // "root/child/this": the names from the root, the path that FindByPath reaches it by (logs and
  // the console show it). A child that has earlier siblings of its name is written "name#N", N
  // its place among them from 1, so that rows copied from one template each have a path.
  std::string Path() const;
  // This object's own step of its path: its name, or "name#N" as Path writes it.
  std::string PathStep() const;

  ~SceneObject() override;

 private:
  friend class Engine;
  friend class Transform;
  friend class ObjectTemplate;
  explicit SceneObject(std::string n) : name(std::move(n)) {}
  RectNode* MakeRect();
  void VisitComponents(bool includeInactive, const std::function<bool(Component*)>& visit) const;

  bool ownShown_ = true;
  bool shownInTree_ = false;
  bool pendingDestroy_ = false;
  bool destroying_ = false;
  Engine* engine_ = nullptr;
  Scene* scene_ = nullptr;  // meaningful for root objects
  std::vector<std::unique_ptr<Component>> components_;
};

namespace detail {
template <class T>
std::unique_ptr<Component> CloneComponent(const Component& c) {
  return std::make_unique<T>(static_cast<const T&>(c));
}
template <class T>
constexpr ComponentCloner ClonerFor() {
  if constexpr (std::is_copy_constructible_v<T>) return &CloneComponent<T>;
  else return nullptr;
}
}  // namespace detail

template <class T>
T* SceneObject::AddComponent() {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a component type");
  if constexpr (std::is_same_v<T, RectNode>) {
    return MakeRect();
  } else if constexpr (std::is_base_of_v<Transform, T>) {
    return dynamic_cast<T*>(transform());
  } else {
    auto made = std::make_unique<T>();
    if constexpr (std::is_base_of_v<LifecycleComponent, T>) detail::MarkFramePhases(*made);
    return static_cast<T*>(AddComponent(std::move(made), detail::ClonerFor<T>()));
  }
}

template <class T>
T* SceneObject::GetComponent() const {
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
  std::vector<T*> out;
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

template <class T>
T* SceneObject::GetComponentBelow(bool includeInactive) const {
  T* found = nullptr;
  VisitComponents(includeInactive, [&](Component* c) {
    found = dynamic_cast<T*>(c);
    return found == nullptr;
  });
  return found;
}

template <class T>
std::vector<T*> SceneObject::GetComponentsBelow(bool includeInactive) const {
  std::vector<T*> out;
  VisitComponents(includeInactive, [&](Component* c) {
    if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    return true;
  });
  return out;
}

template <class T>
T* SceneObject::GetComponentAbove() const {
  for (const Transform* t = transform(); t; t = t->parent())
    if (auto* c = t->sceneObject()->GetComponent<T>()) return c;
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return sceneObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentBelow(bool includeInactive) const {
  return sceneObject_->GetComponentBelow<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsBelow(bool includeInactive) const {
  return sceneObject_->GetComponentsBelow<T>(includeInactive);
}
template <class T>
T* Component::GetComponentAbove() const {
  return sceneObject_->GetComponentAbove<T>();
}

// Destroys the object (with its children) or the component at the end of the current frame
// (called between frames: of the next frame):
// OnDeactivate, then OnTeardown; handles turn null then.
void Destroy(SceneObject* object);
void Destroy(Component* component);
// Destroys at once.
void DestroyAtOnce(SceneObject* object);
void DestroyAtOnce(Component* component);
// A copy of original with its children and components, as a child of parent (null: a root of
// the active scene), keeping the local values. Components that cannot be copied are left out
// with a logged error. The copy wakes after it is complete.
SceneObject* Instantiate(const SceneObject* original, Transform* parent = nullptr);
// Keeps a root object (and its children) alive across scene loads.
void SurviveSceneLoads(SceneObject* object);

}  // namespace engine
