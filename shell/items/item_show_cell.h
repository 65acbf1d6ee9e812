// One card of the item description window (ItemShow, shell/items/item_show.h), and the attribute
// texts that the card and many pages share (extendItemShowCell).
//
// A card shows one item: its slot, the name in the colour of its quality, the requirements, the
// luck, three blocks of attribute rows (base, extra rolled, socketed special effects) and the
// text of rune, sale price and description; consumables close the three blocks and add their
// own lines. Every showing renders afresh; every hiding drops the buttons and gives the card its
// full height of 850 again. A row the card looks up and does not find (item, hole effect, rune,
// rune skill) is logged and its line left out.
//
// Children, by path from the card: "itemBg" (holds the item slot), "name", "level", "luck",
// "rebornLevel", "desc/Viewport/Content/Text" (texts), "btnGroup" (buttons; its first child is
// the button template with the label "val"), "AName", "AName1", "AName2" (the blocks, each with
// its row list "attribute" whose first child, a text, is the row template) and "wearing" (the
// worn mark). A child the template lacks is logged once and that part left out.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/notices.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/ui/text.h"
#include "protocol/shared/item.h"

namespace PlanTable {
class Item;
}

class ItemShowCell : public engine::BehaviourComponent {
 public:
  using Action = std::function<void()>;

  // The full card height.
  static constexpr float normalSize = 850;
  // The texts of the active special-effect kinds of the hole-effect table, by Type.
  static const std::map<int32_t, std::string>& specialTypeMap();

  // Registers "ItemShow" and "ItemShowCell" for object templates.
  static void Register();

  ItemShowCell() = default;
  // A copy (a card made from the template card) binds its own children and shows no item yet.
  ItemShowCell(const ItemShowCell& other) : engine::BehaviourComponent(other) {}
  ItemShowCell& operator=(const ItemShowCell&) = delete;

  // The children (null when the template lacks them).
  engine::Ref<engine::Transform> itemSlot;  // "itemBg"
  engine::Ref<engine::Text> itemName;       // "name"
  engine::Ref<engine::Text> itemNeed;       // "level"
  engine::Ref<engine::Text> luckText;       // "luck"
  engine::Ref<engine::Transform> btnGroup;  // "btnGroup"
  engine::Ref<engine::Text> rebornLevel;    // "rebornLevel"
  engine::Ref<engine::Text> itemDesc;       // "desc/Viewport/Content/Text"
  engine::Ref<engine::Transform> baseAttribute, superAttribute, slotAttribute;  // "AName", "AName1", "AName2"
  engine::Ref<engine::Transform> baseAttributeContent, superAttributeContent, slotAttributeContent;
  engine::Ref<engine::SceneObject> wearing;  // "wearing"

  // The item shown.
  std::shared_ptr<LogicSer::Item> equip;
  // The buttons of this showing: label and action, in the order they were added.
  std::vector<std::pair<std::string, Action>> actionList;
  // The card's height now.
  float curHeigh = normalSize;

  // Adds an action button: a click hides the window, then runs the action. A second button with
  // a label the card has already is refused with a logged error.
  void AddBtnEvent(Action action, std::string label);
  void setWearing(bool on);
  void ShowEquip(std::shared_ptr<LogicSer::Item> item) { equip = std::move(item); }
  // Hides the block and takes its height off the card; nothing for a block hidden already.
  void closePage(engine::Transform* block);
  // The rune text of a weapon rune: name, the skill it strengthens and its damage raise, the
  // extra summons and the cooldown cut; empty for an id without a rune row, and (logged) for a
  // rune whose skill group has no skill rows.
  static std::string GetRuneString(int32_t runeId);
  // The same text for any page: the summon and cooldown lines each broken before them
  // (breakBefore) or after them, and a missing skill group logged under who.
  static std::string RuneDescription(int32_t runeId, std::string_view who, bool breakBefore);

  // What the card shows now, one line per text (markup taken off), then the buttons with the
  // paths to press them.
  engine::NoticeText Summary() const;

  void OnWake() override;
  void OnActivate() override;
  void OnDeactivate() override;

 private:
  void Bind();
  void Render();
  // row is null for an item id without an item row.
  void RenderConsumable(const PlanTable::Item* row);
  void RenderEquipment(const PlanTable::Item* row);
  void FillHoles();
  void SetHeight(float height);

  bool bound_ = false;
};

namespace extendItemShowCell {

// Opens the item description window on one item; null (logged) when the window does not exist.
ItemShowCell* OpenDialog(std::shared_ptr<LogicSer::Item> item);

// Every non-zero statistic in a fixed order, each as the separator and its labelled value
// ("{sep}血量上限:{v}", "{sep}攻击力:{min}-{max}", ...); the separator's first character is
// trimmed off both ends of the whole text. An empty separator joins without one.
std::string GetAttributeText(const LogicSer::Attribute& a, std::string_view separator);

// One text row per non-zero statistic, in the same order, under the list: rows are reused in
// order (the others hidden) and made from the template when the list has too few.
void PutAttributeInContentView(const LogicSer::Attribute& a, engine::Transform* content, engine::Transform* prefab);
void PutAttributeInContentView(engine::Transform* content, engine::Transform* prefab, const LogicSer::Attribute& a);

// The row texts (labels and values, without separator) of the non-zero statistics, in order.
std::vector<std::string> AttributeLines(const LogicSer::Attribute& a);

}  // namespace extendItemShowCell
