// An on/off control, optionally one of a TabGroup. A click flips it (within its group: a
// group that may not be all off keeps the clicked toggle on). valueChanged is raised only
// when the value really changes.
#pragma once

#include <vector>

#include "engine/ui/control_base.h"
#include "engine/ui/action_list.h"

namespace engine {

class TabGroup;

class Toggle : public ControlBase, public ITapTarget {
 public:
  ActionList<bool> valueChanged;
  // Shown (enabled) while the toggle is on: the check mark.
  Ref<Graphic> graphic;

  bool turnedOn() const { return turnedOn_; }
  void SetTurnedOn(bool value) { Set(value, true); }
  void SetTurnedOnQuietly(bool value) { Set(value, false); }

  TabGroup* group() const { return group_.get(); }
  void SetGroup(TabGroup* group);

  void OnTap(PointerEvent& e) override;

  void OnActivate() override;
  void OnDeactivate() override;
  void OnTeardown() override;
  // A copied row's toggle shows its own check mark, in the copied group when that was copied too.
  void RelinkCopy(const CopyOf& copyOf) override;

 private:
  friend class TabGroup;
  void Set(bool value, bool notify);
  void ShowGraphic();
  bool turnedOn_ = true;
  Ref<TabGroup> group_;
};

class TabGroup : public LifecycleComponent {
 public:
  bool allowAllOff = false;

  bool AnyOn() const;
  // The toggles of the group that are on, in registration order.
  std::vector<Toggle*> TogglesOn() const;
  void TurnAllOff(bool sendCallback = true);
  // Turns every other toggle off; called by a toggle that turned on.
  void TurnOthersOff(Toggle* toggle, bool sendCallback = true);
  // A group that may not be all off and has none on turns its first toggle on.
  void KeepOneOn();

  void AddToggle(Toggle* toggle);
  void RemoveToggle(Toggle* toggle);
  const std::vector<Ref<Toggle>>& toggles() const { return toggles_; }

  void Start() override { KeepOneOn(); }
  void OnActivate() override { KeepOneOn(); }
  // A copy starts without toggles: its own join it as they are shown.
  void RelinkCopy(const CopyOf&) override { toggles_.clear(); }

 private:
  std::vector<Ref<Toggle>> toggles_;
};

}  // namespace engine
