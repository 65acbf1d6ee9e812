/*
 * Runs the forging window: it binds the children once, builds the tabs, and lets the player fill
 * three furnace slots from a chooser of bag items. A click on a slot opens the chooser, the picked
 * item goes through Place into the shared furnace maps, and the cost is redrawn from the kinds now
 * placed. Combine checks the count and the kinds, sends the item ids, and empties the furnace when
 * the reply arrives. The maps are static and outlive a window, so callbacks test their reference
 * to the window before touching its widgets.
 */
#include "pages/character/combine_page.h"

#include <set>
#include <string>

#include "config/config_manager.h"
#include "engine/core/engine_log.h"
#include "foundation/extend.h"
#include "foundation/utils.h"
#include "net/player/server_data.h"
#include "net/request/socket_tcp.h"
#include "services/logic_service.h"
#include "pages/character/page_parts.h"
#include "protocol/logic/items.h"
#include "protocol/logic/msg_id.h"
#include "shell/items/item_slot.h"
#include "shell/ui/tips_manager.h"
#include "tables/items/synthesis.h"
#include "shell/ui/ui_manager.h"

namespace {

const PlanTable::Synthesis* RecipeOf(int32_t itemId) {
  return PlanTable::ConfigManager::GetInstance()->GetCombineCnf(itemId);
}

// The set folds equal table ids together: three items of one id give size 1, an empty furnace
// gives 0, and a mixed one gives 2 or more.
std::set<int32_t> KindsInFurnace() {
  std::set<int32_t> kinds;
  for (const auto& [item, placed] : CombinePage::combineList) kinds.insert(item->ItemId);
  return kinds;
}

}  // namespace

void CombinePage::OnActivate() {
  if (!bound_) Bind();
  UIManager::PostPageShown(sceneObject());
}

void CombinePage::Bind() {
  // Set before the lookups, so binding is tried once. A child that is not found leaves its
  // reference null, which the later methods check.
  bound_ = true;
  engine::Transform* t = transform();
  combineContent_ = Utils::Find<engine::Transform>(t, "bg/CombineContent");
  chooser_ = Utils::Find<engine::Transform>(t, "CombineEquipList");
  if (chooser_) equipContent = Utils::Find<engine::Transform>(chooser_.get(), "EquipList/Viewport/Content");
  if (combineContent_) {
    gold_ = Utils::Find<engine::Text>(combineContent_.get(), "NeedGold/Text");
    for (int n = 1; n <= 3; ++n)
      slots_[n - 1] = Utils::Find<engine::Transform>(combineContent_.get(), "Slot" + std::to_string(n));
  }

  // Tabs: each shows its panel exactly while its toggle is on.
  std::vector<PageParts::Tab> tabs;
  const std::pair<const char*, const char*> kTabs[] = {{"合成融炉", "bg/CombineContent"},
                                                       {"强化特戒", "bg/ringStrengthPage"},
                                                       {"武器铭文", "bg/weaponRunePage"},
                                                       {"戒指开孔", "bg/ringSlotPage"}};
  for (const auto& [label, path] : kTabs) {
    engine::Ref<engine::Transform> panel = Utils::Find<engine::Transform>(t, path);
    tabs.push_back({label, [panel](bool on) {
                      if (panel) panel->sceneObject()->SetShown(on);
                    }});
  }
  if (engine::Transform* bar = Utils::Find<engine::Transform>(t, "btnGroup")) PageParts::BuildTabs(bar, tabs);

  engine::Ref<CombinePage> self(this);
  if (chooser_) {
    if (engine::Transform* bg = Utils::Find<engine::Transform>(chooser_.get(), "bg"))
      Extend::Btn(bg, [self] {
        if (self && self->chooser_) self->chooser_->sceneObject()->SetShown(false);
      }, true);
  }
  for (int n = 1; n <= 3; ++n) {
    if (!slots_[n - 1]) continue;
    // The slot number is captured by value and travels through the chooser's callback to Place, so
    // the pick lands in the slot that was clicked.
    Extend::Btn(slots_[n - 1].get(), [self, n] {
      if (!self) return;
      self->OpenCombineEquipList([self, n](ItemPtr item) {
        if (self) self->Place(n, item);
      });
    }, true);
  }
  if (combineContent_)
    PageParts::BindClick(Utils::Find<engine::Transform>(combineContent_.get(), "CombineBtn"), this, &CombinePage::Combine);
}

void CombinePage::OpenCombineEquipList(std::function<void(ItemPtr)> itemAction) {
  if (!chooser_) return;
  chooser_->sceneObject()->SetShown(true);
  PageParts::HideChildren(equipContent.get());
  int row = 0;
  engine::Ref<CombinePage> self(this);
  ServerData::AllPackageItem([&](const ItemPtr& item) {
    if (!RecipeOf(item->ItemId)) return true;
    if (static_cast<int32_t>(item->ItemType) > static_cast<int32_t>(LogicSer::EquipType::ItemTypeRecoverRock))
      return true;
    // Compared by record, not by table id: a second item of the same kind is still offered, the
    // one already placed is not.
    if (combineList.contains(item)) return true;
    // The counter advances only for items that pass the filters, so the visible rows have no gaps.
    ItemSlot* slot = ItemSlot::ListRow(equipContent.get(), row++);
    if (!slot) return false;
    slot->Show(item);
    Extend::Btn(slot->transform(), [self, item, itemAction] {
      if (itemAction) itemAction(item);
      if (self && self->chooser_) self->chooser_->sceneObject()->SetShown(false);
    }, true);
    return true;
  });
}

void CombinePage::Place(int n, const ItemPtr& item) {
  if (!item) return;
  // The item this slot held before leaves the furnace first; otherwise replacing a piece would
  // raise the count past the three that Combine demands. Erasing an item that is no longer in the
  // map does nothing.
  if (auto it = slotIndexMap.find(n); it != slotIndexMap.end() && it->second) combineList.erase(it->second);
  slotIndexMap[n] = item;
  combineList[item] = true;
  if (ItemSlot* widget = PageParts::NamedSlot(slots_[n - 1].get())) widget->Show(item);
  DrawCost();
}

void CombinePage::DrawCost() {
  if (!gold_) return;
  const std::set<int32_t> kinds = KindsInFurnace();
  // One placed item is enough for a price, since only the number of kinds matters here. Empty and
  // mixed furnaces both show the unknown cost.
  if (kinds.size() != 1) {
    gold_->text = kUnknownCost;
    return;
  }
  const PlanTable::Synthesis* recipe = RecipeOf(*kinds.begin());
  if (!recipe) {
    engine::EngineLog::LogError("combine furnace: item " + std::to_string(*kinds.begin()) + " has no recipe");
    gold_->text = kUnknownCost;
    return;
  }
  gold_->text = std::to_string(recipe->Money);
}

void CombinePage::Combine() {
  // The map is keyed by record, so the same item put into two slots counts once and does not reach
  // three.
  if (combineList.size() != 3) {
    ExtentOfTips::Fly(kPutThree);
    return;
  }
  if (KindsInFurnace().size() > 1) {
    ExtentOfTips::Fly(kMixed);
    return;
  }
  SocketTcp* net = LogicService::GameNet("combine furnace");
  if (!net) return;
  auto data = std::make_shared<LogicSer::CombineData>();
  for (const auto& [item, placed] : combineList) data->ItemUidMap[item->ItemUUID] = true;
  engine::Ref<CombinePage> self(this);
  net->SendAndListen<LogicSer::ReqEquipCombine, LogicSer::ResEquipCombine>(
      LogicSer::MsgId::EquipCombine, [data](LogicSer::ReqEquipCombine& req) { req.CombineData = data; },
      [self](std::shared_ptr<LogicSer::ResEquipCombine>) {
        // Cleared before the window is tested, because the furnace is shared and must be emptied
        // even when this window is gone by the time the reply arrives.
        combineList.clear();
        if (!self) return;
        for (const auto& slot : self->slots_) PageParts::HideNamedSlot(slot.get());
        if (self->gold_) self->gold_->text = "0";
      },
      true);
}
