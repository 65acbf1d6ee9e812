// Position in the object tree: parent, ordered children, local position, rotation and scale.
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Transform : public Component {
 public:
  Transform() = default;
  // A copied transform keeps the local values but belongs to no tree.
  Transform(const Transform& other)
      : Component(other),
        positionInParent(other.positionInParent),
        rotationInParent(other.rotationInParent),
        scaleInParent(other.scaleInParent) {}
  ~Transform() override;

  Vector3 positionInParent;
  Quaternion rotationInParent;
  Vector3 scaleInParent = Vector3::one();

  Transform* parent() const { return parent_; }
  // Makes this a child of parent (null: a root of its scene), appended as last child. With
  // keepWorldPlace the world position, rotation and scale are kept, otherwise the local
  // values. Refuses (logged error) to parent an object under itself or its own descendants, and
  // to move an object into or out of a tree while that tree is being destroyed.
  void AttachTo(Transform* parent, bool keepWorldPlace = true);
  Transform* root();

  int childTotal() const { return static_cast<int>(children_.size()); }
  Transform* NthChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  bool IsChildOf(const Transform* ancestor) const;

  // Child by relative path "a/b/c": each segment names a direct child (the first of that name,
  // inactive ones included); no recursive search. "" is this transform; a miss is null.
  Transform* Find(std::string_view path) const;

  int IndexAmongSiblings() const;
  // Moves this transform among its siblings; out-of-range indexes are clamped.
  void MoveToIndex(int index);
  void MoveToFirst() { MoveToIndex(0); }
  void MoveToLast();

  Vector3 anglesInParent() const { return rotationInParent.angles(); }
  void SetAnglesInParent(Vector3 degrees) { rotationInParent = Quaternion::Euler(degrees); }

  Vector3 position() const;
  void SetPosition(Vector3 world);
  Quaternion rotation() const;
  void SetRotation(Quaternion world);
  Vector3 overallScale() const;
  Vector3 LocalToWorld(Vector3 local) const;
  Vector3 WorldToLocal(Vector3 world) const;

  // The rectangle fields of RectNode; false for a plain Transform.
  virtual bool IsRect() const { return false; }

 private:
  friend class Engine;
  friend class SceneObject;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
};

// A transform of the interface. Anchors, size and pivot are kept as data; the anchored position
// is the local position's x and y.
class RectNode : public Transform {
 public:
  RectNode() = default;
  RectNode(const RectNode&) = default;

  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 rectSize{100, 100};
  Vector2 pivot{0.5f, 0.5f};

  Vector2 anchorOffset() const { return {positionInParent.x, positionInParent.y}; }
  void SetAnchorOffset(Vector2 p) {
    positionInParent.x = p.x;
    positionInParent.y = p.y;
  }
  // The rectangle in local space, from the size and pivot.
  Rect rect() const {
    return {-pivot.x * rectSize.x, -pivot.y * rectSize.y, rectSize.x, rectSize.y};
  }
  void SetAxisSize(int axis, float size) { (axis == 0 ? rectSize.x : rectSize.y) = size; }

  bool IsRect() const override { return true; }
};

}  // namespace engine

#include "engine/core/scene_object.h"
