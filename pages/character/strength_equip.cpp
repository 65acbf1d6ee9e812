/*
 * Lets the player pick a worn slot and pay to raise its strengthening level. FlashPage redraws the
 * slot levels and ends in LoadSlotNeed, which draws the cost and bonus for curIndex. A slot click
 * sets curIndex and calls FlashPage; a reply to Strength writes the new level into the role's slot
 * list and calls it again. The levels are read from that list on each redraw, so it must be
 * changed before redrawing.
 */
#include "pages/character/strength_equip.h"

#include <algorithm>

#include <fmt/format.h>

#include "config/extend_cells.h"
#include "config/config_manager.h"
#include "table_store/cell_reader.h"
#include "engine/core/engine_log.h"
#include "engine/ui/image.h"
#include "foundation/extend.h"
#include "foundation/host/utils_extend.h"
#include "foundation/utils.h"
#include "net/player/server_data.h"
#include "net/request/socket_tcp.h"
#include "services/logic_service.h"
#include "pages/character/page_parts.h"
#include "protocol/logic/items.h"
#include "protocol/logic/msg_id.h"
#include "shell/items/item_show_cell.h"
#include "shell/items/item_slot.h"
#include "shell/ui/tips_manager.h"
#include "tables/items/equip_slot_strength.h"
#include "shell/ui/ui_manager.h"

namespace {

// Accepts null, since on the first draw there is no previously selected button to reset.
void Tint(engine::Transform* button, engine::Color colour) {
  if (!button) return;
  if (auto* image = button->sceneObject()->GetComponent<engine::Image>()) image->color = colour;
}

}  // namespace

void StrengthEquip::OnActivate() {
  if (!bound_) Bind();
  UIManager::PostPageShown(sceneObject());
}

// Must run once only: it appends to equipIndexMap, so a second run would list every slot twice.
// FlashPage comes last because it draws into the references bound above it.
void StrengthEquip::Bind() {
  bound_ = true;
  engine::Transform* t = transform();
  for (const PageParts::WornSlot& slot : PageParts::WornSlots())
    equipIndexMap.emplace_back(slot.index, Utils::Find<engine::Transform>(t, slot.child));
  needItem = Utils::Find<engine::Transform>(t, "bg/needItem");
  attributeContent = Utils::Find<engine::Transform>(t, "bg/attribute/Viewport/Content");
  percentAttribute = Utils::Find<engine::Text>(t, "bg/attribute/percentAttribute");
  needGold = Utils::Find<engine::Text>(t, "bg/itemDesc");
  PageParts::BindClick(Utils::Find<engine::Transform>(t, "bg/strengthBtn"), this, &StrengthEquip::Strength);
  FlashPage();
}

// Null for an index that is not in the map, which is how LoadSlotNeed notices that there is no
// button to mark.
engine::Transform* StrengthEquip::ButtonOf(LogicSer::EquipIndex index) const {
  for (const auto& [slot, button] : equipIndexMap)
    if (slot == index) return button.get();
  return nullptr;
}

void StrengthEquip::ClearBonus() {
  PageParts::HideChildren(attributeContent.get());
  PageParts::SetText(percentAttribute.get(), "");
}

void StrengthEquip::FlashPage() {
  const auto& role = ServerData::roleInfo;
  engine::Ref<StrengthEquip> self(this);
  for (const auto& [slot, button] : equipIndexMap) {
    if (!button) continue;
    // Stays in place for a slot that has no entry in the role's list yet.
    std::string level = "+0";
    if (role) {
      for (const auto& entry : role->SlotList) {
        if (entry && entry->Index == slot) {
          level = fmt::format("+{0}", entry->StrengthLevel);
          break;
        }
      }
    }
    if (engine::Transform* label = button->Find("level"))
      PageParts::SetText(label->sceneObject()->GetComponent<engine::Text>(), level);
    // The handler gets its own copy of the index, as it runs long after this loop has ended.
    const LogicSer::EquipIndex index = slot;
    Extend::Btn(button.get(), [self, index] {
      if (!self) return;
      self->curIndex = index;
      self->FlashPage();
    }, true);
  }
  // Clears the bonus first because LoadSlotNeed can return early, with no selection or no role,
  // and would then leave the previous slot's bonus standing.
  ClearBonus();
  LoadSlotNeed();
}

void StrengthEquip::LoadSlotNeed() {
  // The old button turns white before the new one turns yellow; in the other order, picking the
  // same slot again would end with it untinted.
  Tint(lastSlot.get(), engine::Color::white());
  lastSlot = ButtonOf(curIndex);
  if (!lastSlot) return;
  Tint(lastSlot.get(), ItemSlot::kYellow);

  const auto& role = ServerData::roleInfo;
  if (!role) return;
  std::shared_ptr<LogicSer::EquipSlotStrength> entry;
  for (const auto& e : role->SlotList)
    if (e && e->Index == curIndex) {
      entry = e;
      break;
    }
  if (!entry) {
    entry = std::make_shared<LogicSer::EquipSlotStrength>();
    entry->Index = curIndex;
    role->SlotList.push_back(entry);
  }
  const int32_t level = entry->StrengthLevel;

  // Rows are keyed by level: the cost stands in the row of the level to reach, the bonus in the
  // row of the level held. At level 3, item and gold come from row 4 and the attributes and
  // percentage from row 3.
  const auto* next = extendOfConfig::GetConfigById<PlanTable::EquipSlotStrength>(level + 1);
  if (next) {
    const PlanTable::CellReader cost(next->Item);
    if (ItemSlot* need = PageParts::FirstSlot(needItem.get())) need->Show(cost.NumberOr0(0), cost.NumberOr0(1));
  } else {
    // The top level: nothing more to pay for.
    engine::EngineLog::Log(fmt::format("slot strengthening: slot {} is at level {}, which has no next level",
                                       static_cast<int32_t>(curIndex), level));
    PageParts::HideChildren(needItem.get());
  }

  // Level 0 simply has no bonus, so it is handled before the lookup and does not end in the
  // missing-row error below.
  if (level <= 0) {
    ClearBonus();
  } else if (const auto* current = extendOfConfig::GetConfigById<PlanTable::EquipSlotStrength>(level)) {
    LogicSer::Attribute bonus;
    // Sums the readable cells into one attribute set; cells that do not parse are skipped without
    // a log entry.
    for (const std::string& cell : current->RewardAttribute)
      if (auto pair = PlanTable::LenientPair(cell)) Extend::Add(bonus, pair->first, pair->second);
    if (attributeContent) {
      engine::Transform* rowTemplate = attributeContent->childTotal() > 0 ? attributeContent->NthChild(0) : nullptr;
      if (rowTemplate) extendItemShowCell::PutAttributeInContentView(bonus, attributeContent.get(), rowTemplate);
      else engine::EngineLog::LogError("slot strengthening: the bonus list has no row template");
    }
    // An Attribute of 5 gives "部位全属性增加5%".
    PageParts::SetText(percentAttribute.get(), fmt::format(fmt::runtime(kPercent), current->Attribute));
  } else {
    engine::EngineLog::LogError(fmt::format("slot strengthening: no row for level {}", level));
    ClearBonus();
  }

  PageParts::SetText(needGold.get(), next ? kGold + UtilsExtend::NumShowChinese(next->NeedGold) : kTopLevel);
}

// Needs a selected slot and a connection. Cost is not checked here; the request carries just the
// slot index.
void StrengthEquip::Strength() {
  if (curIndex == LogicSer::EquipIndex::NoneEquip) {
    ExtentOfTips::Fly(kNoSlot);
    return;
  }
  SocketTcp* net = LogicService::GameNet("slot strengthening");
  if (!net) return;
  const LogicSer::EquipIndex index = curIndex;
  engine::Ref<StrengthEquip> self(this);
  net->SendAndListen<LogicSer::ReqStrengthEquipSlot, LogicSer::ResStrengthEquipSlot>(
      LogicSer::MsgId::StrengthEquipSlot, [index](LogicSer::ReqStrengthEquipSlot& req) { req.Index = index; },
      [self](std::shared_ptr<LogicSer::ResStrengthEquipSlot> res) {
        // The slot comes from the reply, not from curIndex, so selecting another slot while
        // waiting cannot put the level in the wrong place. CurLevel is stored as it is rather than
        // counted up, which also fits a reply whose level has not risen.
        if (const auto& role = ServerData::roleInfo)
          for (const auto& entry : role->SlotList)
            if (entry && entry->Index == res->Index) entry->StrengthLevel = res->CurLevel;
        if (self) self->FlashPage();
      },
      true);
}
