/*
 * Carries out taps, selection and the one-of-many rule of toggles. A tap must pass Reacts; a
 * toggle then goes through Set, which consults its group and has it turn the others off before
 * raising its own valueChanged. Toggles join the group's list on activation and leave it on
 * deactivation or teardown, so a group weighs only the toggles registered at that moment.
 */
#include "engine/ui/button.h"

#include <algorithm>

#include "engine/ui/canvas.h"
#include "engine/ui/input_blocker.h"
#include "engine/ui/toggle.h"

namespace engine {

bool ControlBase::AcceptsInputInTree() const {
  if (!acceptsInput_) return false;
  // The walk starts at the control's own object, so a group beside the control counts too;
  // disabled groups are passed over.
  for (Transform* t = transform(); t; t = t->parent())
    for (auto* g : t->sceneObject()->GetComponents<InteractionGroup>())
      if (g->enabled() && !g->acceptsInput) return false;
  return true;
}

namespace {
Ref<SceneObject>& Selected() {
  static Ref<SceneObject> selected;
  return selected;
}
}  // namespace

SceneObject* ControlBase::selectedObject() { return Selected().get(); }
void ControlBase::SetSelectedObject(SceneObject* object) { Selected() = object; }

bool ControlBase::Reacts() const {
  return IsActive() && AcceptsInputInTree() && !InputBlocker::IsBlocked(sceneObject());
}

void Button::OnTap(PointerEvent&) {
  if (Reacts()) tapped.Invoke();
}

void Toggle::OnTap(PointerEvent&) {
  if (Reacts()) SetTurnedOn(!turnedOn_);
}

void Toggle::Set(bool value, bool notify) {
  const bool before = turnedOn_;
  turnedOn_ = value;
  TabGroup* g = group_.get();
  // While the toggle or its group is not live, the value is stored as given and no other toggle
  // changes.
  if (g && g->isLive() && IsActive()) {
    // A group that may not be all off keeps its last toggle on.
    if (turnedOn_ || (!g->AnyOn() && !g->allowAllOff)) {
      // Tapping the only lit toggle sets it false above, AnyOn then finds none, and it goes back
      // to true here; before equals turnedOn_, so no valueChanged follows.
      turnedOn_ = true;
      Ref<Toggle> self(this);  // a listener of a toggle turned off may destroy this one
      g->TurnOthersOff(this, notify);
      if (!self) return;
    }
  }
  ShowGraphic();
  if (notify && turnedOn_ != before) valueChanged.Invoke(turnedOn_);
}

void Toggle::ShowGraphic() {
  if (auto* g = graphic.get()) g->SetEnabled(turnedOn_);
}

void Toggle::SetGroup(TabGroup* group) {
  if (auto* old = group_.get()) old->RemoveToggle(this);
  group_ = group;
  if (group && IsActive()) group->AddToggle(this);
  // Joining a group while on turns the group's other toggles off.
  if (group && turnedOn_ && IsActive()) group->TurnOthersOff(this);
}

void Toggle::OnActivate() {
  if (auto* g = group_.get()) g->AddToggle(this);
  ShowGraphic();
}

void Toggle::OnDeactivate() {
  if (auto* g = group_.get()) g->RemoveToggle(this);
}

void Toggle::OnTeardown() { OnDeactivate(); }

void Toggle::RelinkCopy(const CopyOf& copyOf) {
  ControlBase::RelinkCopy(copyOf);
  Relink(graphic, copyOf);
  Relink(group_, copyOf);
}

bool TabGroup::AnyOn() const {
  return std::any_of(toggles_.begin(), toggles_.end(), [](const Ref<Toggle>& t) { return t && t->turnedOn(); });
}

std::vector<Toggle*> TabGroup::TogglesOn() const {
  std::vector<Toggle*> out;
  for (auto& t : toggles_)
    if (t && t->turnedOn()) out.push_back(t.get());
  return out;
}

void TabGroup::TurnAllOff(bool sendCallback) {
  const bool keep = allowAllOff;
  // Lifted for the loop, or Set would turn the last toggle on again.
  allowAllOff = true;
  for (auto& t : std::vector<Ref<Toggle>>(toggles_))
    if (t) t->Set(false, sendCallback);
  allowAllOff = keep;
}

void TabGroup::TurnOthersOff(Toggle* toggle, bool sendCallback) {
  // Walks a copy, since listeners may add or remove toggles meanwhile.
  for (auto& t : std::vector<Ref<Toggle>>(toggles_)) {
    if (!t || t.get() == toggle || !t->turnedOn()) continue;
    // Written directly, not through Set, so turning a toggle off does not re-enter the group.
    t->turnedOn_ = false;
    t->ShowGraphic();
    if (sendCallback) t->valueChanged.Invoke(false);
  }
}

void TabGroup::KeepOneOn() {
  // Dead entries go first, so front() below is a live toggle.
  std::erase_if(toggles_, [](const Ref<Toggle>& t) { return !t; });
  if (!allowAllOff && !AnyOn() && !toggles_.empty()) toggles_.front()->SetTurnedOn(true);
  // Only one toggle stays on.
  auto on = TogglesOn();
  for (size_t i = 1; i < on.size(); ++i) on[i]->SetTurnedOnQuietly(false);
}

void TabGroup::AddToggle(Toggle* toggle) {
  for (auto& t : toggles_)
    if (t.get() == toggle) return;
  toggles_.push_back(toggle);
}

void TabGroup::RemoveToggle(Toggle* toggle) {
  std::erase_if(toggles_, [toggle](const Ref<Toggle>& t) { return !t || t.get() == toggle; });
}

}  // namespace engine
