#include "engine/core/event_system.h"

#include "engine/core/behaviour.h"
#include "engine/core/debug.h"
#include "engine/core/engine.h"

namespace engine {

namespace {
// Runs call on every handler H of the first object at or above target that has one; the
// exceptions of handlers are logged. False when none takes the event.
template <class H, class F>
bool Deliver(GameObject* target, const char* what, F&& call) {
  GameObject* go = EventSystem::GetEventHandler<H>(target);
  if (!go) return false;
  for (Component* c : go->GetComponents()) {
    auto* h = dynamic_cast<H*>(c);
    if (!h || !EventSystem::Receives(c)) continue;
    try {
      call(*h);
    } catch (...) {
      Engine::LogCallbackError(c, what, std::current_exception());
    }
  }
  return true;
}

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
  e.rawPointerPress = target;
  Vector3 p = target->transform()->position();
  e.position = {p.x, p.y};
  return e;
}
}  // namespace

bool EventSystem::Receives(const Component* c) {
  if (auto* b = dynamic_cast<const Behaviour*>(c)) return b->isActiveAndEnabled();
  return c->gameObject()->activeInHierarchy();
}

bool EventSystem::PointerDown(GameObject* target) {
  if (!Usable(target, "PointerDown")) return false;
  auto e = DataFor(target);
  e.pointerPress = GetEventHandler<IPointerDownHandler>(target);
  return Deliver<IPointerDownHandler>(target, "OnPointerDown", [&](auto& h) { h.OnPointerDown(e); });
}

bool EventSystem::PointerUp(GameObject* target) {
  if (!Usable(target, "PointerUp")) return false;
  auto e = DataFor(target);
  return Deliver<IPointerUpHandler>(target, "OnPointerUp", [&](auto& h) { h.OnPointerUp(e); });
}

bool EventSystem::PointerEnter(GameObject* target) {
  if (!Usable(target, "PointerEnter")) return false;
  auto e = DataFor(target);
  return Deliver<IPointerEnterHandler>(target, "OnPointerEnter", [&](auto& h) { h.OnPointerEnter(e); });
}

bool EventSystem::PointerExit(GameObject* target) {
  if (!Usable(target, "PointerExit")) return false;
  auto e = DataFor(target);
  return Deliver<IPointerExitHandler>(target, "OnPointerExit", [&](auto& h) { h.OnPointerExit(e); });
}

bool EventSystem::Click(GameObject* target) {
  if (!Usable(target, "Click")) return false;
  Ref<GameObject> alive(target);
  auto e = DataFor(target);
  e.pointerPress = GetEventHandler<IPointerClickHandler>(target);
  Deliver<IPointerDownHandler>(target, "OnPointerDown", [&](auto& h) { h.OnPointerDown(e); });
  if (!alive || !target->activeInHierarchy()) return false;
  Deliver<IPointerUpHandler>(target, "OnPointerUp", [&](auto& h) { h.OnPointerUp(e); });
  if (!alive || !target->activeInHierarchy()) return false;
  bool clicked = Deliver<IPointerClickHandler>(target, "OnPointerClick", [&](auto& h) { h.OnPointerClick(e); });
  if (!clicked) Debug::LogWarning("Click: nothing at or above " + (alive ? target->Path() : std::string("?")) + " takes a click");
  return clicked;
}

bool EventSystem::Click(std::string_view path) {
  GameObject* go = AtPath(path, "Click");
  return go && Click(go);
}

bool EventSystem::BeginDrag(GameObject* target) {
  if (!Usable(target, "BeginDrag")) return false;
  auto e = DataFor(target);
  e.dragging = true;
  e.pointerDrag = GetEventHandler<IBeginDragHandler>(target);
  return Deliver<IBeginDragHandler>(target, "OnBeginDrag", [&](auto& h) { h.OnBeginDrag(e); });
}

bool EventSystem::EndDrag(GameObject* target) {
  if (!Usable(target, "EndDrag")) return false;
  auto e = DataFor(target);
  e.pointerDrag = GetEventHandler<IEndDragHandler>(target);
  return Deliver<IEndDragHandler>(target, "OnEndDrag", [&](auto& h) { h.OnEndDrag(e); });
}

bool EventSystem::Drag(GameObject* target, Vector2 delta) {
  if (!Usable(target, "Drag")) return false;
  Ref<GameObject> alive(target);
  bool any = BeginDrag(target);
  if (!alive) return any;
  auto e = DataFor(target);
  e.dragging = true;
  e.delta = delta;
  e.pointerDrag = GetEventHandler<IDragHandler>(target);
  any |= Deliver<IDragHandler>(target, "OnDrag", [&](auto& h) { h.OnDrag(e); });
  if (!alive) return any;
  any |= EndDrag(target);
  return any;
}

bool EventSystem::Type(GameObject* target, std::string_view text, bool submit) {
  if (!Usable(target, "Type")) return false;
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
