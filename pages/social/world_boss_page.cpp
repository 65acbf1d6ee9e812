/*
 * Draws one boss at a time from table rows and the player's entry counts, and sends the fight and
 * ranking requests for it. The boss id is static, so a page made later opens on the boss last
 * shown. Each arrow click and each finished fight ends in Redraw, which looks the row up again and
 * hands it to the info panel. Replies can arrive after the page has closed or moved to another
 * boss, so the handlers carry the id they were sent with.
 */
#include "pages/social/world_boss_page.h"

#include <fmt/format.h>

#include "config/config_manager.h"
#include "config/rows/monster.h"
#include "config/rows/world_boss.h"
#include "engine/core/engine_log.h"
#include "foundation/extend.h"
#include "foundation/host/utils_extend.h"
#include "foundation/utils.h"
#include "net/player/server_data.h"
#include "services/logic_service.h"
#include "protocol/logic/activities.h"
#include "protocol/logic/msg_id.h"
#include "shell/items/item_show_cell.h"
#include "shell/ui/tips_manager.h"

// ---- WorldBossInfo ----

void WorldBossInfo::Bind() {
  // Reached from the panel's own wake and from each draw. The page draws during its own wake,
  // which may come before the panel's, so whichever is first does the lookups.
  if (bound_) return;
  bound_ = true;
  bossName = Utils::Find<engine::Text>(transform(), "Name");
  attribute = Utils::Find<engine::Text>(transform(), "Attribute");
  levelNeed = Utils::Find<engine::Text>(transform(), "Level");
  timeNeed = Utils::Find<engine::Text>(transform(), "Time");
  itemNeed = Utils::Find<engine::Transform>(transform(), "Need/layout");
}

void WorldBossInfo::FlashThisPage(const PlanTable::WorldBoss* cnf) {
  Bind();
  if (!cnf) {
    engine::EngineLog::LogError("WorldBossInfo: no world-boss row to draw");
    return;
  }
  SocialPages::SetText(bossName.get(), cnf->Name);
  // MonGroup is used directly as a monster id. The monster's values are copied into an attribute
  // set so that the shared attribute text can print them; its single AC value fills both ends of
  // the defence range.
  if (const auto* mon = extendOfConfig::GetConfigById<PlanTable::Monster>(cnf->MonGroup)) {
    LogicSer::Attribute a;
    a.Hpmax = mon->Hp;
    a.Atkmin = mon->Dc;
    a.Atkmax = mon->DcMax;
    a.Defmin = a.Defmax = mon->AC;
    a.AtkSpeed = mon->AttackSpeed;
    a.HpRecover = mon->HpRecovery;
    a.Hit = mon->Hit;
    SocialPages::SetText(attribute.get(), extendItemShowCell::GetAttributeText(a, "\n"));
  } else {
    engine::EngineLog::LogError("WorldBossInfo: boss " + std::to_string(cnf->Id) + " names monster " +
                                std::to_string(cnf->MonGroup) + ", which has no row");
    // Clears the text, or the attributes of the boss shown before would stay under the new name.
    SocialPages::SetText(attribute.get(), "");
  }
  // No role data or no entry for this boss means no entries used. With a Frequency of 3 and 1
  // used, the panel shows 2 left; the subtraction is done in 64 bits so that it cannot overflow.
  int32_t used = 0;
  if (const auto& role = ServerData::roleInfo)
    if (const int32_t* n = role->WorldBossTimes.Find(cnf->Id)) used = *n;
  SocialPages::SetText(levelNeed.get(),
                       fmt::format("进入等级:{}  剩余进入次数:{} ", cnf->EnterMinLv, int64_t{cnf->Frequency} - used));
  SocialPages::SetText(timeNeed.get(), kTimeText);
  FloorFight::FillCellSlots(itemNeed.get(), cnf->EnterNeed, false);
}

// ---- WorldBossPage ----

void WorldBossPage::OnWake() {
  info_ = Utils::Find<WorldBossInfo>(transform(), "BossInfo");
  panel_ = Utils::Find<BattleRoundInstance>(transform(), "battle");
  engine::Ref<WorldBossPage> self(this);
  // A button missing from the layout is skipped. The click handler copies the action and checks
  // the page reference, since both must hold after OnWake has returned.
  auto bind = [&](const char* path, std::function<void(WorldBossPage&)> action) {
    if (engine::Transform* btn = Utils::Find<engine::Transform>(transform(), path))
      Extend::Btn(btn, [self, action] {
        if (self) action(*self.get());
      }, true);
  };
  bind("1", [](WorldBossPage& p) { p.Step(-1); });
  bind("2", [](WorldBossPage& p) { p.Step(1); });
  bind("rankBtn", [](WorldBossPage& p) { p.OpenRank(); });
  bind("startBtn", [](WorldBossPage& p) { p.Enter(); });
  Redraw();
}

void WorldBossPage::Redraw() {
  if (WorldBossInfo* info = info_.get()) info->FlashThisPage(extendOfConfig::GetConfigById<PlanTable::WorldBoss>(cnfId));
}

// Ids are expected to run from 1 without gaps. Stepping back from 1 gives 0 and is held at 1;
// stepping forward needs a row at the next id, so with bosses 1 to 3 and 5 the arrow stops at 3.
void WorldBossPage::Step(int32_t by) {
  if (by < 0) {
    cnfId = cnfId - 1 <= 0 ? 1 : cnfId - 1;
  } else if (!extendOfConfig::GetConfigById<PlanTable::WorldBoss>(cnfId + 1)) {
    // Past the last boss: stay on it.
  } else {
    cnfId += 1;
  }
  Redraw();
}

void WorldBossPage::Enter() {
  engine::Ref<WorldBossPage> self(this);
  // The entry is counted on the boss that was fought, even if the arrows moved meanwhile.
  const int32_t fought = cnfId;
  FloorFight::Start<LogicSer::ReqEnterWorldBossBattle, LogicSer::ResEnterWorldBossBattle>(
      panel_, LogicSer::MsgId::EnterWorldBossBattle, [fought](LogicSer::ReqEnterWorldBossBattle& req) { req.CnfId = fought; },
      FloorFight::kWorldBossLimitMills,
      [self, fought](const LogicSer::ResEnterWorldBossBattle& res) {
        // The local count is raised before the redraw, which reads it for the entries left. It is
        // raised even when the page is gone, because the role data outlives the page.
        if (const auto& role = ServerData::roleInfo) role->WorldBossTimes[fought] += 1;
        if (self) self->Redraw();
        // The popup's callback needs its own hold on the reward, as res is only lent to this
        // handler. The items are booked by that callback and not here.
        auto reward = res.Reward;
        TipsManager::GetInstance().ItemShowWindows(
            reward, "本次战斗给BOSS造成伤害" + UtilsExtend::NumShow(int64_t{res.Dmg}) + "\n今日造成总伤害" +
                        UtilsExtend::NumShow(res.Total),
            [reward] { ServerData::ReadItemChange(reward); }, nullptr);
      },
      "WorldBossPage");
}

void WorldBossPage::OpenRank() {
  SocketTcp* net = LogicService::GameNet("WorldBossPage");
  if (!net) return;
  const int32_t id = cnfId;
  // The id is the boss shown at the click. The reply handler uses nothing of the page, so the
  // ranking can open even if the page has closed meanwhile.
  net->SendAndListen<LogicSer::ReqWorldBossRank, LogicSer::ResWorldBossRank>(
      LogicSer::MsgId::WorldBossRank, [id](LogicSer::ReqWorldBossRank& req) { req.CnfId = id; },
      [](std::shared_ptr<LogicSer::ResWorldBossRank> res) {
        if (res) FloorFight::ShowRanking(res->RankList, kRankPrefix, "WorldBossPage");
      },
      true);
}
