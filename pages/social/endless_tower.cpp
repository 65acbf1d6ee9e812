/*
 * Shows the player's next floor and lets them fight it or look at the ranking. Drawing reads the
 * cleared level from the role record and the floor's row from the Endless table; a won fight
 * raises that level and draws again, which brings up the following floor. FloorFight does the
 * request, replay, spoils and ranking popup.
 */
#include "pages/social/endless_tower.h"

#include "config/config_manager.h"
#include "engine/core/engine_log.h"
#include "engine/core/scene_object.h"
#include "foundation/extend.h"
#include "foundation/utils.h"
#include "net/player/server_data.h"
#include "services/logic_service.h"
#include "protocol/logic/activities.h"
#include "protocol/logic/msg_id.h"
#include "tables/endless/endless.h"

void EndlessTower::OnWake() {
  // Binding comes first, because drawing and StartFight use the references it fills, including the
  // replay panel.
  view_.Bind(transform());
  engine::Ref<EndlessTower> self(this);
  if (engine::Transform* start = Utils::Find<engine::Transform>(transform(), "startBtn"))
    Extend::Btn(start, [self] {
      if (self) self->StartFight();
    }, true);
  if (engine::Transform* rank = Utils::Find<engine::Transform>(transform(), "rankBtn"))
    Extend::Btn(rank, [self] {
      if (self) self->OpenRank();
    }, true);
}

void EndlessTower::OnActivate() { FlashEndlessTower(); }

void EndlessTower::FlashEndlessTower() {
  const auto& role = ServerData::roleInfo;
  // The record holds the last cleared floor, so the page shows one more: level 7 gives floor 8,
  // and a missing record gives floor 1.
  const int32_t floor = (role ? role->EndlessTowerLevel : 0) + 1;
  SocialPages::SetText(Utils::Find<engine::Text>(transform(), "startBtn/Time"), kTimesText);
  const auto* row = extendOfConfig::GetConfigById<PlanTable::Endless>(floor);
  if (!row) {
    view_.DrawNone();
    return;
  }
  LogicSer::Attribute guardian;
  // The table has one attack and one defence value, so each fills both ends of its range.
  guardian.Atkmin = guardian.Atkmax = row->MonAtak;
  guardian.Defmin = guardian.Defmax = row->MonDef;
  guardian.Hpmax = row->Hp;
  view_.Draw(floor, row->MonName, row->Hp, guardian, row->RewardItem);
}

void EndlessTower::StartFight() {
  engine::Ref<EndlessTower> self(this);
  FloorFight::Start<LogicSer::ReqStartEndlessBattle, LogicSer::ResStartEndlessBattle>(
      view_.panel, LogicSer::MsgId::StartEndlessBattle, nullptr, FloorFight::kLimitMills,
      [self](const LogicSer::ResStartEndlessBattle& res) {
        if (!res.Succeed) return;  // a lost fight ends silently
        FloorFight::ShowSpoils(res.Reward);
        // This runs after the replay and before the redraw, which reads the level to pick the
        // floor. It does not depend on the page still existing.
        if (const auto& role = ServerData::roleInfo) role->EndlessTowerLevel += 1;
        if (self) self->FlashEndlessTower();
      },
      "EndlessTower");
}

void EndlessTower::OpenRank() {
  SocketTcp* net = LogicService::GameNet("EndlessTower");
  if (!net) return;
  net->SendAndListen<LogicSer::ReqRanKList, LogicSer::ResRanKList>(
      LogicSer::MsgId::RankList, [](LogicSer::ReqRanKList& req) { req.RankType = LogicSer::RankType::EndlessTower; },
      [](std::shared_ptr<LogicSer::ResRanKList> res) {
        if (res) FloorFight::ShowRanking(res->RankList, kRankPrefix, "EndlessTower");
      },
      true);
}
