/*
 * Creates scene objects, keeps their component lists, walks the tree below them and finds them by
 * name or path. The tree is followed through the parent and child links of the transforms, each
 * held as the first component of its object. PathStep and Path write the paths that FindByPath
 * reads back through Descend and ChildAt, so both sides must agree on the "name#N" form. Creation,
 * activation and attaching are passed on to the Engine.
 */
#include "engine/core/scene_object.h"

#include <charconv>

#include "engine/core/engine_log.h"
#include "engine/core/engine.h"
#include "engine/core/object_template.h"
#include "engine/core/scene.h"

namespace engine {

Transform* Component::transform() const { return sceneObject_->transform(); }
const std::string& Component::name() const { return sceneObject_->name; }
const std::string& Component::tag() const { return sceneObject_->tag; }
bool Component::HasTag(std::string_view t) const { return sceneObject_->tag == t; }
std::string Component::TypeName() const {
  // typeid on *this gives the dynamic type, so a derived component reports its own name; a
  // registered name wins over the demangled one.
  if (const std::string* registered = ComponentRegistry::NameOf(typeid(*this))) return *registered;
  return DemangleTypeName(typeid(*this));
}

SceneObject::~SceneObject() = default;
Component::~Component() = default;

SceneObject* SceneObject::Create(std::string name) { return Engine::Get().NewObject(std::move(name), false); }

SceneObject* SceneObject::CreateUI(std::string name) { return Engine::Get().NewObject(std::move(name), true); }

void SceneObject::SetShown(bool value) {
  if (ownShown_ == value) return;
  ownShown_ = value;
  engine_->RefreshActive(this);
}

Scene* SceneObject::scene() const {
  const Transform* t = transform();
  while (t->parent()) t = t->parent();
  return t->sceneObject()->scene_;
}

Component* SceneObject::AddComponent(std::unique_ptr<Component> component, ComponentCloner cloner) {
  Component* c = component.get();
  c->cloner_ = cloner;
  components_.push_back(std::move(component));
  // Comes last so that OnWake, which may run at once, finds the component in the list with its
  // cloner set.
  engine_->Attach(this, c);
  return c;
}

std::vector<Component*> SceneObject::GetComponents() const {
  std::vector<Component*> out;
  out.reserve(components_.size());
  for (auto& c : components_) out.push_back(c.get());
  return out;
}

RectNode* SceneObject::MakeRect() {
  if (auto* rect = dynamic_cast<RectNode*>(transform())) return rect;
  Transform* old = transform();
  auto rect = std::make_unique<RectNode>();
  rect->positionInParent = old->positionInParent;
  rect->rotationInParent = old->rotationInParent;
  rect->scaleInParent = old->scaleInParent;
  rect->sceneObject_ = this;
  rect->cloner_ = detail::ClonerFor<RectNode>();
  rect->parent_ = old->parent_;
  rect->children_ = old->children_;
  // The new node takes the old one's slot among its siblings, which keeps the child order and with
  // it the "name#N" steps of paths.
  if (rect->parent_)
    for (auto& sibling : rect->parent_->children_)
      if (sibling == old) sibling = rect.get();
  for (Transform* child : rect->children_) child->parent_ = rect.get();
  RectNode* raw = rect.get();
  old->Kill();
  // Frees the old transform, so its values and links must have been taken over by now. The front
  // slot is the one transform() reads.
  components_.front() = std::move(rect);
  return raw;
}

void SceneObject::VisitComponents(bool includeInactive, const std::function<bool(Component*)>& visit) const {
  // An inactive object ends the walk for its whole subtree, not just for itself.
  if (!includeInactive && !shownInTree_) return;
  for (auto& c : components_)
    if (!visit(c.get())) return;
  // The nested call returns nothing, so the wrapper carries the visitor's last answer out through
  // go_on. It stays true when a child is skipped as inactive, and the walk goes on to the next
  // child.
  bool go_on = true;
  for (Transform* child : transform()->children()) {
    child->sceneObject()->VisitComponents(includeInactive, [&](Component* c) {
      go_on = visit(c);
      return go_on;
    });
    if (!go_on) return;
  }
}

std::string SceneObject::PathStep() const {
  const Transform* self = transform();
  const Transform* parent = self->parent();
  if (!parent) return name;
  int before = 0;
  for (const Transform* sibling : parent->children()) {
    if (sibling == self) break;
    before += sibling->sceneObject()->name == name;
  }
  // Three siblings named "Row" give "Row", "Row#2" and "Row#3".
  return before == 0 ? name : name + "#" + std::to_string(before + 1);
}

std::string SceneObject::Path() const {
  std::string path = PathStep();
  for (const Transform* t = transform()->parent(); t; t = t->parent()) path = t->sceneObject()->PathStep() + "/" + path;
  return path;
}

namespace {
SceneObject* FindByName(SceneObject* go, std::string_view name) {
  if (!go->shownInTree()) return nullptr;
  if (go->name == name) return go;
  for (Transform* child : go->transform()->children())
    if (SceneObject* hit = FindByName(child->sceneObject(), name)) return hit;
  return nullptr;
}

// The child a path step names: the first child of that name, else, for "name#N", the N-th child
// named "name".
Transform* ChildAt(const Transform* parent, std::string_view step) {
  // An exact name goes first, so a child really called "Row#2" is taken before the second "Row".
  for (Transform* child : parent->children())
    if (child->sceneObject()->name == step) return child;
  // The last '#' splits the step, so "A#1#2" can mean the second child named "A#1".
  const size_t hash = step.rfind('#');
  if (hash == std::string_view::npos || hash == 0) return nullptr;
  const std::string_view number = step.substr(hash + 1);
  int n = 0;
  const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), n);
  // The number must fill the whole rest of the step and be at least 1: "Row#", "Row#2x" and
  // "Row#0" are misses.
  if (number.empty() || ec != std::errc() || end != number.data() + number.size() || n < 1) return nullptr;
  const std::string_view name = step.substr(0, hash);
  // n drops only on a name match: for "Row#3" it goes from 3 to 2 to 1 and reaches 0 at the third
  // "Row".
  for (Transform* child : parent->children())
    if (child->sceneObject()->name == name && --n == 0) return child;
  return nullptr;
}

// The object at a path below t ("" is t itself); null on a miss or a trailing "/".
Transform* Descend(Transform* t, std::string_view path) {
  while (t && !path.empty()) {
    const size_t slash = path.find('/');
    t = ChildAt(t, path.substr(0, slash));
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
    if (path.empty()) return nullptr;
  }
  return t;
}
}  // namespace

SceneObject* SceneObject::Find(std::string_view nameOrPath) {
  Engine* e = Engine::Current();
  if (!e || nameOrPath.empty()) return nullptr;
  bool isPath = nameOrPath.find('/') != std::string_view::npos;
  if (!isPath) {
    for (Scene* s : e->LoadedScenes())
      for (SceneObject* root : s->TopObjects())
        if (SceneObject* hit = FindByName(root, nameOrPath)) return hit;
    return nullptr;
  }
  return FindByPath(nameOrPath);
}

SceneObject* SceneObject::FindByPath(std::string_view path, bool includeInactive) {
  Engine* e = Engine::Current();
  if (!e) return nullptr;
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  size_t slash = path.find('/');
  std::string_view rootName = path.substr(0, slash);
  std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  if (slash != std::string_view::npos && rest.empty()) return nullptr;  // trailing "/"
  for (Scene* s : e->LoadedScenes()) {
    for (SceneObject* root : s->TopObjects()) {
      // Roots are matched by their bare name, without "#N". Several may share it, so a miss below
      // one, or an inactive hit that is not wanted, moves the search on to the next.
      if (root->name != rootName) continue;
      Transform* t = Descend(root->transform(), rest);
      if (t && (includeInactive || t->sceneObject()->shownInTree())) return t->sceneObject();
    }
  }
  return nullptr;
}

}  // namespace engine
