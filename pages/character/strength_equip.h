// The blacksmith of a town (town tab "铁匠铺", child "strength" of the town hub's "contentView",
// template "town/strength"): raises the strengthening level of one of eleven worn slots (request
// 2017). The level belongs to the slot and lives in the player model (roleInfo.SlotList); the page
// shows every slot's level, the material and gold of the selected slot's next level and the bonus
// of its current one. The server decides success and cost.
//
// Children bound when the page is first shown: the slot buttons "weapon", "cloth", "blet",
// "shoes", "hand1", "hand2", "ring1", "ring2", "medal", "necklace", "helmat" (each with a text
// "level" and an image tinted while selected), "bg/needItem" (the material's item slot),
// "bg/attribute/Viewport/Content" (bonus rows, its first child the row template),
// "bg/attribute/percentAttribute", "bg/itemDesc" (gold) and the button "bg/strengthBtn". The page
// draws itself then and after each slot click and reply; showing it again redraws nothing.
// Main thread only.
#pragma once

#include <utility>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/ui/text.h"
#include "protocol/shared/shared_enums.h"

class StrengthEquip : public engine::BehaviourComponent {
 public:
  static constexpr const char* kNoSlot = "请先选择格子";
  static constexpr const char* kGold = "需求金币数";
  static constexpr const char* kPercent = "部位全属性增加{0}%";
  // What the gold text shows for a slot at the table's top level, which has no next level.
  static constexpr const char* kTopLevel = "max";

  // Slot -> its button, in the page's fixed order.
  std::vector<std::pair<LogicSer::EquipIndex, engine::Ref<engine::Transform>>> equipIndexMap;
  LogicSer::EquipIndex curIndex = LogicSer::EquipIndex::NoneEquip;
  engine::Ref<engine::Transform> lastSlot;
  engine::Ref<engine::Transform> needItem;
  engine::Ref<engine::Transform> attributeContent;
  engine::Ref<engine::Text> percentAttribute;
  engine::Ref<engine::Text> needGold;

  // Redraws every slot's level and rebinds the slot clicks, clears the bonus, then LoadSlotNeed.
  void FlashPage();
  // Redraws the selection, the need and the bonus of curIndex.
  void LoadSlotNeed();
  // Sends the strengthening request for curIndex.
  void Strength();

  void OnActivate() override;

 private:
  void Bind();
  engine::Transform* ButtonOf(LogicSer::EquipIndex index) const;
  void ClearBonus();

  bool bound_ = false;
};
