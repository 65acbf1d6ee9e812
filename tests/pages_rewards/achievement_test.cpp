// Achievements: one row per group in ascending group order (its first achievement not
// rewarded), progress keys with and without a qualifier, the take button past the target and
// the reload after a take.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "config/config_manager.h"
#include "config/rows/achieve.h"
#include "pages/social/achievement_page.h"
#include "protocol/logic/activities.h"
#include "protocol/logic/msg_id.h"
#include "tables/items/item.h"
#include "tests/pages_hub/hub_fixture.h"

namespace {

// The cases take their achievements from the config table, grouped in SetUp, so the expected
// names, targets and ids follow the table. Show opens the page, which asks for the data; Answer
// then supplies the rewarded ids and the progress, and the rows are read back. Taking a reward
// sends the row's group, and the reply to it makes the page ask for the data again.
class AchievementTest : public hubtest::HubTest {
 protected:
  static constexpr int kLevel = 60;

  void SetUp() override {
    HubTest::SetUp();
    PlanTable::ConfigManager::GetInstance();
    auto rows = PlanTable::ConfigManager::GetConfigList<PlanTable::Achieve>();
    ASSERT_TRUE(rows && !rows->empty());
    // The map keeps groups in ascending order, the order the page must show. Within a group the
    // rows keep table order, so chain[0] is its first step.
    for (const auto* row : *rows) table[row->Group].push_back(row);
  }
  void Show() {
    MakeHub(kLevel);
    OpenGrid("游戏成就");
    ASSERT_TRUE(Shown(Sub("achieve")));
  }
  std::string List() const { return Sub("achieve", "page/view/Content"); }
  std::vector<engine::Transform*> ShownRows() const { return ShownChildren(List()); }
  static std::string Text(engine::Transform* row, const char* child) { return TextOf(row, child); }
  // Null when no shown row has exactly this name, so callers assert before using the result.
  engine::Transform* RowNamed(const std::string& name) const {
    for (engine::Transform* row : ShownRows())
      if (Text(row, "name") == name) return row;
    return nullptr;
  }
  // Data is always filled in here, even with empty lists, because a reply without it leaves the
  // page as it was.
  void Answer(std::vector<int32_t> taken, std::vector<std::shared_ptr<LogicSer::AchievementVal>> vals) {
    LogicSer::ResAchievementData res;
    res.Data = std::make_shared<LogicSer::Achievement>();
    res.Data->TakedList = std::move(taken);
    res.Data->List = std::move(vals);
    h.Reply(LogicSer::MsgId::AchievementData, res);
    h.Step(40);
  }
  // Type and val are the two halves of a progress key: "2#49" becomes type 2 with val "49", and a
  // bare kind has an empty val.
  static std::shared_ptr<LogicSer::AchievementVal> Val(int32_t type, std::string val, int64_t count) {
    auto v = std::make_shared<LogicSer::AchievementVal>();
    v->Type = type;
    v->Val = val;
    v->Count = count;
    return v;
  }
  std::map<int32_t, std::vector<const PlanTable::Achieve*>> table;
};

TEST_F(AchievementTest, GroupsComeInAscendingOrderAndATakenStepShowsTheNext) {
  Show();
  ASSERT_EQ(h.RequestsOf(LogicSer::MsgId::AchievementData).size(), 1u);
  EXPECT_FALSE(h.LastRequest().needWait);
  // The first group's chain: its first step rewarded shows the second; a fully rewarded group
  // (the second) shows nothing.
  auto first = table.begin();
  auto second = std::next(first);
  // The first group needs a second step to move on to once its first is rewarded.
  ASSERT_GE(first->second.size(), 2u);
  std::vector<int32_t> taken{first->second[0]->Id};
  for (const auto* row : second->second) taken.push_back(row->Id);
  Answer(taken, {});
  const std::vector<engine::Transform*> rows = ShownRows();
  // Only the second group drops out, since every one of its steps is in the taken list.
  ASSERT_EQ(rows.size(), table.size() - 1);
  EXPECT_EQ(Text(rows[0], "name"), first->second[1]->AchieveName);
  // Row 1 belongs to the third group, which moves up into the place of the finished one.
  EXPECT_EQ(Text(rows[1], "name"), std::next(second)->second[0]->AchieveName);
  EXPECT_EQ(Text(rows[0], "desc"), first->second[1]->CompleteDesc + "(0/" + std::to_string(first->second[1]->Count) + ")");
  // No progress was sent, so the count is 0 and there is nothing to take yet.
  EXPECT_FALSE(rows[0]->Find("takeBtn")->sceneObject()->ownShown());

  // A reply without data leaves the list as it was.
  h.Reply(LogicSer::MsgId::AchievementData, LogicSer::ResAchievementData{});
  h.Step(40);
  EXPECT_EQ(ShownRows().size(), table.size() - 1);
}

TEST_F(AchievementTest, ProgressKeysMatchWithTheirQualifierAndATakeReloadsWithoutAToast) {
  // A row counted by a qualified key ("2#49" style) and one by a bare kind.
  const PlanTable::Achieve* qualified = nullptr;
  const PlanTable::Achieve* bare = nullptr;
  // Only the first step of each group is considered, because with nothing taken those are the
  // steps on screen.
  for (const auto& [group, chain] : table) {
    if (!qualified && chain[0]->Type.find('#') != std::string::npos) qualified = chain[0];
    if (!bare && chain[0]->Type.find('#') == std::string::npos) bare = chain[0];
  }
  ASSERT_TRUE(qualified && bare);
  const size_t hash = qualified->Type.find('#');
  Show();
  // The qualified row gets a count of 3. The bare one gets its target plus 100, which puts it past
  // the target and brings up its take button.
  Answer({}, {Val(std::stoi(qualified->Type.substr(0, hash)), qualified->Type.substr(hash + 1), 3),
              Val(std::stoi(bare->Type), "", bare->Count + 100)});
  engine::Transform* q = RowNamed(qualified->AchieveName);
  engine::Transform* b = RowNamed(bare->AchieveName);
  ASSERT_TRUE(q && b);
  EXPECT_EQ(Text(q, "desc"), qualified->CompleteDesc + "(3/" + std::to_string(qualified->Count) + ")");
  EXPECT_EQ(Text(b, "desc"), bare->CompleteDesc + "(" + std::to_string(bare->Count + 100) + "/" +
                                 std::to_string(bare->Count) + ")")
      << "progress above the target shows the real count";
  ASSERT_TRUE(b->Find("takeBtn")->sceneObject()->ownShown());
  EXPECT_EQ(Text(b, "reward").rfind("奖励内容:", 0), 0u);

  // Clears the request made on opening, so the single data request counted at the end is the
  // reload.
  h.ClearRequests();
  const size_t toasts = h.Toasts().size();
  ASSERT_TRUE(Press(b->Find("takeBtn")->sceneObject()->Path()));
  auto take = h.Sent<LogicSer::ReqTakeAchievementReward>(LogicSer::MsgId::TakeAchievementReward);
  ASSERT_NE(take, nullptr);
  // The request names the group, not the id of the step being rewarded.
  EXPECT_EQ(take->GId, bare->Group);
  EXPECT_FALSE(h.LastRequest().needWait);
  h.Reply(LogicSer::MsgId::TakeAchievementReward, LogicSer::ResTakeAchievementReward{});
  h.Step(40);
  EXPECT_EQ(h.RequestsOf(LogicSer::MsgId::AchievementData).size(), 1u);
  EXPECT_EQ(h.Toasts().size(), toasts);
}

TEST_F(AchievementTest, TheRewardLineNamesTheItemsAndTheAttributeBonus) {
  const PlanTable::Achieve* row = nullptr;
  for (const auto& [group, chain] : table)
    if (!row && !chain[0]->RewardItem.empty() && !chain[0]->RewardAttribute.empty()) row = chain[0];
  ASSERT_NE(row, nullptr);
  Show();
  Answer({}, {});
  engine::Transform* r = RowNamed(row->AchieveName);
  ASSERT_NE(r, nullptr);
  const std::string reward = Text(r, "reward");
  const std::string& cell = row->RewardItem[0];
  // A reward cell is "id#count": the part before the sign finds the item, and the part after it is
  // the amount expected in the line.
  const auto* item = extendOfConfig::GetConfigById<PlanTable::Item>(std::stoi(cell.substr(0, cell.find('#'))));
  ASSERT_NE(item, nullptr);
  EXPECT_NE(reward.find(item->Name + " * " + cell.substr(cell.find('#') + 1) + "\t"), std::string::npos) << reward;
  EXPECT_NE(reward.find('\n'), std::string::npos) << "the attribute bonus follows on its own line";
}

}  // namespace
