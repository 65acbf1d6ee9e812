// The monster codex: one entry per monster at the place of its first row, its first tier not
// taken, the kill progress in red or green, the take request and the reload.
#include <set>
#include <string>
#include <vector>

#include "config/config_manager.h"
#include "config/rows/monster.h"
#include "config/rows/tujian_show.h"
#include "foundation/host/utils_extend.h"
#include "pages/social/tu_jian.h"
#include "protocol/logic/activities.h"
#include "protocol/logic/msg_id.h"
#include "tests/pages_hub/hub_fixture.h"

namespace {

class CodexTest : public hubtest::HubTest {
 protected:
  void SetUp() override {
    HubTest::SetUp();
    PlanTable::ConfigManager::GetInstance();
  }
  void Show() {
    MakeHub();
    OpenGrid("怪物图鉴");
    ASSERT_TRUE(Shown(Sub("tujian")));
    ASSERT_FALSE(TuJian::listOfShow.empty());
  }
  std::string List() const { return Sub("tujian", "view/port/Content"); }
  std::vector<engine::Transform*> ShownRows() const { return ShownChildren(List()); }
  static std::string Text(engine::Transform* row, const char* child) { return TextOf(row, child); }
  void Answer(Serializer::OrderedMap<std::string, int32_t> kills, Serializer::OrderedMap<std::string, int32_t> taken) {
    LogicSer::ResTujianData res;
    res.KillMap = std::move(kills);
    res.TakeList = std::move(taken);
    h.Reply(LogicSer::MsgId::TujianData, res);
    h.Step(40);
  }
  static std::string MonsterName(const std::string& key) {
    return UtilsExtend::replaceAllDigt(extendOfConfig::GetConfigById<PlanTable::Monster>(std::stoi(key))->Name);
  }
};

TEST_F(CodexTest, EachMonsterIsOneEntryShowingItsFirstTierNotTaken) {
  Show();
  EXPECT_FALSE(h.LastRequest().needWait);
  // One chain per monster, however its rows lie in the table.
  std::set<std::string> keys;
  for (const auto& chain : TuJian::listOfShow) {
    ASSERT_FALSE(chain.empty());
    EXPECT_TRUE(keys.insert(chain.front()->MonName).second) << chain.front()->MonName;
    for (const auto* tier : chain) EXPECT_EQ(tier->MonName, chain.front()->MonName);
  }
  // The first monster with two tiers or more, and the two after it.
  size_t at = 0;
  while (at + 2 < TuJian::listOfShow.size() && TuJian::listOfShow[at].size() < 2) ++at;
  ASSERT_LT(at + 2, TuJian::listOfShow.size());
  const auto& first = TuJian::listOfShow[at];
  const auto& second = TuJian::listOfShow[at + 1];
  ASSERT_GE(first.size(), 2u);
  const std::string key1 = first[0]->MonName, key2 = second[0]->MonName;
  // The first monster has taken its first tier; the second has taken every tier.
  Answer({{key1, first[1]->RewardNeed}}, {{key1, first[0]->RewardNeed}, {key2, second.back()->RewardNeed}});
  const auto rows = ShownRows();
  ASSERT_EQ(rows.size(), TuJian::listOfShow.size() - 1);
  EXPECT_EQ(Text(rows[at], "ShowName"), first[1]->ShowName);
  EXPECT_EQ(Text(rows[at], "Title"), first[1]->Top);
  EXPECT_EQ(Text(rows[at], "need"), "<color=green>" + MonsterName(key1) + std::to_string(first[1]->RewardNeed) + "/" +
                                       std::to_string(first[1]->RewardNeed) + "击杀</color>");
  // The third monster, with no key in either map, shows its first tier in red.
  const auto& third = TuJian::listOfShow[at + 2];
  EXPECT_EQ(Text(rows[at + 1], "need"), "<color=red>" + MonsterName(third[0]->MonName) + "0/" +
                                       std::to_string(third[0]->RewardNeed) + "击杀</color>");
  EXPECT_EQ(Text(rows[at + 1], "reward").rfind("奖励内容:\n", 0), 0u);

  // Too few kills: a toast and nothing sent.
  h.ClearRequests();
  ASSERT_TRUE(Press(rows[at + 1]));
  EXPECT_EQ(LastToast(), "击杀数不足");
  EXPECT_TRUE(h.Requests().empty());

  // Enough kills: the take names the monster's key, and its reply asks for the counts again.
  ASSERT_TRUE(Press(rows[at]));
  auto take = h.Sent<LogicSer::ReqTujianRewardTake>(LogicSer::MsgId::TujianRewardTake);
  ASSERT_NE(take, nullptr);
  EXPECT_EQ(take->MonName.str(), key1);
  EXPECT_FALSE(h.LastRequest().needWait);
  h.Reply(LogicSer::MsgId::TujianRewardTake, LogicSer::ResTujianRewardTake{});
  h.Step(40);
  EXPECT_EQ(h.RequestsOf(LogicSer::MsgId::TujianData).size(), 1u);
}

}  // namespace
