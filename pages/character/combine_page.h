// The forging window (hub child "equipPage", template "gamePlay/content/equipPage"): four tabs over one
// panel. Its own tab, the combine furnace, takes three bag items of one table id and asks the
// server (2045) to combine them into the recipe's result; the other tabs show the special-ring
// strengthening, weapon inscription and ring socketing pages, which are children of this window.
// The new item reaches the bag through the server's item-change push, not through this window.
//
// Children bound the first time the window is shown: "btnGroup" (tab bar, its first row the row
// template), "bg/CombineContent" with "Slot1".."Slot3", "NeedGold/Text" and "CombineBtn", the
// chooser "CombineEquipList" (its "bg" closes it, rows under "EquipList/Viewport/Content"), and
// the panels "bg/ringStrengthPage", "bg/weaponRunePage", "bg/ringSlotPage". Main thread only.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/ui/text.h"
#include "foundation/host/process_state.h"
#include "protocol/shared/item.h"

class CombinePage : public engine::BehaviourComponent {
 public:
  using ItemPtr = std::shared_ptr<LogicSer::Item>;

  static constexpr const char* kPrefab = "gamePlay/content/equipPage";
  static constexpr const char* kPutThree = "请放入装备后再合成";
  static constexpr const char* kMixed = "装备放入不合规";
  static constexpr const char* kUnknownCost = "????";

  // The furnace, shared by every window and kept while it is hidden or rebuilt: the items placed
  // (by record identity), and the item last placed in each slot (slot 1 to 3). Emptied only by
  // a combine reply (slotIndexMap keeps its entries: they only say what a slot held last).
  static inline std::map<ItemPtr, bool> combineList;
  static inline std::map<int, ItemPtr> slotIndexMap;

  // The chooser's rows.
  engine::Ref<engine::Transform> equipContent;

  // Shows the chooser with every bag item that has a recipe, is equipment and is not in the
  // furnace; a click on a row calls itemAction with the item and hides the chooser.
  void OpenCombineEquipList(std::function<void(ItemPtr)> itemAction);

  void OnActivate() override;

 private:
  void Bind();
  // Puts the item into slot number n (1 to 3).
  void Place(int n, const ItemPtr& item);
  void DrawCost();
  void Combine();

  bool bound_ = false;
  engine::Ref<engine::Transform> combineContent_;
  std::array<engine::Ref<engine::Transform>, 3> slots_;
  engine::Ref<engine::Text> gold_;
  engine::Ref<engine::Transform> chooser_;
  // Put back to their starting values for every test (ProcessState::Reset).
  static inline const ProcessState::Kept kept_{combineList, slotIndexMap};
};
