/*
 * Shows what the next rebirth gives and needs, and carries it out. Show looks up two rows by the
 * role's RebornLevel, the current one and the one after it, and fills both attribute lists, the
 * needed items and the level line from them. A press on the button runs Reborn, which checks the
 * level and sends the request; the reply updates the role, redraws the page and then sends a
 * second request to enter the rebirth map. OnWake has to bind the nodes before Show can fill them.
 */
#include "pages/character/reborn_page.h"

#include <string>

#include "config/config_manager.h"
#include "config/rows/instance.h"
#include "config/rows/reincarnation.h"
#include "engine/core/engine_log.h"
#include "engine/core/scene_object.h"
#include "engine/ui/text.h"
#include "foundation/extend.h"
#include "foundation/host/utils_extend.h"
#include "foundation/host/utils_extend_lookup.h"
#include "foundation/utils.h"
#include "net/player/server_data.h"
#include "net/player/server_data_doors.h"
#include "services/logic_service.h"
#include "pages/character/character_common.h"
#include "protocol/logic/account.h"
#include "protocol/logic/movement.h"
#include "protocol/logic/msg_id.h"
#include "shell/items/item_slot.h"
#include "shell/ui/tips_manager.h"
#include "shell/ui/ui_manager.h"

namespace {

// Null when the level has no row; Show reads that as not yet reborn for the current level, and as
// the highest level reached for the next one.
const PlanTable::Reincarnation* RowOf(int32_t rebornLevel) {
  return extendOfConfig::GetConfigById<PlanTable::Reincarnation>(rebornLevel);
}

}  // namespace

void RebornPage::OnWake() {
  if (created_) return;
  created_ = true;
  engine::Transform* t = transform();
  attributeContent_old = Utils::Find<engine::Transform>(t, "attribute/attribute_old");
  attributeContent_new = Utils::Find<engine::Transform>(t, "attribute/attribute_new");
  needContent = Utils::Find<engine::Transform>(t, "need/Content");
  btn = Utils::Find<engine::Transform>(t, "rebornBtn");
  needLevel = Utils::Find<engine::Text>(t, "rebornBtn/Level");
}

void RebornPage::OnActivate() {
  Show();
  UIManager::PostPageShown(sceneObject());
}

void RebornPage::Show() {
  // This copy of the shared pointer keeps the record alive for the whole redraw.
  const std::shared_ptr<LogicSer::AccountInfo> role = ServerData::roleInfo;
  if (!role) return;
  if (const PlanTable::Reincarnation* current = RowOf(role->RebornLevel)) {
    CharacterPages::PutAttributeInContentView(
        CharacterPages::SumAttributeCells(current->AttributeInfo, "RebornPage"), attributeContent_old.get());
  } else {
    CharacterPages::SetRowLine(attributeContent_old.get(), 0, "还未转生");
  }
  const PlanTable::Reincarnation* next = RowOf(role->RebornLevel + 1);
  if (!next) {
    if (needContent) UtilsExtend::CloseAllChild(needContent.get(), false);
    CharacterPages::SetRowLine(attributeContent_new.get(), 0, "最大转生等级");
    if (btn) Utils::ButtonUnset(btn.get());
    return;
  }
  CharacterPages::PutAttributeInContentView(CharacterPages::SumAttributeCells(next->AttributeInfo, "RebornPage"),
                                            attributeContent_new.get());
  if (needContent) {
    // Closing all rows first matters when the list shrinks: after three needed items, a next level
    // with two leaves the third row closed.
    UtilsExtend::CloseAllChild(needContent.get(), false);
    int index = 0;
    for (const std::string& cell : next->NeedItem)
      if (ItemSlot* slot = ItemSlot::ListRow(needContent.get(), index++)) slot->Show(cell);
  }
  if (needLevel) {
    // With Needlevel 80, level 79 shows red and level 80 green, matching the test in Reborn.
    const char* colour = role->Level < next->Needlevel ? "red" : "green";
    needLevel->text = std::string("<color=") + colour + ">需求等级:" + std::to_string(next->Needlevel) + "</color>";
  }
  engine::Ref<RebornPage> self(this);
  if (btn) Extend::Btn(btn.get(), [self] {
    if (self) self->Reborn();
  }, true);
}

void RebornPage::Reborn() {
  const std::shared_ptr<LogicSer::AccountInfo> role = ServerData::roleInfo;
  if (!role) return;
  const PlanTable::Reincarnation* next = RowOf(role->RebornLevel + 1);
  if (!next) return;
  if (role->Level < next->Needlevel) {
    ExtentOfTips::Fly("无法转生等级不足");
    return;
  }
  SocketTcp* net = LogicService::GameNet("RebornPage");
  if (!net) return;
  engine::Ref<RebornPage> self(this);
  net->SendAndListen<LogicSer::ReqRoleReborn, LogicSer::ResRoleReborn>(
      LogicSer::MsgId::RoleReborn,
      [self](std::shared_ptr<LogicSer::ResRoleReborn> res) {
        // The role is fetched again because the record may have been replaced while the request
        // was out. Both levels have to be written before Show, which reads them: a RebornLevel
        // going from 2 to 3 makes it compare rows 3 and 4.
        if (const std::shared_ptr<LogicSer::AccountInfo> now = ServerData::roleInfo) {
          now->Level = res->NowLevel;
          now->RebornLevel = res->NowRebornLevel;
        }
        // Only the redraw needs the page; the state bar and the map change go ahead even if it is
        // gone.
        if (self) self->Show();
        ServerDataDoors::flashTopStateBar();
        EnterRebornMap();
      },
      true);
}

void RebornPage::EnterRebornMap() {
  SocketTcp* net = LogicService::GameNet("RebornPage");
  if (!net) return;
  net->SendAndListen<LogicSer::ReqGameInstanceEnterMap, LogicSer::ResGameInstanceEnterMap>(
      LogicSer::MsgId::GameInstanceEnterMap,
      [](LogicSer::ReqGameInstanceEnterMap& req) { req.CnfMapId = kRebornMap; },
      [](std::shared_ptr<LogicSer::ResGameInstanceEnterMap> res) {
        const PlanTable::Instance* row = extendOfConfig::GetConfigById<PlanTable::Instance>(kRebornMap);
        // Without a row neither SetMap nor the battle view is reached.
        if (!row) {
          engine::EngineLog::LogError("RebornPage: map " + std::to_string(kRebornMap) + " has no row");
          return;
        }
        ServerData::SetMap(row->Id);
        CharacterPages::ShowMapInBattle(row, res->LeftSec);
      },
      true);
}
