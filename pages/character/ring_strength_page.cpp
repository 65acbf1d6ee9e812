/*
 * Lets the player pick a ring whose item row carries a buff, shows what strengthening it costs,
 * and sends the request. The picker's callback stores the ring in selectRing, and FlashPage finds
 * the cost row by that ring's current item id. The reply changes nothing in the ring record here:
 * it raises an alert on failure and has the page drawn again. The children are bound once, on the
 * first activation, before the shown notice is posted.
 */
#include "pages/character/ring_strength_page.h"

#include "config/config_manager.h"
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
#include "tables/items/item.h"
#include "tables/items/ring_strength.h"
#include "shell/ui/ui_manager.h"

namespace {

// The strengthening row of the ring's table id, or null (a ring at the top grade has none).
const PlanTable::RingStrength* RowOf(int32_t ringId) {
  PlanTable::ConfigManager::GetInstance();
  const auto& rows = PlanTable::ConfigManager::ringStrengthMap();
  auto it = rows.find(ringId);
  return it == rows.end() ? nullptr : it->second;
}

// The type is tested first, so the item table is searched for rings only. A ring without an item
// row counts as not special and is left out of the picker.
bool IsSpecialRing(const LogicSer::Item& item) {
  if (item.ItemType != LogicSer::EquipType::ItemTypeRING) return false;
  const PlanTable::Item* row = extendOfConfig::GetConfigById<PlanTable::Item>(item.ItemId);
  return row && !row->BuffInfo.empty();
}

}  // namespace

void RingStrength::OnActivate() {
  if (!bound_) Bind();
  UIManager::PostPageShown(sceneObject());
}

void RingStrength::Bind() {
  bound_ = true;
  engine::Transform* t = transform();
  equipSlot_ = Utils::Find<engine::Transform>(t, "EquipSlot");
  costSlot_ = Utils::Find<engine::Transform>(t, "Slot1");
  PageParts::BindClick(equipSlot_.get(), this, &RingStrength::ChooseRing);
  PageParts::BindClick(Utils::Find<engine::Transform>(t, "btn"), this, &RingStrength::Strengthen);
}

void RingStrength::ChooseRing() {
  ItemList rings;
  ServerData::AllPackageItem([&](const ItemPtr& item) {
    if (IsSpecialRing(*item)) rings.push_back(item);
    return true;
  });
  engine::Ref<RingStrength> self(this);
  TipsManager::GetInstance().ItemShowFunctionWin(rings, kPickTitle, [self](ItemPtr ring) {
    if (!self || !ring) return;
    self->selectRing = ring;
    if (ItemSlot* shown = PageParts::FirstChildSlot(self->equipSlot_.get())) shown->Show(ring);
    // Runs after the ring is shown because it may hide it again: a ring without a strengthening
    // row has both slots cleared, though selectRing still holds it.
    self->FlashPage();
  }, nullptr);
}

// The row is looked up afresh at each call, so once the ring's item id has changed, the next call
// draws the cost belonging to the new id.
void RingStrength::FlashPage() {
  if (PageParts::Drawn(selectRing)) {
    if (const PlanTable::RingStrength* row = RowOf(selectRing->ItemId)) {
      if (ItemSlot* cost = PageParts::NamedSlot(costSlot_.get())) cost->Show(row->StrengthNeed);
      return;
    }
  }
  PageParts::HideNamedSlot(costSlot_.get());
  PageParts::HideChildren(equipSlot_.get());
}

void RingStrength::Strengthen() {
  if (!PageParts::Named(selectRing)) {
    ExtentOfTips::Fly(kNoRing);
    return;
  }
  SocketTcp* net = LogicService::GameNet("special-ring strengthening");
  if (!net) return;
  // The id is copied now, so the request names this ring; the reply, however, redraws whichever
  // ring is selected when it arrives.
  const int64_t uid = selectRing->ItemUUID;
  engine::Ref<RingStrength> self(this);
  net->SendAndListen<LogicSer::ReqStrengthSpRing, LogicSer::ResStrengthSpRing>(
      LogicSer::MsgId::StrengthSpRing, [uid](LogicSer::ReqStrengthSpRing& req) { req.RingUid = uid; },
      [self](std::shared_ptr<LogicSer::ResStrengthSpRing> res) {
        if (!res->Succeed) ExtentOfTips::Alert(kFailed, nullptr, false);
        if (self) self->FlashPage();
      },
      false);
}
