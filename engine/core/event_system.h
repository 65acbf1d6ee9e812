// Pointer and text events of the interface, delivered by injection (tests and the console).
// Controls implement the handler interfaces; an event goes to the first object at or above the
// target (the target, then its parents) that has an active, enabled handler of that kind, and
// there to every such handler, as the engine's event system does.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace engine {

struct PointerEventData {
  Vector2 position;
  Vector2 delta;
  int button = 0;  // 0 left, 1 right, 2 middle
  int clickCount = 1;
  bool dragging = false;
  GameObject* pointerPress = nullptr;  // the object that took the press
  GameObject* pointerDrag = nullptr;   // the object that took the drag
  GameObject* rawPointerPress = nullptr;  // the object that was pressed (the target)
};

class IEventSystemHandler {
 public:
  virtual ~IEventSystemHandler() = default;
};
class IPointerDownHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IPointerEnterHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IBeginDragHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnEndDrag(PointerEventData& e) = 0;
};
class IDropHandler : public virtual IEventSystemHandler {
 public:
  // e.pointerDrag is the object that took the drag.
  virtual void OnDrop(PointerEventData& e) = 0;
};
// A control that takes typed text (the input field): the text replaces its content as if typed,
// then submit ends the edit.
class ITextInputHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnTextInput(std::string_view text) = 0;
  virtual void OnSubmitText() = 0;
};

class EventSystem {
 public:
  // Pointer down, up and click on target, as a tap. False (and a logged warning) when the target
  // is missing or inactive, or nothing at or above it takes a click.
  static bool Click(GameObject* target);
  // A tap on target at a screen position (pixels from the bottom-left): the events carry it as
  // their position and Input::mousePosition reads it from then on. Without a position the
  // events carry the target's world position.
  static bool Click(GameObject* target, Vector2 screenPosition);
  // The same for the active object at a path from a root ("ROOT/login/Button").
  static bool Click(std::string_view path);
  static bool PointerDown(GameObject* target);
  static bool PointerUp(GameObject* target);
  static bool PointerEnter(GameObject* target);
  static bool PointerExit(GameObject* target);
  // Begin drag, one drag by delta, end drag.
  static bool Drag(GameObject* target, Vector2 delta);
  static bool BeginDrag(GameObject* target);
  static bool EndDrag(GameObject* target);
  // A drag from dragged that is let go over dropTarget: begin drag and one drag by delta on
  // dragged, the drop on dropTarget, then end drag on dragged. True when something took the drop.
  static bool DragAndDrop(GameObject* dragged, GameObject* dropTarget, Vector2 delta);
  // Types text into the text control at or above target, then submits it when submit is set.
  static bool Type(GameObject* target, std::string_view text, bool submit = true);
  static bool Type(std::string_view path, std::string_view text, bool submit = true);

  // Where a touch aimed at target lands: the toolkit sets this so that a control covered by a
  // mask or a page gives the touch to what covers it. Null (the default): on target itself.
  using HitFilter = std::function<GameObject*(GameObject* target)>;
  static void SetHitFilter(HitFilter filter);

  // The first object at or above target with an active, enabled handler H; null when none.
  template <class H>
  static GameObject* GetEventHandler(GameObject* target);
  // Whether a component takes events: a behaviour must be active and enabled, any other
  // component needs an active object.
  static bool Receives(const Component* c);

 private:
  static bool ClickOn(GameObject* target, std::optional<Vector2> screenPosition);
  // Drag with an optional drop between the drag and its end; *dropped tells whether the drop
  // was taken.
  static bool DragOver(GameObject* target, Vector2 delta, GameObject* dropTarget, bool* dropped);
};

template <class H>
GameObject* EventSystem::GetEventHandler(GameObject* target) {
  for (GameObject* go = target; go; go = go->transform()->parent() ? go->transform()->parent()->gameObject() : nullptr)
    for (Component* c : go->GetComponents())
      if (dynamic_cast<H*>(c) && Receives(c)) return go;
  return nullptr;
}

}  // namespace engine
