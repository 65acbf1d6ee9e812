/*
 * Shows the tower floor that follows the player's cleared level and starts the fight for it. The
 * floor is not stored in the page: each draw derives it from the role data, so a win only has to
 * raise the level there and draw again. A loss changes neither.
 */
#include "pages/social/zhen_mo_ta.h"

#include "config/config_manager.h"
#include "config/extend_cells.h"
#include "config/rows/pagoda.h"
#include "engine/core/engine_log.h"
#include "foundation/extend.h"
#include "foundation/utils.h"
#include "net/player/server_data.h"
#include "protocol/logic/activities.h"
#include "protocol/logic/msg_id.h"
#include "shell/items/item_show_cell.h"
#include "shell/ui/tips_manager.h"

void ZhenMoTa::OnWake() {
  // The view must be bound before the first draw below writes to it.
  view_.Bind(transform());
  engine::Ref<ZhenMoTa> self(this);
  if (engine::Transform* start = Utils::Find<engine::Transform>(transform(), "startBtn"))
    Extend::Btn(start, [self] {
      if (self) self->StartFight();
    }, true);
  FlashZhenMoTaPage();
}

void ZhenMoTa::FlashZhenMoTaPage() {
  const auto& role = ServerData::roleInfo;
  // The level counts cleared floors, so level 7 shows floor 8; a new player, or no role data yet,
  // gives floor 1.
  const int32_t floor = (role ? role->ZhenmoTaLevel : 0) + 1;
  const auto* row = extendOfConfig::GetConfigById<PlanTable::Pagoda>(floor);
  // A floor without a row, such as the one after the last, leaves nothing to fight.
  if (!row) {
    view_.DrawNone();
    return;
  }
  LogicSer::Attribute guardian;
  // The row has one attack and one defence value, so each fills both ends of its range.
  guardian.Atkmin = guardian.Atkmax = row->Attack1;
  guardian.Defmin = guardian.Defmax = row->Defense;
  guardian.Hpmax = row->MonHp;
  guardian.HpRecover = row->MonRecovery;
  view_.Draw(floor, row->MonName, row->MonHp, guardian, row->Dropped1);
  // The floor's permanent bonus; a malformed cell is logged and the cells before it shown.
  LogicSer::Attribute bonus;
  if (!Extend::Add(bonus, std::span<const std::string>(row->Attribute)))
    engine::EngineLog::LogError("ZhenMoTa: floor " + std::to_string(floor) + " has a malformed attribute cell");
  SocialPages::SetText(view_.rewardAttribute.get(), extendItemShowCell::GetAttributeText(bonus, "\n"));
}

void ZhenMoTa::StartFight() {
  engine::Ref<ZhenMoTa> self(this);
  // No request filler is passed: the page does not tell the server which floor it shows.
  FloorFight::Start<LogicSer::ReqStartZhenMoTa, LogicSer::ResStartZhenMoTa>(
      view_.panel, LogicSer::MsgId::StartZhenMoTa, nullptr, FloorFight::kLimitMills,
      [self](const LogicSer::ResStartZhenMoTa& res) {
        if (!res.Succeed) {
          ExtentOfTips::Alert(kLost, nullptr);
          return;
        }
        FloorFight::ShowSpoils(res.Reward);
        // Must come before the redraw, which reads it: a win at level 4 makes it 5 and floor 6 is
        // drawn. The level rises even if the page has closed.
        if (const auto& role = ServerData::roleInfo) role->ZhenmoTaLevel += 1;
        if (self) self->FlashZhenMoTaPage();
      },
      "ZhenMoTa");
}
