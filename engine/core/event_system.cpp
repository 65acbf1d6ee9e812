/*
 * Sends simulated clicks, hovers, drags and typed text to components that implement the matching
 * handler interface. Pointer calls check the target, let the hit filter redirect it, fill in event
 * data and deliver to the closest object, going upwards, that has a receiving handler. Clicks and
 * drags are sequences run within one call, with liveness checks between steps because any handler
 * may destroy the target. The installed filter is shared by all calls, and a click with a screen
 * position also updates Input.
 */
#include "engine/core/event_system.h"

#include "engine/core/behaviour.h"
#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"

namespace engine {

namespace {
// Runs call on every handler H of the first object at or above target that has one; the
// exceptions of handlers are logged. False when none takes the event.
template <class H, class F>
bool Deliver(GameObject* target, const char* what, F&& call) {
  // Only the nearest object with a receiving H is served; its ancestors do not see the event, even
  // if they have handlers of the same kind.
  GameObject* go = EventSystem::GetEventHandler<H>(target);
  if (!go) return false;
  // A handler may destroy its own object or a sibling component at once: hold weak handles and
  // skip whatever has died since the walk began.
  Ref<GameObject> alive(go);
  // Handlers may add or remove components, so the walk uses its own list instead of the object's.
  std::vector<Ref<Component>> components;
  for (Component* c : go->GetComponents()) components.emplace_back(c);
  for (const Ref<Component>& ref : components) {
    // Once the object is gone the whole walk ends, whereas a single dead component is just
    // skipped.
    if (!alive) break;
    Component* c = ref.get();
    if (!c) continue;
    auto* h = dynamic_cast<H*>(c);
    // The lookup proved only that one component receives H; others on the object may be disabled,
    // or become so during the walk.
    if (!h || !EventSystem::Receives(c)) continue;
    try {
      call(*h);
    } catch (...) {
      Engine::LogCallbackError(ref.get(), what, std::current_exception());  // c may be gone
    }
  }
  // Reports that the event had a taker, not that its handlers succeeded: exceptions are logged
  // above and do not turn this into false.
  return true;
}

EventSystem::HitFilter& Filter() {
  static EventSystem::HitFilter f;
  return f;
}

// The object a touch aimed at target lands on.
GameObject* Hit(GameObject* target) {
  // With no filter set, the touch stays on the object it was aimed at.
  if (!Filter()) return target;
  GameObject* hit = Filter()(target);
  return hit ? hit : target;
}

// The null test comes first because the second warning needs the object's path. The what text
// names the operation in the log.
bool Usable(GameObject* target, const char* what) {
  if (!target) {
    Debug::LogWarning(std::string(what) + ": no such object");
    return false;
  }
  if (!target->activeInHierarchy()) {
    Debug::LogWarning(std::string(what) + ": " + target->Path() + " is not active");
    return false;
  }
  return true;
}

GameObject* AtPath(std::string_view path, const char* what) {
  GameObject* go = GameObject::FindByPath(path);
  if (!go) Debug::LogWarning(std::string(what) + ": no active object at " + std::string(path));
  return go;
}

PointerEventData DataFor(GameObject* target) {
  PointerEventData e;
  // Callers pass the object after filtering, so this is where the touch landed, which may differ
  // from what the caller aimed at.
  e.rawPointerPress = target;
  Vector3 p = target->transform()->position();
  e.position = {p.x, p.y};
  return e;
}
// One event of kind H on a usable target, with fresh pointer data.
template <class H, class F>
bool Single(GameObject* target, const char* what, const char* callback, F&& call) {
  // Checked before filtering, so the filter is not called with a null or inactive target.
  if (!Usable(target, what)) return false;
  target = Hit(target);
  auto e = DataFor(target);
  // Both fields name the taker of this very event kind, possibly an ancestor of target. For a
  // hover, that is the object taking the hover.
  e.pointerPress = EventSystem::GetEventHandler<H>(target);
  e.pointerDrag = e.pointerPress;
  return Deliver<H>(target, callback, [&](H& h) { call(h, e); });
}
}  // namespace

bool EventSystem::Receives(const Component* c) {
  // A Behaviour has its own enabled state, so an active object is not enough for it. The component
  // must not be null.
  if (auto* b = dynamic_cast<const Behaviour*>(c)) return b->isActiveAndEnabled();
  return c->gameObject()->activeInHierarchy();
}

bool EventSystem::PointerDown(GameObject* target) {
  return Single<IPointerDownHandler>(target, "PointerDown", "OnPointerDown", [](auto& h, auto& e) { h.OnPointerDown(e); });
}

bool EventSystem::PointerUp(GameObject* target) {
  return Single<IPointerUpHandler>(target, "PointerUp", "OnPointerUp", [](auto& h, auto& e) { h.OnPointerUp(e); });
}

bool EventSystem::PointerEnter(GameObject* target) {
  return Single<IPointerEnterHandler>(target, "PointerEnter", "OnPointerEnter",
                                      [](auto& h, auto& e) { h.OnPointerEnter(e); });
}

bool EventSystem::PointerExit(GameObject* target) {
  return Single<IPointerExitHandler>(target, "PointerExit", "OnPointerExit", [](auto& h, auto& e) { h.OnPointerExit(e); });
}

// Replaces the previous filter; passing an empty one restores delivery to the target itself.
void EventSystem::SetHitFilter(HitFilter filter) { Filter() = std::move(filter); }

bool EventSystem::Click(GameObject* target) { return ClickOn(target, std::nullopt); }

bool EventSystem::Click(GameObject* target, Vector2 screenPosition) { return ClickOn(target, screenPosition); }

bool EventSystem::ClickOn(GameObject* target, std::optional<Vector2> screenPosition) {
  if (!Usable(target, "Click")) return false;
  target = Hit(target);
  // The handlers below may destroy the target, and the raw pointer cannot tell. This handle can,
  // so it is tested before each further use.
  Ref<GameObject> alive(target);
  auto e = DataFor(target);
  if (screenPosition) {
    e.position = *screenPosition;
    // Written before the first delivery and kept after the click, so handlers and later code read
    // the same place.
    Input::SetPointerPosition(*screenPosition);
  }
  // Found once, before the press, by the click interface. All three events share e, so changes
  // made by the down handlers reach the up and click handlers.
  e.pointerPress = GetEventHandler<IPointerClickHandler>(target);
  Deliver<IPointerDownHandler>(target, "OnPointerDown", [&](auto& h) { h.OnPointerDown(e); });
  // A press that destroys or hides the target cancels the rest, so no up or click follows. A press
  // that nothing takes does not stop the click.
  if (!alive || !target->activeInHierarchy()) return false;
  Deliver<IPointerUpHandler>(target, "OnPointerUp", [&](auto& h) { h.OnPointerUp(e); });
  if (!alive || !target->activeInHierarchy()) return false;
  bool clicked = Deliver<IPointerClickHandler>(target, "OnPointerClick", [&](auto& h) { h.OnPointerClick(e); });
  if (!clicked) Debug::LogWarning("Click: nothing at or above " + (alive ? target->Path() : std::string("?")) + " takes a click");
  return clicked;
}

bool EventSystem::Click(std::string_view path) {
  GameObject* go = AtPath(path, "Click");
  // The null test avoids a second warning, since AtPath has already logged the missing object.
  return go && Click(go);
}

bool EventSystem::BeginDrag(GameObject* target) {
  return Single<IBeginDragHandler>(target, "BeginDrag", "OnBeginDrag", [](auto& h, auto& e) {
    // Set inside the callback because the shared data starts with dragging false; EndDrag leaves
    // it false.
    e.dragging = true;
    h.OnBeginDrag(e);
  });
}

bool EventSystem::EndDrag(GameObject* target) {
  return Single<IEndDragHandler>(target, "EndDrag", "OnEndDrag", [](auto& h, auto& e) { h.OnEndDrag(e); });
}

bool EventSystem::Drag(GameObject* target, Vector2 delta) { return DragOver(target, delta, nullptr, nullptr); }

bool EventSystem::DragAndDrop(GameObject* dragged, GameObject* dropTarget, Vector2 delta) {
  if (!Usable(dropTarget, "Drop")) return false;
  // Stays false if the drag stops before the drop, for example when a drag handler destroys the
  // dragged object.
  bool dropped = false;
  DragOver(dragged, delta, dropTarget, &dropped);
  if (!dropped) Debug::LogWarning("Drop: nothing at or above " + dropTarget->Path() + " takes a drop");
  return dropped;
}

bool EventSystem::DragOver(GameObject* target, Vector2 delta, GameObject* dropTarget, bool* dropped) {
  if (!Usable(target, "Drag")) return false;
  target = Hit(target);
  Ref<GameObject> alive(target);
  // The drop target is held weakly too, since the begin and drag handlers run before it is used.
  Ref<GameObject> over(dropTarget);
  bool any = BeginDrag(target);
  // A destroyed target ends the sequence without an end event; the result still tells whether an
  // earlier step was taken.
  if (!alive) return any;
  auto e = DataFor(target);
  e.dragging = true;
  e.delta = delta;
  // Looked up by the drag interface, so it can differ from the object that took the begin event,
  // and is null when nothing takes the drag.
  e.pointerDrag = GetEventHandler<IDragHandler>(target);
  any |= Deliver<IDragHandler>(target, "OnDrag", [&](auto& h) { h.OnDrag(e); });
  if (!alive) return any;
  if (over && over->activeInHierarchy()) {
    GameObject* hit = Hit(over.get());
    auto d = DataFor(hit);
    d.dragging = true;
    d.pointerDrag = e.pointerDrag;
    bool took = Deliver<IDropHandler>(hit, "OnDrop", [&](auto& h) { h.OnDrop(d); });
    if (dropped) *dropped = took;
    if (!alive) return any;
  }
  // The end comes after the drop, so the dragged control still counts as being dragged while the
  // drop handlers run.
  any |= EndDrag(target);
  return any;
}

bool EventSystem::Type(GameObject* target, std::string_view text, bool submit) {
  if (!Usable(target, "Type")) return false;
  // The text handler may destroy its object, and then the submit is skipped while the call still
  // returns true.
  Ref<GameObject> alive(target);
  bool typed = Deliver<ITextInputHandler>(target, "OnTextInput", [&](auto& h) { h.OnTextInput(text); });
  if (!typed) {
    Debug::LogWarning("Type: nothing at or above " + target->Path() + " takes text");
    return false;
  }
  if (submit && alive) Deliver<ITextInputHandler>(target, "OnSubmitText", [&](auto& h) { h.OnSubmitText(); });
  return true;
}

bool EventSystem::Type(std::string_view path, std::string_view text, bool submit) {
  GameObject* go = AtPath(path, "Type");
  return go && Type(go, text, submit);
}

}  // namespace engine
