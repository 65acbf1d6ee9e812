/*
 * Keeps the tree of transforms and converts between local and world space. Only values relative to
 * the parent are stored; world position, rotation and scale are worked out on each call by
 * recursing up the parents, so moving a parent needs no update below it. A transform without a
 * parent is listed among its scene's roots instead, and AttachTo keeps the child lists, the root
 * lists and the parent pointer in step.
 */
#include "engine/core/transform.h"

#include <algorithm>

#include "engine/core/engine_log.h"
#include "engine/core/engine.h"

namespace engine {

Transform::~Transform() = default;

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

Transform* Transform::NthChild(int index) const {
  if (index < 0 || index >= childTotal()) {
    EngineLog::LogError("no child at index " + std::to_string(index) + " of " + sceneObject()->Path());
    return nullptr;
  }
  return children_[index];
}

// A transform counts as a child of itself, which AttachTo relies on to refuse both self-parenting
// and cycles.
bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

// An empty path gives this transform. Each segment takes the first child of that name and never
// backtracks: with two children "A", "A/B" searches only the first.
Transform* Transform::Find(std::string_view path) const {
  const Transform* t = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view segment = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* child : t->children_) {
      if (child->sceneObject()->name == segment) {
        next = child;
        break;
      }
    }
    if (!next) return nullptr;
    t = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
    if (path.empty()) return nullptr;  // trailing "/"
  }
  return const_cast<Transform*>(t);
}

int Transform::IndexAmongSiblings() const {
  const std::vector<SceneObject*>* roots = nullptr;
  if (!parent_) {
    Scene* s = sceneObject()->scene();
    if (!s) return 0;
    roots = &s->TopObjects();
    auto it = std::find(roots->begin(), roots->end(), sceneObject());
    // A root that isn't in its scene's list reports 0, as does one without a scene.
    return it == roots->end() ? 0 : static_cast<int>(it - roots->begin());
  }
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<int>(it - parent_->children_.begin());
}

namespace {
template <class T>
void MoveTo(std::vector<T>& list, T item, int index) {
  auto it = std::find(list.begin(), list.end(), item);
  if (it == list.end()) return;
  list.erase(it);
  // Clamped after the removal, so the size is the last valid slot. Moving A to 1 in [A, B, C]
  // leaves [B, C], then gives [B, A, C].
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, item);
}
}  // namespace

void Transform::MoveToIndex(int index) {
  if (parent_) {
    MoveTo(parent_->children_, this, index);
  } else if (Scene* s = sceneObject()->scene()) {
    MoveTo(s->roots_, sceneObject(), index);
  }
}

// The large index is clamped to the end of the list by MoveTo.
void Transform::MoveToLast() { MoveToIndex(1 << 30); }

void Transform::AttachTo(Transform* parent, bool keepWorldPlace) {
  if (parent == parent_) return;
  if (parent && parent->IsChildOf(this)) {
    EngineLog::LogError("Can't make " + sceneObject()->Path() + " a child of itself or of its own child");
    return;
  }
  // A tree being destroyed keeps its shape until it is gone: an object taken out of it would
  // be left half destroyed, and one put into it would go without its callbacks.
  if (sceneObject()->destroying_ || (parent && parent->sceneObject()->destroying_)) {
    EngineLog::LogError("Can't change the parent of " + sceneObject()->Path() + " while " +
                    (sceneObject()->destroying_ ? "it" : "the new parent") + " is being destroyed");
    return;
  }
  // World values are computed through parent_, so they must be taken before it changes.
  Vector3 worldPos = position();
  Quaternion worldRot = rotation();
  Vector3 worldScale = overallScale();
  SceneObject* go = sceneObject();
  Engine* e = go->engine_;
  Scene* scene = go->scene();
  if (parent_) std::erase(parent_->children_, this);
  else e->RemoveRoot(go);
  parent_ = parent;
  if (parent) parent->children_.push_back(this);
  else e->AddRoot(go, scene ? scene : e->activeScene());
  // SetPosition and SetRotation convert through the new parent, so they run only once parent_ is
  // set.
  if (keepWorldPlace) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    Vector3 ps = parent ? parent->overallScale() : Vector3::one();
    auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    // A world scale of 6 under a parent scaled by 2 becomes 3; an axis the parent scales to zero
    // gets 0 instead of a division by zero.
    scaleInParent = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
  }
  e->RefreshActive(go);
}

// Scales, rotates, then shifts, and repeats this in each ancestor: local x 1 under an unrotated
// root at x 10 with scale 2 gives 12.
Vector3 Transform::LocalToWorld(Vector3 local) const {
  Vector3 p = positionInParent + rotationInParent * Vector3::Scale(scaleInParent, local);
  return parent_ ? parent_->LocalToWorld(p) : p;
}

Vector3 Transform::position() const {
  return parent_ ? parent_->LocalToWorld(positionInParent) : positionInParent;
}

// Undoes LocalToWorld from the outermost ancestor inwards, with the steps reversed: (12 - 10) / 2
// gives 1. An axis with zero scale can't be undone and gives 0.
Vector3 Transform::WorldToLocal(Vector3 world) const {
  Vector3 p = parent_ ? parent_->WorldToLocal(world) : world;
  Vector3 v = rotationInParent.Inverse() * (p - positionInParent);
  auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
  return {div(v.x, scaleInParent.x), div(v.y, scaleInParent.y), div(v.z, scaleInParent.z)};
}

void Transform::SetPosition(Vector3 world) {
  positionInParent = parent_ ? parent_->WorldToLocal(world) : world;
}

Quaternion Transform::rotation() const {
  return parent_ ? parent_->rotation() * rotationInParent : rotationInParent;
}

void Transform::SetRotation(Quaternion world) {
  // Quaternion products don't commute: rotation() puts the parent on the left, so its inverse must
  // go on the left here.
  rotationInParent = parent_ ? parent_->rotation().Inverse() * world : world;
}

Vector3 Transform::overallScale() const {
  return parent_ ? Vector3::Scale(parent_->overallScale(), scaleInParent) : scaleInParent;
}

}  // namespace engine
