/*
 * Keeps a selected slot and the player model in step with the server's re-rolls. The slot toggles
 * set curIndex, and each button looks the worn item up again through it, so a press acts on what
 * is worn at that moment. Once a request is sent, its slot travels with the reply handler, and
 * choosing another slot does not redirect the result. The reply goes into the model first, then
 * onto the page if that still exists, and in a one-key run the handler sends the next request.
 */
#include "pages/character/equip_refine.h"

#include <fmt/format.h>

#include "config/config_manager.h"
#include "config/rows/global.h"
#include "table_store/cell_reader.h"
#include "engine/core/engine_log.h"
#include "engine/ui/toggle.h"
#include "foundation/extend.h"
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
#include "shell/ui/ui_manager.h"

namespace {

// Null covers three cases alike: no player data, no entry for the slot, and an entry holding a
// null pointer.
EquipRefine::ItemPtr WornIn(LogicSer::EquipIndex index) {
  const auto& role = ServerData::roleInfo;
  if (!role) return nullptr;
  const EquipRefine::ItemPtr* worn = role->Equip.Find(static_cast<int32_t>(index));
  return worn ? *worn : nullptr;
}

}  // namespace

void EquipRefine::OnActivate() {
  if (!bound_) Bind();
  FlashPage();
  UIManager::PostPageShown(sceneObject());
}

void EquipRefine::Bind() {
  bound_ = true;
  engine::Transform* t = transform();
  for (const PageParts::WornSlot& slot : PageParts::WornSlots())
    equipIndexMap.emplace_back(slot.index, Utils::Find<engine::Transform>(t, slot.child));
  needItem = Utils::Find<engine::Transform>(t, "bg/needItem");
  PageParts::BindClick(Utils::Find<engine::Transform>(t, "bg/strengthBtn"), this, &EquipRefine::Strength);
  PageParts::BindClick(Utils::Find<engine::Transform>(t, "bg/oneKeyBtn"), this, &EquipRefine::OneStrength);
  PageParts::BindClick(Utils::Find<engine::Transform>(t, "bg/lookBtn"), this, &EquipRefine::Look);
}

void EquipRefine::Look() {
  if (ItemPtr item = Selected()) extendItemShowCell::OpenDialog(item);
}

engine::Transform* EquipRefine::SlotOf(LogicSer::EquipIndex index) const {
  for (const auto& [slot, node] : equipIndexMap)
    if (slot == index) return node.get();
  return nullptr;
}

EquipRefine::ItemPtr EquipRefine::Selected() const {
  if (curIndex == LogicSer::EquipIndex::NoneEquip) return nullptr;
  ItemPtr worn = WornIn(curIndex);
  // A record with ItemUUID 0 counts as no item, so the buttons answer as if nothing were selected.
  return worn && worn->ItemUUID != 0 ? worn : nullptr;
}

void EquipRefine::FlashPage() {
  engine::Ref<EquipRefine> self(this);
  for (const auto& [slot, node] : equipIndexMap) {
    if (!node) continue;
    auto* toggle = node->sceneObject()->GetComponent<engine::Toggle>();
    // Cleared before the empty-slot test, because every showing adds a listener: otherwise they
    // would pile up, and a slot emptied since the last showing would still select its old item.
    if (toggle) toggle->valueChanged.ClearListeners();
    ItemPtr item = WornIn(slot);
    if (!item) {
      // Nothing worn here: nothing to show, and choosing the slot changes nothing.
      PageParts::HideNamedSlot(node.get());
      continue;
    }
    if (ItemSlot* shown = PageParts::NamedSlot(node.get())) shown->Show(item);
    if (!toggle) {
      engine::EngineLog::LogError(node->sceneObject()->Path() + ": a refining slot without a toggle");
      continue;
    }
    const LogicSer::EquipIndex index = slot;
    toggle->valueChanged.AddListener([self, index, item](bool on) {
      // Turning a toggle off is ignored, so curIndex keeps the last slot turned on; a redraw does
      // not reset it either.
      if (!self || !on) return;
      self->equip = item;
      self->curIndex = index;
    });
  }
  LoadSlotNeed();
}

void EquipRefine::LoadSlotNeed() {
  const PlanTable::Global* global = PlanTable::ConfigManager::GetGlobalData();
  if (!global) return;
  const PlanTable::CellReader cost(global->RefineNeed);
  if (ItemSlot* need = PageParts::FirstSlot(needItem.get())) need->Show(cost.NumberOr0(0), cost.NumberOr0(1));
}

void EquipRefine::Strength() {
  ItemPtr item = Selected();
  if (!item) {
    ExtentOfTips::Fly(kNoSlot);
    return;
  }
  // Only an item already at kTopStar asks first, as another re-roll can lower it. With any other
  // Star the request goes out at once.
  if (item->Star != kTopStar) {
    sendRefineData(false);
    return;
  }
  engine::Ref<EquipRefine> self(this);
  ExtentOfTips::Confirm(kTopQuestion, [self] {
    if (self) self->sendRefineData(false);
  }, nullptr);
}

void EquipRefine::OneStrength() {
  ItemPtr item = Selected();
  if (!item) {
    ExtentOfTips::Fly(kNoSlot);
    return;
  }
  // Star 4 and 5 already meet the goal of a one-key run, whose first re-roll could lose them
  // again, so a run starts from Star 3 or below.
  if (item->Star > 3) {
    ExtentOfTips::Fly(kAlreadyGood);
    return;
  }
  engine::Ref<EquipRefine> self(this);
  ExtentOfTips::Confirm(kOneKeyQuestion, [self] {
    if (self) self->sendRefineData(true);
  }, nullptr);
}

// curIndex is read when sending and then fixed for the whole run: later rounds call Send with the
// same index, whatever is selected meanwhile.
void EquipRefine::sendRefineData(bool oneKey) { Send(curIndex, oneKey); }

void EquipRefine::Send(LogicSer::EquipIndex index, bool oneKey) {
  SocketTcp* net = LogicService::GameNet("refining");
  if (!net) return;
  engine::Ref<EquipRefine> self(this);
  net->SendAndListen<LogicSer::ReqEquipRefine, LogicSer::ResEquipRefine>(
      LogicSer::MsgId::EquipRefine, [index](LogicSer::ReqEquipRefine& req) { req.Index = index; },
      [self, index, oneKey](std::shared_ptr<LogicSer::ResEquipRefine> res) {
        // The item worn in the slot that was sent, as the player model holds it now.
        ItemPtr item = WornIn(index);
        if (!item) {
          engine::EngineLog::LogError(
              fmt::format("refining: slot {} holds no item for the reply; a one-key run ends", static_cast<int32_t>(index)));
          return;
        }
        // Written outside the self check, so the model takes the result even when the page object
        // is gone; only the redraw needs the page.
        item->AttributeSuper = res->StarAttribute;
        item->Star = res->CurLv;
        if (self) {
          if (ItemSlot* shown = PageParts::NamedSlot(self->SlotOf(index))) shown->Show(item);
          self->LoadSlotNeed();
        }
        if (!oneKey) {
          ExtentOfTips::Fly(kRefined);
          return;
        }
        // Example: a one-key run answered with 2, 3 and 4 sends three requests and stops at the
        // third.
        if (res->CurLv >= 4) {
          ExtentOfTips::Fly(std::string(kReached) + (res->CurLv == 4 ? "红色" : "金色"));
          return;
        }
        // The next round starts only from a reply, so a run never has two of its requests under
        // way. It ends when the page object is gone; merely hiding the page is not checked.
        if (self) self->Send(index, true);
      },
      true);
}
