// What the fight page tests share: the hub made as the loading sequence makes it, the
// leaderboard popup registered, and the replay door held by the test, so that a test sees each
// replay asked for (limit, gap, rounds) and ends it when it chooses.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/config_manager.h"
#include "net/player/server_data.h"
#include "pages/social/floor_fight.h"
#include "pages/social/rank_content.h"
#include "pages/social/rank_page.h"
#include "protocol/logic/activities.h"
#include "protocol/logic/msg_id.h"
#include "tests/pages_hub/hub_fixture.h"

namespace fighttest {

struct ReplaySeen {
  int32_t maxMills = 0;
  int32_t gap = 0;
  size_t rounds = 0;
  bool panelShown = false;
  std::function<void()> end;
};

class FightTest : public hubtest::HubTest {
 protected:
  void SetUp() override {
    HubTest::SetUp();
    PlanTable::ConfigManager::GetInstance();
    FloorFight::ReplayOverride::start = [this](BattleRoundInstance* panel, FloorFight::Rounds rounds,
                                          std::function<void()> end, int32_t maxMills, int32_t gap) {
      replays.push_back({maxMills, gap, rounds.size(), panel && panel->gameObject()->shownInTree(), std::move(end)});
    };
    auto popupTmpl = ScriptHost::ResourcesLoader::LoadPrefab("gamePlay/Rank");
    ASSERT_NE(popupTmpl, nullptr);
    popup = popupTmpl->Instantiate(UIManager::instance->transform());
    UIManager::SetUI(popup, UIManager::UIType::RankPage, true);
    h.ClearLogs();
  }
  void TearDown() override {
    FloorFight::ReplayOverride::start = nullptr;
    HubTest::TearDown();
  }

  // Ends the last replay asked for, as the panel does when its rounds are played.
  void EndReplay() {
    ASSERT_FALSE(replays.empty());
    auto end = std::move(replays.back().end);
    ASSERT_TRUE(end);
    end();
    h.Step(40);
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
  std::vector<ReplaySeen> replays;
  engine::GameObject* popup = nullptr;
};

}  // namespace fighttest
