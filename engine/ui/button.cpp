#include "engine/ui/button.h"

#include <algorithm>

#include "engine/ui/canvas.h"
#include "engine/ui/input_blocker.h"
#include "engine/ui/toggle.h"

namespace engine {

bool Selectable::IsInteractable() const {
  if (!interactable_) return false;
  for (Transform* t = transform(); t; t = t->parent())
    for (auto* g : t->gameObject()->GetComponents<CanvasGroup>())
      if (g->enabled() && !g->interactable) return false;
  return true;
}

namespace {
Ref<GameObject>& Selected() {
  static Ref<GameObject> selected;
  return selected;
}
}  // namespace

GameObject* Selectable::currentSelectedGameObject() { return Selected().get(); }
void Selectable::SetSelectedGameObject(GameObject* object) { Selected() = object; }

bool Selectable::Reacts() const {
  return IsActive() && IsInteractable() && !InputBlocker::IsBlocked(gameObject());
}

void Button::OnPointerClick(PointerEventData&) {
  if (Reacts()) onClick.Invoke();
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (Reacts()) SetIsOn(!isOn_);
}

void Toggle::Set(bool value, bool notify) {
  const bool before = isOn_;
  isOn_ = value;
  ToggleGroup* g = group_.get();
  if (g && g->isActiveAndEnabled() && IsActive()) {
    // A group that may not be all off keeps its last toggle on.
    if (isOn_ || (!g->AnyTogglesOn() && !g->allowSwitchOff)) {
      isOn_ = true;
      Ref<Toggle> self(this);  // a listener of a toggle turned off may destroy this one
      g->NotifyToggleOn(this, notify);
      if (!self) return;
    }
  }
  ShowGraphic();
  if (notify && isOn_ != before) onValueChanged.Invoke(isOn_);
}

void Toggle::ShowGraphic() {
  if (auto* g = graphic.get()) g->SetEnabled(isOn_);
}

void Toggle::SetGroup(ToggleGroup* group) {
  if (auto* old = group_.get()) old->UnregisterToggle(this);
  group_ = group;
  if (group && IsActive()) group->RegisterToggle(this);
  // Joining a group while on turns the group's other toggles off.
  if (group && isOn_ && IsActive()) group->NotifyToggleOn(this);
}

void Toggle::OnEnable() {
  if (auto* g = group_.get()) g->RegisterToggle(this);
  ShowGraphic();
}

void Toggle::OnDisable() {
  if (auto* g = group_.get()) g->UnregisterToggle(this);
}

void Toggle::OnDestroy() { OnDisable(); }

bool ToggleGroup::AnyTogglesOn() const {
  return std::any_of(toggles_.begin(), toggles_.end(), [](const Ref<Toggle>& t) { return t && t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (auto& t : toggles_)
    if (t && t->isOn()) out.push_back(t.get());
  return out;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
  const bool keep = allowSwitchOff;
  allowSwitchOff = true;
  for (auto& t : std::vector<Ref<Toggle>>(toggles_))
    if (t) t->Set(false, sendCallback);
  allowSwitchOff = keep;
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool sendCallback) {
  for (auto& t : std::vector<Ref<Toggle>>(toggles_)) {
    if (!t || t.get() == toggle || !t->isOn()) continue;
    t->isOn_ = false;
    t->ShowGraphic();
    if (sendCallback) t->onValueChanged.Invoke(false);
  }
}

void ToggleGroup::EnsureValidState() {
  std::erase_if(toggles_, [](const Ref<Toggle>& t) { return !t; });
  if (!allowSwitchOff && !AnyTogglesOn() && !toggles_.empty()) toggles_.front()->SetIsOn(true);
  // Only one toggle stays on.
  auto on = ActiveToggles();
  for (size_t i = 1; i < on.size(); ++i) on[i]->SetIsOnWithoutNotify(false);
}

void ToggleGroup::RegisterToggle(Toggle* toggle) {
  for (auto& t : toggles_)
    if (t.get() == toggle) return;
  toggles_.push_back(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) {
  std::erase_if(toggles_, [toggle](const Ref<Toggle>& t) { return !t || t.get() == toggle; });
}

}  // namespace engine
