/*
 * Draws one row per achievement group from two sources: the config table, grouped once in OnWake,
 * and the server's counters and rewarded ids, asked for at each activation. The answer is turned
 * into a set and a map, RewardChains picks the row to show for a group, and AchieveSlot draws it.
 * Pressing take sends a request whose answer runs Ask again, so the page is redrawn from the
 * server's data and keeps no progress of its own.
 */
#include "pages/social/achievement_page.h"

#include <set>
#include <string>
#include <unordered_map>

#include "config/config_manager.h"
#include "config/extend_cells.h"
#include "config/rows/achieve.h"
#include "table_store/cell_reader.h"
#include "engine/core/engine_log.h"
#include "engine/core/scene_object.h"
#include "foundation/extend.h"
#include "foundation/utils.h"
#include "services/logic_service.h"
#include "pages/social/reward_chains.h"
#include "pages/social/social_common.h"
#include "protocol/logic/activities.h"
#include "protocol/logic/msg_id.h"
#include "shell/items/item_show_cell.h"
#include "tables/items/item.h"

namespace {

// The progress key of a counter: its Type, then "#" and Val when Val is not empty.
std::string ProgressKey(const LogicSer::AchievementVal& v) {
  // Type 3 with Val "7" gives "3#7", and with an empty Val just "3". The page looks the key up by
  // the table's Type text, so both spellings must stay the same.
  std::string key = std::to_string(v.Type);
  if (!v.Val.str().empty()) key += "#" + v.Val.str();
  return key;
}

}  // namespace

// ---- AchieveSlot ----

void AchieveSlot::Bind() {
  // Show calls this at every draw; the flag makes the search for the children happen once per
  // slot, even when one of them was not found.
  if (init_) return;
  init_ = true;
  achieveName = Utils::Find<engine::Text>(transform(), "name");
  reward = Utils::Find<engine::Text>(transform(), "reward");
  desr = Utils::Find<engine::Text>(transform(), "desc");
  takeBtn = Utils::Find<engine::Transform>(transform(), "takeBtn");
}

void AchieveSlot::Show(const PlanTable::Achieve* cnf, int64_t completeCnt, std::function<void()> call) {
  Bind();
  if (!cnf) {
    sceneObject()->SetShown(false);
    return;
  }
  sceneObject()->SetShown(true);
  SocialPages::SetText(achieveName.get(), cnf->AchieveName);
  std::string line = "奖励内容:";
  for (const std::string& cell : cnf->RewardItem) {
    // A cell that does not split into two parts is skipped without a log line; an id that is no
    // number, or has no item row, is logged below. Either way the other rewards are still listed.
    auto parts = SocialPages::TwoParts(cell);
    if (!parts) continue;
    const auto id = Extend::ParseInt32(parts->first);
    const auto* item = id ? extendOfConfig::GetConfigById<PlanTable::Item>(*id) : nullptr;
    if (!item) {
      engine::EngineLog::LogError("AchieveSlot: achievement " + std::to_string(cnf->Id) + " rewards item " +
                                  parts->first + ", which has no row; left out");
      continue;
    }
    line += item->Name + " * " + parts->second + "\t";
  }
  if (!cnf->RewardAttribute.empty()) {
    // The pairs are gathered in one Attribute first, so the text is made once for the whole bonus;
    // a cell that yields no pair adds nothing.
    LogicSer::Attribute bonus;
    for (const std::string& cell : cnf->RewardAttribute)
      if (auto pair = PlanTable::LenientPair(cell)) Extend::Add(bonus, pair->first, pair->second);
    line += '\n';
    line += extendItemShowCell::GetAttributeText(bonus, "\n");
  }
  SocialPages::SetText(reward.get(), line);
  SocialPages::SetText(desr.get(), cnf->CompleteDesc + "(" + std::to_string(completeCnt) + "/" +
                                       std::to_string(cnf->Count) + ")");
  engine::Transform* take = takeBtn.get();
  if (!take) return;
  // Reaching the target is enough: with Count 10 the button is hidden at 9 and shown at 10.
  if (completeCnt < cnf->Count) {
    take->sceneObject()->SetShown(false);
    return;
  }
  take->sceneObject()->SetShown(true);
  // The handler takes the group by value and does not hold on to cnf. The request names the chain
  // by Group, while the page matches rewarded entries by the row's Id.
  const int32_t group = cnf->Group;
  Extend::Btn(take, [group, call] {
    SocketTcp* net = LogicService::GameNet("AchieveSlot");
    if (!net) return;
    net->SendDataToServer<LogicSer::ReqTakeAchievementReward>(
        LogicSer::MsgId::TakeAchievementReward, [group](LogicSer::ReqTakeAchievementReward& req) { req.GId = group; },
        false);
    net->RegistFunc<LogicSer::ResTakeAchievementReward>(LogicSer::MsgId::TakeAchievementReward,
                                                        [call](std::shared_ptr<LogicSer::ResTakeAchievementReward>) {
                                                          // The arrival of the answer is the signal and its
                                                          // content is not read; the page passes its reload as
                                                          // call.
                                                          if (call) call();
                                                        });
  }, true);
}

// ---- AchievementPage ----

void AchievementPage::OnWake() {
  content = Utils::Find<engine::Transform>(transform(), "page/view/Content");
  if (engine::Transform* c = content.get())
    for (engine::Transform* row : c->children()) row->sceneObject()->SetShown(false);
  // The map is static and outlives the page. Filling it again for a second page would list each
  // achievement twice in its chain; when the table was not available it stays empty and the next
  // wake tries again.
  if (achieve.empty()) {
    auto rows = PlanTable::ConfigManager::GetConfigList<PlanTable::Achieve>();
    if (rows)
      for (const PlanTable::Achieve* row : *rows) achieve[row->Group].push_back(row);
  }
}

void AchievementPage::OnActivate() { Ask(); }

void AchievementPage::Ask() {
  SocketTcp* net = LogicService::GameNet("AchievementPage");
  if (!net) return;
  net->SendDataToServer<LogicSer::ReqAchievementData>(LogicSer::MsgId::AchievementData, nullptr, false);
  // The answer may come after the page is gone, so the handlers hold a Ref and test it instead of
  // using this.
  engine::Ref<AchievementPage> self(this);
  net->RegistFunc<LogicSer::ResAchievementData>(
      LogicSer::MsgId::AchievementData, [self](std::shared_ptr<LogicSer::ResAchievementData> res) {
        if (!self || !res || !res->Data) return;
        const std::set<int32_t> rewarded(res->Data->TakedList.begin(), res->Data->TakedList.end());
        // Keyed as ProgressKey writes it; if two counters share a key, the later one in the list
        // counts.
        std::unordered_map<std::string, int64_t> progress;
        for (const auto& v : res->Data->List)
          if (v) progress[ProgressKey(*v)] = v->Count;
        // Captures self by value because the take button keeps this call long after the answer
        // handler has returned.
        auto again = [self] {
          if (self) self->Ask();
        };
        RewardChains::DrawFirstUntaken(
            self->content.get(), achieve,
            [&](int32_t, const PlanTable::Achieve* row) { return rewarded.count(row->Id) > 0; },
            [&](engine::Transform* row, int32_t, const auto&, const PlanTable::Achieve* cnf) {
              // Type is the whole key here, such as "3#7". A counter the server did not send
              // counts as 0, so the row still appears with its target.
              auto it = progress.find(cnf->Type);
              if (AchieveSlot* slot = row->sceneObject()->GetComponent<AchieveSlot>())
                slot->Show(cnf, it == progress.end() ? 0 : it->second, again);
            },
            "AchievementPage");
      });
}
