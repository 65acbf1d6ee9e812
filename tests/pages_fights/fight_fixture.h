// What the fight page tests share: the hub made as the loading sequence makes it, the
// leaderboard popup registered, and the replay on the page's own round-battle panel watched as
// it plays: when it starts, what its time line shows, how long it runs.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "battle/battle_round_instance.h"
#include "config/config_manager.h"
#include "foundation/host/task_helper.h"
#include "foundation/host/utils_extend.h"
#include "net/player/server_data.h"
#include "pages/social/floor_fight.h"
#include "pages/social/rank_content.h"
#include "pages/social/rank_page.h"
#include "protocol/logic/activities.h"
#include "protocol/logic/msg_id.h"
#include "tests/pages_hub/hub_fixture.h"

namespace fighttest {

class FightTest : public hubtest::HubTest {
 protected:
  void SetUp() override {
    HubTest::SetUp();
    PlanTable::ConfigManager::GetInstance();
    auto popupTmpl = ScriptHost::ResourcesLoader::LoadPrefab("gamePlay/Rank");
    ASSERT_NE(popupTmpl, nullptr);
    popup = popupTmpl->Instantiate(UIManager::instance->transform());
    UIManager::SetUI(popup, UIManager::UIType::RankPage, true);
    h.ClearLogs();
  }

  // The round-battle panel of the hub page (its child "battle").
  BattleRoundInstance* Panel(std::string_view page) const {
    engine::SceneObject* go = At(Sub(page, "battle"));
    return go ? go->GetComponent<BattleRoundInstance>() : nullptr;
  }
  // The panel's time line as a replay of that limit starts.
  static std::string TimeLine(int32_t limitMills) {
    return std::string(BattleRoundInstance::kTimeLine) + UtilsExtend::GetDay(static_cast<int64_t>(limitMills / 1000));
  }
  // Delivers the fight's reply and runs frames until the page's panel replays it (false when
  // none starts within 100 ms); the replay's start is noted for EndReplay.
  template <class Id, class T>
  bool ReplyAndReplay(Id msgId, const T& reply, std::string_view page) {
    h.Reply(msgId, reply);
    replayPage_ = std::string(page);
    for (int i = 0; i < 5; ++i) {
      h.Step(20);
      BattleRoundInstance* panel = Panel(page);
      if (panel && panel->Replaying()) {
        replayStart_ = TaskHelper::NowMills();
        return true;
      }
    }
    return false;
  }
  // Runs frames until the replay ReplyAndReplay saw start is over, then a frame for its end;
  // how long it ran (-1 when it still runs after ten minutes).
  int64_t EndReplay() {
    BattleRoundInstance* panel = Panel(replayPage_);
    if (!panel) return -1;
    for (int i = 0; i < 30000 && panel->Replaying(); ++i) h.Step(20);
    if (panel->Replaying()) return -1;
    const int64_t ran = TaskHelper::NowMills() - replayStart_;
    h.Step(40);
    return ran;
  }
  static std::vector<std::shared_ptr<LogicSer::BattleDataCollection>> Rounds(int n) {
    std::vector<std::shared_ptr<LogicSer::BattleDataCollection>> out;
    for (int i = 0; i < n; ++i) out.push_back(std::make_shared<LogicSer::BattleDataCollection>());
    return out;
  }
  static std::shared_ptr<LogicSer::RankBean> Bean(int64_t role, const std::string& name, int64_t val) {
    auto b = std::make_shared<LogicSer::RankBean>();
    b->RoleId = role;
    b->Name = name;
    b->Val = val;
    return b;
  }
  // The records the leaderboard popup draws now: name|value.
  std::vector<std::string> PopupRows() const {
    std::vector<std::string> out;
    RankPage* page = UIManager::GetUI<RankPage>(UIManager::UIType::RankPage);
    RankContent* list = page ? page->content.get() : nullptr;
    if (!list) return {"<no popup list>"};
    for (const auto& r : list->shownRecords()) out.push_back(r.Name.str() + "|" + std::to_string(r.Val));
    return out;
  }
  engine::SceneObject* popup = nullptr;

 private:
  std::string replayPage_;
  int64_t replayStart_ = 0;
};

}  // namespace fighttest
