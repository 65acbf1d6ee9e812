// The skill rows: training progress, the figures and damage line, the level-up button, and the
// level-up and delete flows with the requests they send and what their replies rewrite in the
// role's skill list and every loadout.
#include <string>
#include <vector>

#include "config/extend_cells.h"
#include "shell/ui/tips_manager.h"
#include "tables/skills/magic.h"
#include "tests/pages_heroes/skill_fixture.h"

namespace skilltest {
namespace {

std::string Child(SkillSlot* row, const std::string& path) { return SkillTest::TextOf(row->transform()->Find(path)); }
// A missing child counts as not shown, so a false result does not prove that the child exists.
bool ChildShown(SkillSlot* row, const std::string& path) {
  engine::Transform* t = row->transform()->Find(path);
  return t && t->sceneObject()->shownInTree();
}

TEST_F(SkillTest, ARowShowsItsProgressFiguresAndDamageForTheRolesAttack) {
  // The damage line depends on the role's attack, so the range 10-20 is set before the page opens
  // and the rows are filled.
  h.Role().RoleAttribute = std::make_shared<LogicSer::Attribute>();
  h.Role().RoleAttribute->Atkmin = 10;
  h.Role().RoleAttribute->Atkmax = 20;
  ASSERT_TRUE(Open());
  AnswerList({{kFireball1, 0}, {kFireball2, 300}, {kFireball3, 900}, {kFireball12, 0}, {kPoison1, 0}});

  struct Case {
    int32_t id;
    const char* progress;  // nullptr: hidden
    bool damage;
    bool levelUp;
  };
  // The second number of each answer entry is the training done, the left half of the progress
  // text: 300 gives "300/8000". Progress and level-up are separate: kFireball3 hides its progress
  // despite 900 yet keeps the button, and kFireball12 has neither.
  for (const Case& c : {Case{kFireball1, "0/4000", true, true}, Case{kFireball2, "300/8000", true, true},
                        Case{kFireball3, nullptr, true, true}, Case{kFireball12, nullptr, true, false},
                        Case{kPoison1, "0/1000", false, true}}) {
    SkillSlot* row = Row(c.id);
    ASSERT_TRUE(row) << c.id;
    EXPECT_EQ(ChildShown(row, "info/progress"), c.progress != nullptr) << c.id;
    if (c.progress) {
      EXPECT_EQ(Child(row, "info/progress"), c.progress) << c.id;
    }
    EXPECT_EQ(Child(row, "info/damageInfo").find("技能伤害") != std::string::npos, c.damage) << c.id;
    EXPECT_EQ(ChildShown(row, "info/lvup"), c.levelUp) << c.id;
    EXPECT_EQ(row->transform()->Find("nameSlot")->GetComponent<engine::Image>()->spriteName(),
              std::string("common_p/skillIcon/") + extendOfConfig::GetConfigById<PlanTable::Magic>(c.id)->Icon);
  }
  // 火球术1 against attack 10-20: 5 + 10 × 108 / 100 = 15 to 9 + 20 × 101 / 100 = 29; 2500 ms.
  const PlanTable::Magic& fire = *extendOfConfig::GetConfigById<PlanTable::Magic>(kFireball1);
  // The division drops fractions: 15.8 shows as 15 and 29.2 as 29. The mana cost is read from the
  // table, while cooldown, distance and damage are fixed in the expected text.
  EXPECT_EQ(Child(Row(kFireball1), "info/damageInfo"),
            "<color=green>火球术1</color> 耗蓝 " + std::to_string(fire.CostMp) + " 点\t冷却2.5秒\t施法距离3\n技能伤害15-29");
  EXPECT_EQ(Child(Row(kFireball1), "info/desc"), fire.Info);

  struct Delay {
    int32_t ms;
    const char* text;
  };
  // Milliseconds become seconds without trailing zeros: 2500 gives "2.5" and not "2.50", 1000
  // loses its point as well, and 30 keeps the zero after the point.
  for (const Delay& d : {Delay{920, "0.92"}, Delay{2500, "2.5"}, Delay{1000, "1"}, Delay{0, "0"}, Delay{30, "0.03"}})
    EXPECT_EQ(SkillSlot::Seconds(d.ms), d.text) << d.ms;
}

TEST_F(SkillTest, ALevelUpShowsItsCostAndRewritesTheSkillInEveryLoadout) {
  // The skill stands in two loadouts at different positions, with kPoison1 beside it as the entry
  // that must stay as it was.
  auto one = Loadout(SkillOnPosIndex::One, {{2, kFireball2}, {4, kPoison1}});
  auto three = Loadout(SkillOnPosIndex::Three, {{0, kFireball2}});
  ASSERT_TRUE(Open());
  AnswerList({{kFireball2, 300}, {kPoison1, 0}});
  SkillSlot* row = Row(kFireball2);
  // The tap only opens the cost window; the request waits for the yes.
  ASSERT_TRUE(Tap(row->transform()->Find("info/lvup")->sceneObject()));
  ASSERT_FALSE(h.WindowsSeen().empty());
  EXPECT_EQ(h.WindowsSeen().back().kind, TipsNode::Kind::ItemList);
  EXPECT_EQ(h.WindowsSeen().back().text, "升级火球术2至火球术3需要下列道具");
  EXPECT_TRUE(h.RequestsOf(MsgId::LevelUpSkill).empty());

  ASSERT_TRUE(h.PressYes());
  auto req = h.Sent<LogicSer::ReqLevelUpSkill>(MsgId::LevelUpSkill);
  ASSERT_TRUE(req);
  EXPECT_EQ(req->SkillId, kFireball2);
  EXPECT_FALSE(req->Hero);
  EXPECT_TRUE(h.LastRequest().needWait);

  // A refusal changes nothing.
  h.Error(MsgId::LevelUpSkill, 1, "道具不足");
  h.Step(20);
  EXPECT_EQ(Held(*one), (std::map<int32_t, int32_t>{{2, kFireball2}, {4, kPoison1}}));
  // Compares pointers: the row and the role's list must share one record, which is the last one
  // because kFireball2 has the lower id of the two.
  EXPECT_EQ(Row(kFireball2)->info(), h.Role().SkillList.back());

  ASSERT_TRUE(Tap(row->transform()->Find("info/lvup")->sceneObject()));
  ASSERT_TRUE(h.PressYes());
  h.Reply(MsgId::LevelUpSkill, LogicSer::ResLevelUpSkill{});
  h.Step(20);
  // The reply changes the id in place: positions 2 and 0 keep their keys and now hold kFireball3,
  // including in loadout Three, which is not in use.
  EXPECT_EQ(Held(*one), (std::map<int32_t, int32_t>{{2, kFireball3}, {4, kPoison1}}));
  EXPECT_EQ(Held(*three), (std::map<int32_t, int32_t>{{0, kFireball3}}));
  EXPECT_EQ(h.Role().SkillList.back()->SkillId, kFireball3);
  EXPECT_EQ(LastToast(), "升级成功");
  // The row is now found under the new id. Its progress is hidden, as for any kFireball3 row, and
  // its text carries the new name.
  ASSERT_TRUE(Row(kFireball3));
  EXPECT_FALSE(ChildShown(Row(kFireball3), "info/progress"));
  EXPECT_TRUE(Child(Row(kFireball3), "info/damageInfo").find("火球术3") != std::string::npos);
  EXPECT_EQ(PositionIcon(2), "common_p/skillIcon/1 (2)");
}

TEST_F(SkillTest, DeletingNeedsLevelFourAndClearsTheSkillFromEveryLoadout) {
  auto one = Loadout(SkillOnPosIndex::One, {{2, kFireball4}, {3, kPoison1}});
  auto three = Loadout(SkillOnPosIndex::Three, {{0, kFireball4}});
  ASSERT_TRUE(Open());
  AnswerList({{kFireball4, 0}, {kFireball3, 0}, {kPoison1, 0}});

  // A skill below level four is turned away on the client, with a toast and no question.
  ASSERT_TRUE(Tap(Row(kFireball3)->transform()->Find("del")->sceneObject()));
  EXPECT_EQ(LastToast(), "技能等级太低，无法删除重置");
  EXPECT_TRUE(h.Questions().empty());

  // The pointer is kept because the row is read again after the reply: at that point the object
  // must still exist and merely be hidden.
  SkillSlot* row = Row(kFireball4);
  ASSERT_TRUE(Tap(row->transform()->Find("del")->sceneObject()));
  EXPECT_EQ(LastQuestion(), "火球术4即将被删除，但是会返还你之前消耗的一半");
  EXPECT_TRUE(h.RequestsOf(MsgId::DelSkill).empty());
  ASSERT_TRUE(h.PressYes());
  auto req = h.Sent<LogicSer::ReqDelSkill>(MsgId::DelSkill);
  ASSERT_TRUE(req);
  EXPECT_EQ(req->SkillId, kFireball4);
  EXPECT_TRUE(h.LastRequest().needWait);
  h.Reply(MsgId::DelSkill, LogicSer::ResDelSkill{});
  h.Step(20);
  EXPECT_FALSE(row->sceneObject()->shownInTree());
  // Deleting removes the entry from both loadouts, at position 2 in One and 0 in Three, and leaves
  // kPoison1 where it was.
  EXPECT_EQ(Held(*one), (std::map<int32_t, int32_t>{{3, kPoison1}}));
  EXPECT_TRUE(Held(*three).empty());
  std::vector<int32_t> left;
  for (const auto& s : h.Role().SkillList) left.push_back(s->SkillId);
  EXPECT_EQ(left, (std::vector<int32_t>{kPoison1, kFireball3}));
  // The page shows loadout One, so its position 2 is freed while position 3 stays filled.
  EXPECT_TRUE(PositionFree(2));
  EXPECT_FALSE(PositionFree(3));
}

}  // namespace
}  // namespace skilltest
