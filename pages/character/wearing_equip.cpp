/*
 * Fills a fixed set of slot images with item views taken from the role's worn items and writes two
 * remaining-time lines. Both drawing paths go through awake(), so the child nodes are looked up
 * once and either path may run first. A tap on an item view opens the item window with a take-off
 * button; the reply changes ServerData and then runs the same redraw as showing the panel, so the
 * picture is rebuilt from the shared role data and not patched in place.
 */
#include "pages/character/wearing_equip.h"

#include <string>
#include <utility>
#include <vector>

#include "config/config_manager.h"
#include "engine/core/engine_log.h"
#include "engine/core/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "foundation/extend.h"
#include "foundation/host/utils_extend.h"
#include "foundation/utils.h"
#include "net/player/server_data.h"
#include "services/logic_service.h"
#include "pages/character/character_common.h"
#include "pages/character/item_window.h"
#include "protocol/logic/items.h"
#include "protocol/logic/msg_id.h"
#include "shell/items/item_slot.h"
#include "tables/items/item.h"
#include "shell/ui/ui_manager.h"

using LogicSer::EquipIndex;

namespace {

struct SlotImage {
  EquipIndex index;
  const char* child;
};

// The child strings must match the node names letter for letter, whatever their spelling. A name
// that finds no image leaves its slot without a map entry, and an item worn there is then passed
// over.
constexpr SlotImage kSlotImages[] = {
    {EquipIndex::Cloth, "cloth"},       {EquipIndex::Weapon, "weapon"},     {EquipIndex::Het, "helmat"},
    {EquipIndex::HandOne, "hand1"},     {EquipIndex::HandTwo, "hand2"},     {EquipIndex::RingOne, "ring1"},
    {EquipIndex::RingTwo, "ring2"},     {EquipIndex::NeckLace, "necklace"}, {EquipIndex::Medal, "medal"},
    {EquipIndex::Belt, "blet"},         {EquipIndex::Shoes, "shoes"},       {EquipIndex::Jewel, "baoshi"},
};

}  // namespace

void WearingEquip::awake() {
  // closeAll() and FlashTimeInfo() call this on every redraw; after the first call they use the
  // stored references, and a node missing at that time is not searched for again.
  if (aw) return;
  aw = true;
  engine::Transform* t = transform();
  for (const SlotImage& s : kSlotImages)
    if (auto* image = Utils::Find<engine::Image>(t, s.child)) equipIndexMap[s.index] = image;
  doubleTime = Utils::Find<engine::Text>(t, "time");
  monthCard = Utils::Find<engine::Text>(t, "monthCardTime");
  closeItemSlot();
}

void WearingEquip::closeItemSlot() {
  for (auto& [index, image] : equipIndexMap) {
    if (!image) continue;
    engine::Transform* node = image->transform();
    for (int i = 0; i < node->childTotal(); ++i) {
      engine::Transform* child = node->NthChild(i);
      if (child->GetComponent<ItemSlot>()) {
        child->sceneObject()->SetShown(false);
        break;
      }
    }
  }
}

void WearingEquip::closeAll() {
  awake();
  closeItemSlot();
}

void WearingEquip::OnActivate() {
  Redraw();
  UIManager::PostPageShown(sceneObject());
}

void WearingEquip::Redraw() {
  // The local shared_ptr keeps this role alive while its items are drawn, even if
  // ServerData::roleInfo is replaced meanwhile.
  const std::shared_ptr<LogicSer::AccountInfo> role = ServerData::roleInfo;
  if (!role) return;
  FlashEquip(role->Equip);
  FlashTimeInfo();
}

void WearingEquip::FlashEquip(const Serializer::OrderedMap<int32_t, std::shared_ptr<LogicSer::Item>>& equip) {
  // The loop below visits worn items only, so the view of a piece that has been taken off would
  // stay visible if everything were not hidden first.
  closeAll();
  // A copy: a tap's reply changes the worn set.
  const std::vector<std::pair<int32_t, std::shared_ptr<LogicSer::Item>>> worn(equip.begin(), equip.end());
  for (const auto& [slot, item] : worn) {
    if (!item) continue;
    if (!extendOfConfig::GetConfigById<PlanTable::Item>(item->ItemId)) {
      engine::EngineLog::LogError("WearingEquip: worn item " + std::to_string(item->ItemId) + " of kind " +
                                  std::to_string(static_cast<int32_t>(item->ItemType)) + " has no item row");
      continue;
    }
    const auto image = equipIndexMap.find(static_cast<EquipIndex>(slot));
    if (image == equipIndexMap.end() || !image->second) continue;
    engine::Transform* node = image->second->transform();
    ItemSlot* view = nullptr;
    // A view left by an earlier redraw is reused; SlotInCell() is asked only when the cell has no
    // "itemSlot" child carrying an ItemSlot.
    if (engine::Transform* existing = node->Find("itemSlot")) view = existing->GetComponent<ItemSlot>();
    if (!view) view = CharacterPages::SlotInCell(node, true);
    if (!view) continue;
    view->SetSize();
    view->Show(item);
    engine::Ref<WearingEquip> self(this);
    // Captured by name: clang 14 (the fuzzing builds) captures no structured binding plainly.
    Extend::Btn(view->transform(), [self, slot = slot, item = item] {
      if (self) self->OpenTakeOff(slot, item);
    }, true);
  }
}

void WearingEquip::OpenTakeOff(int32_t slot, const std::shared_ptr<LogicSer::Item>& item) {
  engine::Ref<WearingEquip> self(this);
  ItemWindowButton takeOff{"卸下", [self, slot] {
                             SocketTcp* net = LogicService::GameNet("WearingEquip");
                             if (!net) return;
                             net->SendAndListen<LogicSer::ReqEquipItem, LogicSer::ResEquipItem>(
                                 LogicSer::MsgId::EquipItem,
                                 [slot](LogicSer::ReqEquipItem& req) {
                                   req.Type = 2;
                                   // ItemUid carries the slot number here, not the uid of the
                                   // item: taking off the piece in slot 3 sends 3.
                                   req.ItemUid = slot;
                                 },
                                 [self, slot](std::shared_ptr<LogicSer::ResEquipItem>) {
                                   // The shared data changes even if the panel is gone by now. It
                                   // must change before Redraw(), which reads it, or the piece
                                   // would be drawn again.
                                   ServerData::TakeOffEquip(slot);
                                   if (self) self->Redraw();
                                 },
                                 true);
                           }};
  ItemWindow::Open({item}, true, {takeOff});
}

void WearingEquip::FlashTimeInfo() {
  awake();
  const std::shared_ptr<LogicSer::AccountInfo> role = ServerData::roleInfo;
  if (!role) return;
  const int64_t now = UtilsExtend::CurTimeOfSeconds();
  // LeftDoubleTime is used as an end time in seconds, not as a duration: with now at 1000, a value
  // of 4600 leaves 3600 s, and 1000 or less shows the "none" text. MonthCardSecLeft below is used
  // the same way.
  const int64_t left = role->LeftDoubleTime - now;
  if (doubleTime)
    doubleTime->text = left <= 0 ? "多倍剩余:无"
                                 : std::to_string(role->ExpRateNum) + "倍剩余:" + UtilsExtend::GetDay(left);
  const int64_t card = role->MonthCardSecLeft - now;
  if (monthCard) monthCard->text = card <= 0 ? "月卡剩余:无" : "月卡剩余:" + UtilsExtend::GetDay(card);
}
