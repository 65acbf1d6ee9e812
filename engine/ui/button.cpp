#include "engine/ui/button.h"

#include <algorithm>

#include "engine/ui/canvas.h"
#include "engine/ui/input_blocker.h"
#include "engine/ui/toggle.h"

namespace engine {

bool ControlBase::IsInteractable() const {
  if (!interactable_) return false;
  for (Transform* t = transform(); t; t = t->parent())
    for (auto* g : t->gameObject()->GetComponents<InteractionGroup>())
      if (g->enabled() && !g->interactable) return false;
  return true;
}

namespace {
Ref<GameObject>& Selected() {
  static Ref<GameObject> selected;
  return selected;
}
}  // namespace

GameObject* ControlBase::selectedObject() { return Selected().get(); }
void ControlBase::SetSelectedObject(GameObject* object) { Selected() = object; }

bool ControlBase::Reacts() const {
  return IsActive() && IsInteractable() && !InputBlocker::IsBlocked(gameObject());
}

void Button::OnTap(PointerEvent&) {
  if (Reacts()) onClick.Invoke();
}

void Toggle::OnTap(PointerEvent&) {
  if (Reacts()) SetIsOn(!isOn_);
}

void Toggle::Set(bool value, bool notify) {
  const bool before = isOn_;
  isOn_ = value;
  ToggleGroup* g = group_.get();
  if (g && g->isLive() && IsActive()) {
    // A group that may not be all off keeps its last toggle on.
    if (isOn_ || (!g->AnyOn() && !g->allowAllOff)) {
      isOn_ = true;
      Ref<Toggle> self(this);  // a listener of a toggle turned off may destroy this one
      g->TurnOthersOff(this, notify);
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
  if (auto* old = group_.get()) old->RemoveToggle(this);
  group_ = group;
  if (group && IsActive()) group->AddToggle(this);
  // Joining a group while on turns the group's other toggles off.
  if (group && isOn_ && IsActive()) group->TurnOthersOff(this);
}

void Toggle::OnActivate() {
  if (auto* g = group_.get()) g->AddToggle(this);
  ShowGraphic();
}

void Toggle::OnDeactivate() {
  if (auto* g = group_.get()) g->RemoveToggle(this);
}

void Toggle::OnTeardown() { OnDeactivate(); }

bool ToggleGroup::AnyOn() const {
  return std::any_of(toggles_.begin(), toggles_.end(), [](const Ref<Toggle>& t) { return t && t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::TogglesOn() const {
  std::vector<Toggle*> out;
  for (auto& t : toggles_)
    if (t && t->isOn()) out.push_back(t.get());
  return out;
}

void ToggleGroup::TurnAllOff(bool sendCallback) {
  const bool keep = allowAllOff;
  allowAllOff = true;
  for (auto& t : std::vector<Ref<Toggle>>(toggles_))
    if (t) t->Set(false, sendCallback);
  allowAllOff = keep;
}

void ToggleGroup::TurnOthersOff(Toggle* toggle, bool sendCallback) {
  for (auto& t : std::vector<Ref<Toggle>>(toggles_)) {
    if (!t || t.get() == toggle || !t->isOn()) continue;
    t->isOn_ = false;
    t->ShowGraphic();
    if (sendCallback) t->onValueChanged.Invoke(false);
  }
}

void ToggleGroup::KeepOneOn() {
  std::erase_if(toggles_, [](const Ref<Toggle>& t) { return !t; });
  if (!allowAllOff && !AnyOn() && !toggles_.empty()) toggles_.front()->SetIsOn(true);
  // Only one toggle stays on.
  auto on = TogglesOn();
  for (size_t i = 1; i < on.size(); ++i) on[i]->SetIsOnQuietly(false);
}

void ToggleGroup::AddToggle(Toggle* toggle) {
  for (auto& t : toggles_)
    if (t.get() == toggle) return;
  toggles_.push_back(toggle);
}

void ToggleGroup::RemoveToggle(Toggle* toggle) {
  std::erase_if(toggles_, [toggle](const Ref<Toggle>& t) { return !t || t.get() == toggle; });
}

}  // namespace engine
