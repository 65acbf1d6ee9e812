// The refiner of a town (town tab "神秘人", child "equipRefine" of the town hub's "contentView",
// template "town/equipRefine"): the player selects a worn item and has the server re-roll its
// quality and extra attributes (request 2071) for the fixed material of the global row. The
// one-key refine repeats the request after every reply until the quality is 4 or 5 (or the
// server refuses a request). The reply is written into the item worn in the slot that was sent,
// as the player model holds it when the reply arrives.
//
// Children bound when the page is first shown: the slot toggles "weapon", "cloth", "blet",
// "shoes", "hand1", "hand2", "ring1", "ring2", "medal", "necklace", "helmat" (each shows its worn
// item in a child "itemSlot"), "bg/needItem" (the material), and the buttons "bg/strengthBtn"
// (refine), "bg/oneKeyBtn" (one-key refine) and "bg/lookBtn" (item details). Each showing redraws
// the worn items. Main thread only.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "protocol/shared/item.h"
#include "protocol/shared/shared_enums.h"

class EquipRefine : public engine::BehaviourComponent {
 public:
  using ItemPtr = std::shared_ptr<LogicSer::Item>;

  static constexpr int32_t kTopStar = 5;
  static constexpr const char* kNoSlot = "请先选择格子";
  static constexpr const char* kTopQuestion = "该装备已经是最大星级，继续精炼可能会降低星级失去现有属性，是否继续？";
  static constexpr const char* kAlreadyGood = "装备已经是金色或红色了";
  static constexpr const char* kOneKeyQuestion = "即将开始洗练装备至金色或粉色，一旦达标自动停止";
  static constexpr const char* kRefined = "精炼完毕";
  static constexpr const char* kReached = "装备已洗成";

  // Slot -> its toggle, in the page's fixed order.
  std::vector<std::pair<LogicSer::EquipIndex, engine::Ref<engine::Transform>>> equipIndexMap;
  // The item worn in the selected slot when it was selected; the buttons read the slot's item
  // from the player model afresh (the record may have been replaced since).
  ItemPtr equip;
  LogicSer::EquipIndex curIndex = LogicSer::EquipIndex::NoneEquip;
  engine::Ref<engine::Transform> needItem;

  // Redraws the worn items, rebinds their toggles and draws the material.
  void FlashPage();
  void LoadSlotNeed();
  // Single refine; asks first for an item at the top quality.
  void Strength();
  // One-key refine, up to quality 4 or 5.
  void OneStrength();
  // Sends 2071 for curIndex; a one-key run sends again after every reply below quality 4.
  void sendRefineData(bool oneKey);

  void OnActivate() override;

 private:
  void Bind();
  engine::Transform* SlotOf(LogicSer::EquipIndex index) const;
  // The item worn now in the selected slot, or null when there is none.
  ItemPtr Selected() const;
  void Send(LogicSer::EquipIndex index, bool oneKey);
  // The detail window of the selected item; nothing without a selection.
  void Look();

  bool bound_ = false;
};
