// Pointer and text events of the interface, delivered by injection (tests and the console).
// Controls implement the handler interfaces; an event goes to the first object at or above the
// target (the target, then its parents) that has an active, enabled handler of that kind, and
// there to every such handler.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/scene_object.h"
#include "engine/core/math.h"

namespace engine {

struct PointerEvent {
  Vector2 position;
  Vector2 delta;
  int button = 0;  // 0 left, 1 right, 2 middle
  int clickCount = 1;
  bool dragging = false;
  SceneObject* pressTaker = nullptr;  // the object that took the press
  SceneObject* dragTaker = nullptr;   // the object that took the drag
  SceneObject* pressedObject = nullptr;  // the object that was pressed (the target)
};

class IPointerTarget {
 public:
  virtual ~IPointerTarget() = default;
};
class ITouchDownTarget : public virtual IPointerTarget {
 public:
  virtual void OnTouchDown(PointerEvent& e) = 0;
};
class ITouchUpTarget : public virtual IPointerTarget {
 public:
  virtual void OnTouchUp(PointerEvent& e) = 0;
};
class ITapTarget : public virtual IPointerTarget {
 public:
  virtual void OnTap(PointerEvent& e) = 0;
};
class IHoverInTarget : public virtual IPointerTarget {
 public:
  virtual void OnHoverIn(PointerEvent& e) = 0;
};
class IHoverOutTarget : public virtual IPointerTarget {
 public:
  virtual void OnHoverOut(PointerEvent& e) = 0;
};
class IDragStartTarget : public virtual IPointerTarget {
 public:
  virtual void OnDragStart(PointerEvent& e) = 0;
};
class IDragMoveTarget : public virtual IPointerTarget {
 public:
  virtual void OnDrag(PointerEvent& e) = 0;
};
class IDragEndTarget : public virtual IPointerTarget {
 public:
  virtual void OnDragEnd(PointerEvent& e) = 0;
};
class IDropTarget : public virtual IPointerTarget {
 public:
  // e.dragTaker is the object that took the drag.
  virtual void OnDrop(PointerEvent& e) = 0;
};
// A control that takes typed text (the input field): the text replaces its content as if typed,
// then submit ends the edit.
class ITextTarget : public virtual IPointerTarget {
 public:
  virtual void OnTextInput(std::string_view text) = 0;
  virtual void OnSubmitText() = 0;
  // Whether what is typed here must not be shown (a password).
  virtual bool HidesText() const { return false; }
};

class EventRouter {
 public:
  // Pointer down, up and click on target, as a tap. False (and a logged warning) when the target
  // is missing or inactive, or nothing at or above it takes a click.
  static bool Click(SceneObject* target);
  // A tap on target at a screen position (pixels from the bottom-left): the events carry it as
  // their position and Input::pointerPosition reads it from then on. Without a position the
  // events carry the target's world position.
  static bool Click(SceneObject* target, Vector2 screenPosition);
  // The same for the active object at a path from a root ("ROOT/login/Button").
  static bool Click(std::string_view path);
  // A tap in two halves, as a finger makes it: Press delivers touch-down on target (where the hit
  // filter lands it) and returns the touch, null when the target is missing or inactive; Release,
  // frames later, delivers touch-up and then, while the pressed object is still up, the tap. True
  // when something at or above it took the tap. Click is both at once.
  struct Touch {
    Ref<SceneObject> pressed;
    std::optional<Vector2> screenPosition;
  };
  static std::optional<Touch> Press(SceneObject* target, std::optional<Vector2> screenPosition = std::nullopt);
  static bool Release(const Touch& touch);
  static bool TouchDown(SceneObject* target);
  static bool TouchUp(SceneObject* target);
  static bool HoverIn(SceneObject* target);
  static bool HoverOut(SceneObject* target);
  // Begin drag, one drag by delta, end drag.
  static bool Drag(SceneObject* target, Vector2 delta);
  static bool DragStart(SceneObject* target);
  static bool DragEnd(SceneObject* target);
  // A drag from dragged that is let go over dropTarget: begin drag and one drag by delta on
  // dragged, the drop on dropTarget, then end drag on dragged. True when something took the drop.
  static bool DragAndDrop(SceneObject* dragged, SceneObject* dropTarget, Vector2 delta);
  // Types text into the text control at or above target, then submits it when submit is set.
  static bool Type(SceneObject* target, std::string_view text, bool submit = true);
  static bool Type(std::string_view path, std::string_view text, bool submit = true);

  // Where a touch aimed at target lands: the toolkit sets this so that a control covered by a
  // mask or a page gives the touch to what covers it. Null (the default): on target itself.
  using HitFilter = std::function<SceneObject*(SceneObject* target)>;
  static void SetHitFilter(HitFilter filter);

  // The first object at or above target with an active, enabled handler H; null when none.
  template <class H>
  static SceneObject* TargetFor(SceneObject* target);
  // Whether a component takes events: a behaviour must be active and enabled, any other
  // component needs an active object.
  static bool Receives(const Component* c);

 private:
  // Drag with an optional drop between the drag and its end; *dropped tells whether the drop
  // was taken.
  static bool DragOver(SceneObject* target, Vector2 delta, SceneObject* dropTarget, bool* dropped);
};

template <class H>
SceneObject* EventRouter::TargetFor(SceneObject* target) {
  for (SceneObject* go = target; go; go = go->transform()->parent() ? go->transform()->parent()->sceneObject() : nullptr)
    for (Component* c : go->GetComponents())
      if (dynamic_cast<H*>(c) && Receives(c)) return go;
  return nullptr;
}

}  // namespace engine
