// Weapon inscription (tab "武器铭文", panel "bg/weaponRunePage" of the forging window): the player
// puts a bag weapon and an inscription stone (a stone kind of the global design row) into the
// page and asks the server (2094); the server consumes the stone, rolls a weapon rune and answers
// with its id, which goes into the weapon's RuneId. The page describes the weapon's rune: the
// skill it strengthens and by how much.
//
// Children bound the first time the page is shown: "Slot1" (the stone, in its child "itemSlot";
// opens the stone picker), "EquipSlot" (the weapon in its first child; opens the weapon picker),
// "btn" (inscribe) and the text "Info". Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/ui/text.h"
#include "protocol/shared/item.h"

class WeaponRunePage : public engine::BehaviourComponent {
 public:
  using ItemPtr = std::shared_ptr<LogicSer::Item>;

  static constexpr const char* kStoneTitle = "选择放入的铭文石";
  static constexpr const char* kWeaponTitle = "选择你要铭文的武器";
  static constexpr const char* kMissing = "请先选择武器和铭文石";
  static constexpr const char* kDone = "铭文成功";

  // The chosen weapon and stone (the bag's records); none until chosen. A record with Count 0
  // is none.
  ItemPtr selectWeapon;
  ItemPtr selectRune;
  // Item ids of the inscription stones.
  std::set<int32_t> stoneIds;

  // Redraws the stone slot and the rune description.
  void FlashRune();
  // The description of a weapon rune; empty for 0, an id without a rune row, or (logged) a rune
  // whose skill group has no skill rows.
  static std::string RuneText(int32_t runeId);

  void OnActivate() override;

 private:
  void Bind();
  void ChooseStone();
  void ChooseWeapon();
  void Inscribe();

  bool bound_ = false;
  engine::Ref<engine::Transform> stoneSlot_;
  engine::Ref<engine::Transform> equipSlot_;
  engine::Ref<engine::Text> info_;
};
