/*
 * Injects pointer, drag and text events into the object tree by calling handler interfaces
 * directly on components. A pointer event starts with a check that the target exists and is shown,
 * passes through the hit filter, gets its event data, and then climbs to the nearest object with a
 * receiving handler. The filter is one function shared by the whole process, and taps at a screen
 * position also write the pointer position in Input. A split tap needs Press first, and its result
 * is what Release works from. Since handlers may destroy objects, multi-step gestures recheck weak
 * handles between steps.
 */
#include "engine/core/event_router.h"

#include "engine/core/behaviour.h"
#include "engine/core/engine_log.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"

namespace engine {

namespace {
// Runs call on every handler H of the first object at or above target that has one; the
// exceptions of handlers are logged. False when none takes the event.
template <class H, class F>
bool Deliver(SceneObject* target, const char* what, F&& call) {
  // The climb is done afresh for each delivery: if a label has no H but its parent button does, an
  // event on the label runs the button's handlers.
  SceneObject* go = EventRouter::TargetFor<H>(target);
  if (!go) return false;
  // A handler may destroy its own object or a sibling component at once: hold weak handles and
  // skip whatever has died since the walk began.
  Ref<SceneObject> alive(go);
  // The list is fixed before the first handler runs, so a component added by a handler does not
  // get this event.
  std::vector<Ref<Component>> components;
  for (Component* c : go->GetComponents()) components.emplace_back(c);
  for (const Ref<Component>& ref : components) {
    if (!alive) break;
    Component* c = ref.get();
    if (!c) continue;
    auto* h = dynamic_cast<H*>(c);
    // Asked again for each component, because an earlier handler may have disabled this one.
    if (!h || !EventRouter::Receives(c)) continue;
    // Catching inside the loop lets the remaining handlers run after one throws.
    try {
      call(*h);
    } catch (...) {
      Engine::LogCallbackError(ref.get(), what, std::current_exception());  // c may be gone
    }
  }
  // True means a taker was found, even when its handler threw.
  return true;
}

// The local static is built on first use, so a filter can be set at any point of start-up.
EventRouter::HitFilter& Filter() {
  static EventRouter::HitFilter f;
  return f;
}

// The object a touch aimed at target lands on.
SceneObject* Hit(SceneObject* target) {
  // Calling an empty std::function would throw, so the unset filter is handled first. A filter
  // that answers null leaves the touch on target.
  if (!Filter()) return target;
  SceneObject* hit = Filter()(target);
  return hit ? hit : target;
}

bool Usable(SceneObject* target, const char* what) {
  if (!target) {
    EngineLog::LogWarning(std::string(what) + ": no such object");
    return false;
  }
  if (!target->shownInTree()) {
    EngineLog::LogWarning(std::string(what) + ": " + target->Path() + " is not active");
    return false;
  }
  return true;
}

// Callers stop on null here, which keeps Usable from logging a second warning for the same
// failure.
SceneObject* AtPath(std::string_view path, const char* what) {
  SceneObject* go = SceneObject::FindByPath(path);
  if (!go) EngineLog::LogWarning(std::string(what) + ": no active object at " + std::string(path));
  return go;
}

// Needs a non-null target. The world position loses its z: an object at (3, 4, 5) gives (3, 4).
PointerEvent DataFor(SceneObject* target) {
  PointerEvent e;
  e.pressedObject = target;
  Vector3 p = target->transform()->position();
  e.position = {p.x, p.y};
  return e;
}
// One event of kind H on a usable target, with fresh pointer data.
template <class H, class F>
bool Single(SceneObject* target, const char* what, const char* callback, F&& call) {
  if (!Usable(target, what)) return false;
  target = Hit(target);
  // All handlers of this delivery share one e by reference, so a change made by one is seen by the
  // next.
  auto e = DataFor(target);
  e.pressTaker = EventRouter::TargetFor<H>(target);
  e.dragTaker = e.pressTaker;
  return Deliver<H>(target, callback, [&](H& h) { call(h, e); });
}
// The pointer data of a touch on target, at its screen position when it has one.
PointerEvent TouchData(SceneObject* target, const std::optional<Vector2>& screenPosition) {
  auto e = DataFor(target);
  if (screenPosition) {
    e.position = *screenPosition;
    // Set before delivery, so a handler that reads Input sees the same position as its event.
    // Without a screen position Input keeps its old value.
    Input::SetPointerPosition(*screenPosition);
  }
  // The taker is looked up by the tap interface, even for the touch-down and touch-up events, so
  // it can differ from the object whose handler is running.
  e.pressTaker = EventRouter::TargetFor<ITapTarget>(target);
  return e;
}
}  // namespace

bool EventRouter::Receives(const Component* c) {
  // A lifecycle component answers for itself; for others only the state of the object counts.
  if (auto* b = dynamic_cast<const LifecycleComponent*>(c)) return b->isLive();
  return c->sceneObject()->shownInTree();
}

bool EventRouter::TouchDown(SceneObject* target) {
  return Single<ITouchDownTarget>(target, "TouchDown", "OnTouchDown", [](auto& h, auto& e) { h.OnTouchDown(e); });
}

bool EventRouter::TouchUp(SceneObject* target) {
  return Single<ITouchUpTarget>(target, "TouchUp", "OnTouchUp", [](auto& h, auto& e) { h.OnTouchUp(e); });
}

bool EventRouter::HoverIn(SceneObject* target) {
  return Single<IHoverInTarget>(target, "HoverIn", "OnHoverIn",
                                      [](auto& h, auto& e) { h.OnHoverIn(e); });
}

bool EventRouter::HoverOut(SceneObject* target) {
  return Single<IHoverOutTarget>(target, "HoverOut", "OnHoverOut", [](auto& h, auto& e) { h.OnHoverOut(e); });
}

void EventRouter::SetHitFilter(HitFilter filter) { Filter() = std::move(filter); }

bool EventRouter::Click(SceneObject* target) {
  auto touch = Press(target);
  // An empty touch means Press already refused the target, so nothing more is sent.
  return touch && Release(*touch);
}

bool EventRouter::Click(SceneObject* target, Vector2 screenPosition) {
  auto touch = Press(target, screenPosition);
  return touch && Release(*touch);
}

std::optional<EventRouter::Touch> EventRouter::Press(SceneObject* target, std::optional<Vector2> screenPosition) {
  if (!Usable(target, "Click")) return std::nullopt;
  // The filter runs only in this half. The touch stores the resulting object, and Release stays
  // with it even if something else covers it by then.
  target = Hit(target);
  Touch touch{Ref<SceneObject>(target), screenPosition};
  auto e = TouchData(target, screenPosition);
  // The result is ignored because a control may take the tap without handling touch-down.
  Deliver<ITouchDownTarget>(target, "OnTouchDown", [&](auto& h) { h.OnTouchDown(e); });
  return touch;
}

bool EventRouter::Release(const Touch& touch) {
  SceneObject* target = touch.pressed.get();
  // An object destroyed or hidden between the halves ends the touch quietly, with neither touch-up
  // nor tap.
  if (!target || !target->shownInTree()) return false;
  Ref<SceneObject> alive(target);
  auto e = TouchData(target, touch.screenPosition);
  Deliver<ITouchUpTarget>(target, "OnTouchUp", [&](auto& h) { h.OnTouchUp(e); });
  // The touch-up handler may have destroyed or hidden the object. The weak handle is tested first,
  // as target may be dangling.
  if (!alive || !target->shownInTree()) return false;
  bool clicked = Deliver<ITapTarget>(target, "OnTap", [&](auto& h) { h.OnTap(e); });
  if (!clicked) EngineLog::LogWarning("Click: nothing at or above " + (alive ? target->Path() : std::string("?")) + " takes a click");
  return clicked;
}

bool EventRouter::Click(std::string_view path) {
  SceneObject* go = AtPath(path, "Click");
  return go && Click(go);
}

bool EventRouter::DragStart(SceneObject* target) {
  return Single<IDragStartTarget>(target, "DragStart", "OnDragStart", [](auto& h, auto& e) {
    e.dragging = true;
    h.OnDragStart(e);
  });
}

bool EventRouter::DragEnd(SceneObject* target) {
  return Single<IDragEndTarget>(target, "DragEnd", "OnDragEnd", [](auto& h, auto& e) { h.OnDragEnd(e); });
}

bool EventRouter::Drag(SceneObject* target, Vector2 delta) { return DragOver(target, delta, nullptr, nullptr); }

bool EventRouter::DragAndDrop(SceneObject* dragged, SceneObject* dropTarget, Vector2 delta) {
  // Checked before the drag begins, so a bad drop target causes no drag events at all.
  if (!Usable(dropTarget, "Drop")) return false;
  bool dropped = false;
  DragOver(dragged, delta, dropTarget, &dropped);
  if (!dropped) EngineLog::LogWarning("Drop: nothing at or above " + dropTarget->Path() + " takes a drop");
  return dropped;
}

bool EventRouter::DragOver(SceneObject* target, Vector2 delta, SceneObject* dropTarget, bool* dropped) {
  if (!Usable(target, "Drag")) return false;
  target = Hit(target);
  Ref<SceneObject> alive(target);
  Ref<SceneObject> over(dropTarget);
  bool any = DragStart(target);
  if (!alive) return any;
  auto e = DataFor(target);
  e.dragging = true;
  e.delta = delta;
  e.dragTaker = TargetFor<IDragMoveTarget>(target);
  // The |= does not short-circuit: the move is delivered even when DragStart already returned
  // true.
  any |= Deliver<IDragMoveTarget>(target, "OnDrag", [&](auto& h) { h.OnDrag(e); });
  if (!alive) return any;
  // Drag handlers may have destroyed or hidden the drop target; then the drop is skipped but the
  // drag still ends. A plain Drag passes null and skips this too.
  if (over && over->shownInTree()) {
    SceneObject* hit = Hit(over.get());
    auto d = DataFor(hit);
    d.dragging = true;
    // Drop handlers learn the source of the drag from this, while pressedObject in d is the object
    // dropped on.
    d.dragTaker = e.dragTaker;
    bool took = Deliver<IDropTarget>(hit, "OnDrop", [&](auto& h) { h.OnDrop(d); });
    if (dropped) *dropped = took;
    if (!alive) return any;
  }
  any |= DragEnd(target);
  return any;
}

bool EventRouter::Type(SceneObject* target, std::string_view text, bool submit) {
  if (!Usable(target, "Type")) return false;
  // Text does not go through the hit filter, so a covered control can still be typed into.
  Ref<SceneObject> alive(target);
  bool typed = Deliver<ITextTarget>(target, "OnTextInput", [&](auto& h) { h.OnTextInput(text); });
  if (!typed) {
    EngineLog::LogWarning("Type: nothing at or above " + target->Path() + " takes text");
    return false;
  }
  // The handler is looked up again for the submit, and its outcome does not change the result: the
  // text was already taken.
  if (submit && alive) Deliver<ITextTarget>(target, "OnSubmitText", [&](auto& h) { h.OnSubmitText(); });
  return true;
}

bool EventRouter::Type(std::string_view path, std::string_view text, bool submit) {
  SceneObject* go = AtPath(path, "Type");
  return go && Type(go, text, submit);
}

}  // namespace engine
