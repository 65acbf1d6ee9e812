/*
 * Offers the bag's better equipment for dismantling in one request. Each showing builds a new list
 * and a new selection map, which the row buttons and the page share, so a tap and the dismantle
 * button see the same state. Dismantling copies the selected ids, asks for confirmation and then
 * sends them. The reply handler applies the item changes before it redraws the bag and hides the
 * page.
 */
#include "pages/character/equip_take_part.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/scene_object.h"
#include "config/extend_cells.h"
#include "foundation/extend.h"
#include "foundation/host/utils_extend_lookup.h"
#include "foundation/utils.h"
#include "net/player/server_data.h"
#include "services/logic_service.h"
#include "pages/character/character_common.h"
#include "pages/character/role_package.h"
#include "protocol/logic/items.h"
#include "protocol/logic/msg_id.h"
#include "shell/items/item_slot.h"
#include "shell/ui/tips_manager.h"
#include "shell/ui/ui_manager.h"

namespace {

constexpr const char* kNoneSelected = "当前没有选择任何分解物品";
constexpr const char* kDismantleQuestion = "是否确定拆解选中物品";
constexpr const char* kGainsTitle = "分解获得";

}  // namespace

std::vector<std::shared_ptr<LogicSer::Item>> EquipTakePart::Listed(
    const std::vector<std::shared_ptr<LogicSer::Item>>& bag) {
  std::vector<std::shared_ptr<LogicSer::Item>> ordered;
  // Null entries are dropped first, because both the comparison and the filter below read the
  // items. Only pointer copies are sorted, so the bag keeps its own order.
  for (const auto& item : bag)
    if (item) ordered.push_back(item);
  // Stable, so pieces with keys 50, 80, 50 come out as 80 and then the two 50s in bag order.
  std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
    return Extend::ItemPoint(a.get()) > Extend::ItemPoint(b.get());
  });
  // Both ends of the kind range are included. Removing pieces after the sort leaves the order of
  // the rest unchanged.
  std::erase_if(ordered, [](const auto& item) {
    const int32_t kind = static_cast<int32_t>(item->ItemType);
    return kind < 0 || kind > static_cast<int32_t>(LogicSer::EquipType::ItemTypeDrum) || item->Star < 4;
  });
  return ordered;
}

void EquipTakePart::OnWake() {
  if (created_) return;
  created_ = true;
  engine::Ref<EquipTakePart> self(this);
  if (auto* close = Utils::Find<engine::Transform>(transform(), "close")) Extend::Btn(close, [self] {
    if (self) self->Hide();
  });
}

void EquipTakePart::OnActivate() {
  Redraw();
  UIManager::PostPageShown(sceneObject());
}

void EquipTakePart::Hide() { sceneObject()->SetShown(false); }

void EquipTakePart::Redraw() {
  // A new map instead of a cleared one: a button made for an earlier showing holds the earlier map
  // and cannot alter this selection.
  auto selection = std::make_shared<Serializer::OrderedMap<int64_t, bool>>();
  selection_ = selection;
  engine::Transform* list = Utils::Find<engine::Transform>(transform(), "equipList/view/con");
  if (list) UtilsExtend::CloseAllChild(list, false);
  const auto& role = ServerData::roleInfo;
  if (list && role && role->Package) {
    int index = 0;
    for (const auto& item : Listed(role->Package->Items)) {
      ItemSlot* slot = ItemSlot::ListRow(list, index++);
      if (!slot) continue;
      // Selected only once its row exists, so a piece that got no row is not sent without the
      // player seeing it.
      selection->Set(item->ItemUUID, true);
      slot->Show(item);
      slot->SetCheck(true);
      const int64_t uid = item->ItemUUID;
      engine::Ref<ItemSlot> row(slot);
      Extend::Btn(slot->transform(), [selection, uid, row] {
        // Being in the map is what counts as selected; the bool stored with the id is not read.
        // The first tap therefore erases the id and the second puts it back.
        const bool selected = !selection->Contains(uid);
        if (selected) selection->Set(uid, true);
        else selection->Erase(uid);
        if (row) row->SetCheck(selected);
      });
    }
  }
  engine::Ref<EquipTakePart> self(this);
  if (auto* button = Utils::Find<engine::Transform>(transform(), "btn")) Extend::Btn(button, [self] {
    if (self) self->Dismantle();
  }, true);
}

void EquipTakePart::Dismantle() {
  const std::shared_ptr<Serializer::OrderedMap<int64_t, bool>> selection = selection_;
  if (!selection || selection->empty()) {
    ExtentOfTips::Fly(kNoneSelected);
    return;
  }
  std::vector<int64_t> uids;
  // Copied before the question opens, so the request holds what was selected then, even if the
  // page is redrawn before the answer.
  for (const auto& [uid, on] : *selection) uids.push_back(uid);
  engine::Ref<EquipTakePart> self(this);
  TipsManager::GetInstance().Confirm(kDismantleQuestion, [self, uids] {
    SocketTcp* net = LogicService::GameNet("EquipTakePart");
    if (!net) return;
    net->SendDataToServer<LogicSer::ReqTakePartEquipRefine>(
        LogicSer::MsgId::TakePartEquipRefine, [uids](LogicSer::ReqTakePartEquipRefine& req) { req.ItemUid = uids; },
        false);
    net->RegistFunc<LogicSer::ResTakePartEquipRefine>(
        LogicSer::MsgId::TakePartEquipRefine, [self](std::shared_ptr<LogicSer::ResTakePartEquipRefine> res) {
          // The model changes first so that the bag redraw below can show the result. These steps
          // do not depend on the page still existing; only Hide does.
          ServerData::ReadItemChange(res->List);
          TipsManager::GetInstance().ItemShowWindows(res->List, kGainsTitle, nullptr, nullptr);
          if (RolePackage* bag = UIManager::GetUI<RolePackage>(UIManager::UIType::RolePackage)) bag->Show();
          if (self) self->Hide();
        });
  }, nullptr);
}
