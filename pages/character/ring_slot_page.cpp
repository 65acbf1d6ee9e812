/*
 * Lets the player choose a bag ring and ask the server to open its next hole. The first showing
 * binds the children and loads the chance and material for each hole number from the global row
 * into two maps. Choosing a ring sets selectRing, and FlashPage then looks up its hole count plus
 * one in both maps. OpenHole hands the ring to SendDig, with a question first if it has no hole
 * yet, and the reply overwrites the ring's hole list before the page is redrawn.
 */
#include "pages/character/ring_slot_page.h"

#include <fmt/format.h>

#include "config/config_manager.h"
#include "shell/items/item_show.h"
#include "config/rows/global.h"
#include "table_store/cell_reader.h"
#include "engine/core/engine_log.h"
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

void RingSlotPage::OnActivate() {
  if (!bound_) Bind();
  UIManager::PostPageShown(sceneObject());
}

// A Probability entry holds hole number and chance; a Quantity entry holds hole number, item id
// and count. For example, a Probability entry with the cells 2 and 35 gives rateMap[2] = 35.
// Without a global row both maps stay empty, and FlashPage then finds nothing to draw for a ring.
void RingSlotPage::Bind() {
  bound_ = true;
  if (const PlanTable::Global* global = PlanTable::ConfigManager::GetGlobalData()) {
    // A later entry for the same hole replaces an earlier one.
    for (const std::string& entry : global->Probability) {
      const PlanTable::CellReader rate(entry);
      rateMap[rate.NumberOr0(0)] = rate.NumberOr0(1);
    }
    for (const std::string& entry : global->Quantity) {
      const PlanTable::CellReader cost(entry);
      auto need = std::make_shared<LogicSer::Item>();
      need->ItemId = cost.NumberOr0(1);
      need->Count = cost.NumberOr0(2);
      need->ItemType = ItemShow::GetItemType(need->ItemId);
      needMap[cost.NumberOr0(0)] = need;
    }
  }
  engine::Transform* t = transform();
  slotRate = Utils::Find<engine::Text>(t, "SlotRate");
  equipSlot_ = Utils::Find<engine::Transform>(t, "EquipSlot");
  materialSlot_ = Utils::Find<engine::Transform>(t, "Slot1");
  PageParts::BindClick(equipSlot_.get(), this, &RingSlotPage::ChooseRing);
  PageParts::BindClick(Utils::Find<engine::Transform>(t, "btn"), this, &RingSlotPage::OpenHole);
  PageParts::BindClick(Utils::Find<engine::Transform>(t, "btn1"), this, &RingSlotPage::LookRing);
}

void RingSlotPage::LookRing() {
  if (!PageParts::Drawn(selectRing)) {
    ExtentOfTips::Fly(kNoRingLook);
    return;
  }
  extendItemShowCell::OpenDialog(selectRing);
}

void RingSlotPage::ChooseRing() {
  ItemList rings;
  ServerData::AllPackageItem([&](const ItemPtr& item) {
    if (item->ItemType == LogicSer::EquipType::ItemTypeRING) rings.push_back(item);
    return true;
  });
  engine::Ref<RingSlotPage> self(this);
  TipsManager::GetInstance().ItemShowFunctionWin(rings, kPickTitle, [self](ItemPtr ring) {
    if (!self || !ring) return;
    // Full rings are still listed in the picker and turned down here, before selectRing changes,
    // so an earlier choice stays in force.
    if (static_cast<int>(ring->SlotIdArray.size()) >= kMaxHoles) {
      ExtentOfTips::Fly(kFull);
      return;
    }
    self->selectRing = ring;
    if (ItemSlot* shown = PageParts::FirstChildSlot(self->equipSlot_.get())) shown->Show(ring);
    self->FlashPage();
  }, nullptr);
}

// A ring with one hole looks up hole 2. With no ring to draw, three holes already, or a hole
// lacking its chance or material, control reaches the last three lines, which clear the material,
// the ring slot and the chance text.
void RingSlotPage::FlashPage() {
  const int holes = selectRing ? static_cast<int>(selectRing->SlotIdArray.size()) : 0;
  if (PageParts::Drawn(selectRing) && holes < kMaxHoles) {
    const int next = holes + 1;
    auto rate = rateMap.find(next);
    auto need = needMap.find(next);
    if (rate == rateMap.end() || need == needMap.end() || !need->second) {
      engine::EngineLog::LogError(fmt::format("ring socketing: the global row names no chance or material for hole {}", next));
    } else {
      PageParts::SetText(slotRate.get(), fmt::format(fmt::runtime(kRate), rate->second));
      if (ItemSlot* material = PageParts::NamedSlot(materialSlot_.get())) material->Show(need->second);
      return;
    }
  }
  PageParts::HideNamedSlot(materialSlot_.get());
  PageParts::HideChildren(equipSlot_.get());
  PageParts::SetText(slotRate.get(), "");
}

void RingSlotPage::OpenHole() {
  if (!PageParts::Named(selectRing)) {
    ExtentOfTips::Fly(kNoRingHole);
    return;
  }
  // The confirmation keeps this pointer, so a yes applies to the ring the question was about even
  // if selectRing has changed meanwhile.
  ItemPtr ring = selectRing;
  if (ring->SlotIdArray.empty()) {
    engine::Ref<RingSlotPage> self(this);
    ExtentOfTips::Confirm(kFirstHoleQuestion, [self, ring] {
      if (self) self->SendDig(ring);
    }, nullptr);
    return;
  }
  SendDig(ring);
}

void RingSlotPage::SendDig(const ItemPtr& ring) {
  SocketTcp* net = LogicService::GameNet("ring socketing");
  if (!net) return;
  const int64_t uid = ring->ItemUUID;
  engine::Ref<RingSlotPage> self(this);
  // The reply is about the ring that was sent, whatever is selected when it arrives.
  net->SendAndListen<LogicSer::ReqRandomDigEquipSlot, LogicSer::ResRandomDigEquipSlot>(
      LogicSer::MsgId::RandomDigEquipSlot, [uid](LogicSer::ReqRandomDigEquipSlot& req) { req.ItemUid = uid; },
      [self, ring](std::shared_ptr<LogicSer::ResRandomDigEquipSlot> res) {
        if (!res->Succeed) ExtentOfTips::Alert(kFailed, nullptr, false);
        // Copied on failure as well as success, and ahead of the page check, so the ring record
        // takes the server's holes even when the page is gone. FlashPage counts holes from the
        // selected record and so must run afterwards: a ring going from one hole to two then shows
        // hole 3.
        ring->SlotIdArray = res->SlotIdArray;
        if (!self) return;
        self->FlashPage();
        // Follows FlashPage because that hides the ring slot's children when no further hole can
        // be drawn, as after the third.
        if (ItemSlot* shown = PageParts::FirstChildSlot(self->equipSlot_.get())) shown->Show(self->selectRing);
      },
      false);
}
