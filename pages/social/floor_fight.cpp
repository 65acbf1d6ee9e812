/*
 * Plays a fight that has already been decided and draws the floor card around it. Replay wraps the
 * caller's end action so that the panel is shown before the rounds and hidden after them.
 * FloorView keeps the references found by Bind, which has to run before Draw can show anything,
 * and the remaining helpers put rewards and rankings into shared popups.
 */
#include "pages/social/floor_fight.h"

#include "engine/core/engine_log.h"
#include "engine/core/scene_object.h"
#include "foundation/host/utils_extend_lookup.h"
#include "foundation/utils.h"
#include "net/player/server_data.h"
#include "pages/social/rank_content.h"
#include "pages/social/rank_page.h"
#include "shell/items/item_show_cell.h"
#include "shell/items/item_slot.h"
#include "shell/ui/tips_manager.h"
#include "shell/ui/ui_manager.h"

namespace FloorFight {

void Replay(const engine::Ref<BattleRoundInstance>& panel, Rounds rounds, int32_t maxMills, std::function<void()> end) {
  BattleRoundInstance* p = panel.get();
  if (!p) {
    engine::EngineLog::LogError("round battle: the page has no replay panel; the outcome is shown at once");
    if (end) end();
    return;
  }
  p->sceneObject()->SetShown(true);
  // The callback outlives this call, so it keeps its own copy of the reference and checks it
  // again, as the page may be destroyed during the replay.
  engine::Ref<BattleRoundInstance> keep = panel;
  auto done = [keep, end = std::move(end)] {
    // The panel is hidden before end runs, so whatever end shows or redraws is not left under a
    // finished replay.
    if (BattleRoundInstance* q = keep.get()) q->sceneObject()->SetShown(false);
    if (end) end();
  };
  p->StartRoundBattle(std::move(rounds), std::move(done), maxMills, kGapMills);
}

void FloorView::Bind(engine::Transform* page) {
  rewardAttribute = Utils::Find<engine::Text>(page, "RewardAttribute/Text");
  rewardContent = Utils::Find<engine::Transform>(page, "RewardText/layout/Viewport/Content");
  roleAttributeText = Utils::Find<engine::Text>(page, "RoleAttribute");
  roleNode = Utils::Find<engine::Transform>(page, "role");
  // The name and hit points are children of the role node, so they are looked up only when that
  // node exists.
  if (engine::Transform* role = roleNode.get()) {
    roleName = Utils::Find<engine::Text>(role, "roleName");
    hpText = Utils::Find<engine::Text>(role, "hp/Text");
  }
  levelText = Utils::Find<engine::Text>(page, "startBtn/Name");
  panel = Utils::Find<BattleRoundInstance>(page, "battle");
}

void FloorView::Draw(int32_t floor, const std::string& name, int32_t hp, const LogicSer::Attribute& guardian,
                     const std::vector<std::string>& rewards) {
  SocialPages::SetText(levelText.get(), "第" + std::to_string(floor) + "关");
  SocialPages::SetText(roleName.get(), name);
  // The guardian is drawn at full health, so 500 hit points read "500/500".
  SocialPages::SetText(hpText.get(), std::to_string(hp) + "/" + std::to_string(hp));
  SocialPages::SetText(roleAttributeText.get(), extendItemShowCell::GetAttributeText(guardian, "\n"));
  FillCellSlots(rewardContent.get(), rewards, true);
}

void FloorView::DrawNone() {
  SocialPages::SetText(roleName.get(), "");
  SocialPages::SetText(roleAttributeText.get(), "");
  UtilsExtend::CloseAllChild(rewardContent.get(), false);
  SocialPages::SetText(rewardAttribute.get(), "");
}

void FillCellSlots(engine::Transform* content, const std::vector<std::string>& cells, bool clickOpens) {
  if (!content) return;
  UtilsExtend::CloseAllChild(content, false);
  int index = 0;
  for (const std::string& cell : cells) {
    ItemSlot* slot = ItemSlot::ListRow(content, index++);
    // Without a slot for this cell the loop stops, and the remaining cells are not shown.
    if (!slot) break;
    slot->Show(cell);
    if (clickOpens) slot->ClickEventOpenDialog();
  }
}

void ShowRanking(const std::vector<std::shared_ptr<LogicSer::RankBean>>& beans, const std::string& prefix,
                 std::string_view who) {
  RankPage* popup = UIManager::GetUI<RankPage>(UIManager::UIType::RankPage);
  RankContent* list = popup ? popup->OpenConetent() : nullptr;
  if (!list) {
    // A string_view cannot be joined to a literal with +, so it is turned into a string first.
    engine::EngineLog::LogError(std::string(who) + ": no leaderboard popup to show the ranking in");
    return;
  }
  list->ShowRankList(beans, prefix, 1);
}

void ShowSpoils(const std::vector<std::shared_ptr<LogicSer::Item>>& reward) {
  TipsManager::GetInstance().ItemShowWindows(reward, kWonTitle, nullptr, nullptr);
  ServerData::ReadItemChange(reward);
}

}  // namespace FloorFight
