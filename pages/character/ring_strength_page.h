// Special-ring strengthening (tab "强化特戒", panel "bg/ringStrengthPage" of the forging window):
// the player picks a special ring from the bag (a ring whose item row carries a buff), sees the
// cost of its next grade from the ring-strengthening rows, and asks the server (2098). The server
// decides success and changes the ring through its item-change push; the reply only says whether
// it worked.
//
// Children bound the first time the page is shown: "EquipSlot" (shows the ring in its first
// child; opens the ring picker), "Slot1" (the cost, in its child "itemSlot") and "btn"
// (strengthen). Main thread only.
#pragma once

#include <memory>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "protocol/shared/item.h"

class RingStrength : public engine::BehaviourComponent {
 public:
  using ItemPtr = std::shared_ptr<LogicSer::Item>;

  static constexpr const char* kPickTitle = "选择你要强化的特戒";
  static constexpr const char* kNoRing = "请先选择特戒";
  static constexpr const char* kFailed = "强化失败";

  // The chosen ring (the bag's record); none until chosen. A record with Count 0 is none.
  ItemPtr selectRing;

  // Draws the cost of the selected ring's next grade.
  void FlashPage();

  void OnActivate() override;

 private:
  void Bind();
  void ChooseRing();
  void Strengthen();

  bool bound_ = false;
  engine::Ref<engine::Transform> equipSlot_;
  engine::Ref<engine::Transform> costSlot_;
};
