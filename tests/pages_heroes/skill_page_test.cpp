// The skill page: the skill list asked for and sorted, the three loadouts and their switch,
// placing a selected skill and clearing a position with the requests they send, and the hover
// notes of the skill rows.
#include <string>
#include <vector>

#include "config/extend_cells.h"
#include "engine/ui/toggle.h"
#include "shell/items/item_show_cell.h"
#include "tables/skills/buff.h"
#include "tables/skills/magic.h"
#include "tests/pages_heroes/skill_fixture.h"

namespace skilltest {
namespace {

// Follows one page through its first showing, a list answer and a second showing. The harness
// records requests, page texts and logs, so each step is checked by what has piled up so far.
TEST_F(SkillTest, TheListIsAskedForAtEachShowingAndListsTheSkillsByIdDescending) {
  ASSERT_TRUE(Open());
  // Once when the page is made, once when it is shown; no loading mask.
  const auto asked = h.RequestsOf(MsgId::OpenSkillPanel);
  // Has to be an assert: asked.back() below would be undefined on an empty list.
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_FALSE(asked.back().needWait);
  EXPECT_TRUE(h.RequestsOf(MsgId::SwitchSkillPosIndex).empty());
  ASSERT_FALSE(h.PageTexts().empty());
  EXPECT_EQ(h.PageTexts().back(), "1 2 3 tab 1");

  // A learnt skill the table lacks is logged and its row left out.
  AnswerList({{kPoison1, 0}, {kFireball1, 0}, {999999, 0}, {26, 0}});
  // The answer arrives as kPoison1, kFireball1, 999999, 26, yet the role's own list reads back in
  // descending order, so the sort rewrites the model and not just the rows. The unknown id 999999
  // stays in the model and is dropped only when rows are made.
  std::vector<int32_t> model;
  for (const auto& s : h.Role().SkillList) model.push_back(s->SkillId);
  EXPECT_EQ(model, (std::vector<int32_t>{999999, 26, kPoison1, kFireball1}));
  EXPECT_EQ(RowIds(), (std::vector<int32_t>{26, kPoison1, kFireball1}));
  EXPECT_TRUE(h.Logged(engine::LogLevel::Error, "999999"));

  // Hiding and showing the same page adds exactly one request, 2 to 3, so the extra one of the
  // first opening belongs to the making of the page.
  page->SetShown(false);
  page->SetShown(true);
  h.Step(20);
  EXPECT_EQ(h.RequestsOf(MsgId::OpenSkillPanel).size(), 3u);
  EXPECT_EQ(UIManager::GetUI<SkillPage>(UIManager::UIType::SkillPage), page->GetComponent<SkillPage>());
}

TEST_F(SkillTest, SwitchingLoadoutsAsksTheServerAndOnlyItsReplyChangesTheLoadoutInUse) {
  h.Role().PosIndexNumber = SkillOnPosIndex::Two;
  // The two loadouts differ in position as well as in skill, so a switch has to fill one position
  // and empty another. Entries count from 0: LoadoutEntry(1) is the button labelled "2".
  Loadout(SkillOnPosIndex::One, {{1, kFireball1}});
  Loadout(SkillOnPosIndex::Two, {{4, kPoison1}});
  ASSERT_TRUE(Open());
  EXPECT_EQ(TextOf(LoadoutEntry(1)->transform()->Find("Text")), "2");
  EXPECT_TRUE(PositionFree(1));
  EXPECT_EQ(PositionIcon(4), "common_p/skillIcon/1 (3)");

  // "2" is in use: its toggle sends nothing.
  Tap(LoadoutEntry(1));
  EXPECT_TRUE(h.RequestsOf(MsgId::SwitchSkillPosIndex).empty());

  // A refused switch to "3" leaves loadout "2" in use.
  ASSERT_TRUE(Tap(LoadoutEntry(2)));
  auto req = h.Sent<LogicSer::ReqSwitchSkillPosIndex>(MsgId::SwitchSkillPosIndex);
  ASSERT_TRUE(req);
  EXPECT_EQ(req->TpIndex, SkillOnPosIndex::Three);
  EXPECT_TRUE(h.LastRequest().needWait);
  h.Error(MsgId::SwitchSkillPosIndex, 1, "切换失败");
  h.Step(20);
  EXPECT_EQ(h.Role().PosIndexNumber, SkillOnPosIndex::Two);

  // Comes after the refused request for Three, so the request read back must be the newer one, for
  // One. The role's loadout number may change only once the reply has been handled, hence the step
  // before it is checked.
  ASSERT_TRUE(Tap(LoadoutEntry(0)));
  EXPECT_EQ(h.Sent<LogicSer::ReqSwitchSkillPosIndex>(MsgId::SwitchSkillPosIndex)->TpIndex, SkillOnPosIndex::One);
  h.Reply(MsgId::SwitchSkillPosIndex, LogicSer::ResSwitchSkillPosIndex{});
  h.Step(20);
  EXPECT_EQ(h.Role().PosIndexNumber, SkillOnPosIndex::One);
  EXPECT_EQ(PositionIcon(1), "common_p/skillIcon/1 (2)");
  EXPECT_FALSE(PositionFree(1));
  // Position 4 was filled by loadout Two and is absent from One, so it must fall back to the empty
  // icon; redrawing only the positions the new loadout holds would leave the old icon standing.
  EXPECT_EQ(PositionIcon(4), "common_p/skillIcon/empty");
  EXPECT_TRUE(PositionFree(4));
}

TEST_F(SkillTest, PlacingMovesTheSelectedSkillWithinTheLoadoutInUseOnly) {
  // Both loadouts start with the same skill at the same position. A change that leaked out of the
  // loadout in use would therefore show up in Three.
  auto one = Loadout(SkillOnPosIndex::One, {{0, kFireball4}});
  auto three = Loadout(SkillOnPosIndex::Three, {{0, kFireball4}});
  ASSERT_TRUE(Open());
  AnswerList({{kFireball4, 0}, {kPoison1, 0}});
  EXPECT_TRUE(Shown(Row(kFireball4)->transform()->Find("nameSlot/skillOn")->sceneObject()));
  EXPECT_FALSE(Shown(Row(kPoison1)->transform()->Find("nameSlot/skillOn")->sceneObject()));
  ASSERT_TRUE(Select(kFireball4));
  ASSERT_TRUE(page->GetComponent<SkillPage>()->selected());
  EXPECT_EQ(page->GetComponent<SkillPage>()->selected()->SkillId, kFireball4);

  // The position already holding the selected skill sends nothing.
  Tap(Position(0));
  EXPECT_TRUE(h.RequestsOf(MsgId::SetSkillOnPos).empty());

  // A refused placing changes nothing; an answered one moves the skill.
  ASSERT_TRUE(Tap(Position(3)));
  h.Error(MsgId::SetSkillOnPos, 1, "技能不可上阵");
  h.Step(20);
  EXPECT_EQ(Held(*one), (std::map<int32_t, int32_t>{{0, kFireball4}}));
  ASSERT_TRUE(Tap(Position(3)));
  auto req = h.Sent<LogicSer::ReqSetSkillOnPos>(MsgId::SetSkillOnPos);
  ASSERT_TRUE(req);
  EXPECT_EQ(req->Index, 3);
  EXPECT_EQ(req->SkillId, kFireball4);
  EXPECT_EQ(req->Tp, SkillOnPosIndex::One);
  EXPECT_TRUE(h.LastRequest().needWait);
  h.Reply(MsgId::SetSkillOnPos, LogicSer::ResSetSkillOnPos{});
  h.Step(20);
  // The map goes from {0: kFireball4} to {3: kFireball4}: the old key has to disappear, or the
  // skill would stand at two positions of one loadout.
  EXPECT_EQ(Held(*one), (std::map<int32_t, int32_t>{{3, kFireball4}}));
  EXPECT_EQ(Held(*three), (std::map<int32_t, int32_t>{{0, kFireball4}}));
  EXPECT_TRUE(PositionFree(0));
  EXPECT_EQ(PositionIcon(3), "common_p/skillIcon/1 (2)");

  // After a new list the old record stays selected (its id is still placed), and no row shows it.
  AnswerList({{kFireball4, 0}, {kPoison1, 0}});
  // The answer brings fresh rows with their toggles off, while the page still holds its earlier
  // selection. The tap on position 1 proves it by sending kFireball4 although no row looks
  // selected.
  for (SkillSlot* row : Rows()) EXPECT_FALSE(row->sceneObject()->GetComponent<engine::Toggle>()->turnedOn());
  ASSERT_TRUE(Tap(Position(1)));
  EXPECT_EQ(h.Sent<LogicSer::ReqSetSkillOnPos>(MsgId::SetSkillOnPos)->SkillId, kFireball4);
}

TEST_F(SkillTest, ClearingAPositionAsksFirstAndTouchesTheLoadoutInUseOnly) {
  h.Role().PosIndexNumber = SkillOnPosIndex::Three;
  auto one = Loadout(SkillOnPosIndex::One, {{2, kPoison1}});
  // One and Three hold the same skill at position 2, which lets the checks after the reply tell a
  // clear of the loadout in use from a clear of both.
  auto three = Loadout(SkillOnPosIndex::Three, {{2, kPoison1}});
  ASSERT_TRUE(Open());
  AnswerList({{kPoison1, 0}});

  // A free position with nothing selected does nothing.
  Tap(Position(1));
  EXPECT_TRUE(h.Questions().empty());
  EXPECT_TRUE(h.RequestsOf(MsgId::SetSkillOnPos).empty());

  // With no skill selected, tapping a held position means removal. The question comes first, and
  // the request leaves only after the yes.
  ASSERT_TRUE(Tap(Position(2)));
  EXPECT_EQ(LastQuestion(), "是否确定下阵技能?");
  EXPECT_TRUE(h.RequestsOf(MsgId::SetSkillOnPos).empty());
  ASSERT_TRUE(h.PressYes());
  auto req = h.Sent<LogicSer::ReqSetSkillOnPos>(MsgId::SetSkillOnPos);
  ASSERT_TRUE(req);
  // Clearing uses the same message as placing: skill id 0 with the position's index stands for
  // "take off whatever is there".
  EXPECT_EQ(req->SkillId, 0);
  EXPECT_EQ(req->Index, 2);
  EXPECT_EQ(req->Tp, SkillOnPosIndex::Three);
  EXPECT_TRUE(h.LastRequest().needWait);
  h.Reply(MsgId::SetSkillOnPos, LogicSer::ResSetSkillOnPos{});
  h.Step(20);
  EXPECT_TRUE(Held(*three).empty());
  EXPECT_EQ(Held(*one), (std::map<int32_t, int32_t>{{2, kPoison1}}));
  EXPECT_TRUE(PositionFree(2));
  // One still holds kPoison1 here, so the row's mark must follow the loadout in use and not
  // whether the skill is placed anywhere.
  EXPECT_FALSE(Shown(Row(kPoison1)->transform()->Find("nameSlot/skillOn")->sceneObject()));
}

TEST_F(SkillTest, ARoleWithoutARecordForTheLoadoutInUseGetsAnEmptyOne) {
  h.Role().PosIndexNumber = SkillOnPosIndex::Two;
  Loadout(SkillOnPosIndex::One, {{0, kFireball1}});
  // Called without opening the page: the static lookup works on the role alone. It finds no record
  // for Two, appends an empty one after the record for One and returns its map.
  PosMap* pos = SkillPage::GetCurPos();
  ASSERT_TRUE(pos);
  EXPECT_TRUE(pos->empty());
  ASSERT_EQ(h.Role().OnPosSkill.size(), 2u);
  EXPECT_EQ(h.Role().OnPosSkill.back()->PosIndexNumber, SkillOnPosIndex::Two);
  // Repeated calls, from the page or from a row, must return the same map and add no further
  // record; otherwise page and rows would edit different copies of one loadout.
  EXPECT_EQ(SkillPage::GetCurPos(), pos);
  EXPECT_EQ(SkillSlot::GetCurPos(), pos);
  EXPECT_EQ(h.Role().OnPosSkill.size(), 2u);
}

TEST_F(SkillTest, TheHoverNoteNamesEachRaisedGroupOnceAndSkipsUnknownGroups) {
  const auto& skills = PlanTable::ConfigManager::skillGroupDic();
  const auto& buffs = PlanTable::ConfigManager::buffGroupDic();
  ASSERT_TRUE(skills.count(1) && skills.count(2));
  ASSERT_FALSE(buffs.empty());
  const std::string fire = skills.at(1).front()->GroupName;
  const std::string poison = skills.at(2).front()->GroupName;
  // Takes whichever buff group comes first in the table, so the test depends on there being one
  // but not on its id.
  const int32_t buffGroup = buffs.begin()->first;
  const std::string buff = buffs.begin()->second.front()->Name;
  const std::string b = std::to_string(buffGroup);

  PlanTable::Magic row;
  // Entries are split at '#', the group id first. "1#5#9" gives damage 5-9, group 999 is skipped,
  // and the x in "2#x#3" reads as 0, giving 0-3. The two summon entries for group 2 join into one
  // line although an unknown group stands between them.
  row.DamgeSkillUp = {"1#5#9", "999#1#1", "2#x#3"};
  row.SummonSkillUp = {"2#5#10", "999#5#1", "2#6#20"};
  row.BuffSkillUp = {b + "#1#7"};
  row.BuffSkillHurt = {b + "#30", "999#4"};
  // The expected attribute texts are built with the same formatter the note uses. This test thus
  // fixes the grouping, the order of the lines and the closing newlines, not the wording of the
  // attributes.
  LogicSer::Attribute summon;
  Extend::Add(summon, 5, 10);
  Extend::Add(summon, 6, 20);
  LogicSer::Attribute raise;
  Extend::Add(raise, 1, 7);
  EXPECT_EQ(SkillPage::BonusNote(row), "提升" + fire + " 伤害5-9\n" + "提升" + poison + " 伤害0-3\n" + "提升" + poison +
                                           " 召唤物属性提升:" + extendItemShowCell::GetAttributeText(summon, "\t") +
                                           "\n" + "提升" + buff + "附加属性:" +
                                           extendItemShowCell::GetAttributeText(raise, "\t") + "\n" + "提升" + buff +
                                           "伤害:30\n");
  EXPECT_EQ(SkillPage::BonusNote(PlanTable::Magic{}), "");

  // Through the page: a row with a note shows it on hover; a row without one shows nothing.
  ASSERT_TRUE(Open());
  AnswerList({{kFireball1, 0}, {384, 0}});
  const std::string note = SkillPage::BonusNote(*extendOfConfig::GetConfigById<PlanTable::Magic>(kFireball1));
  // Guards on the table data: the hover checks mean something only while kFireball1 has a note and
  // 384 has none.
  ASSERT_FALSE(note.empty());
  ASSERT_EQ(SkillPage::BonusNote(*extendOfConfig::GetConfigById<PlanTable::Magic>(384)), "");
  engine::SceneObject* icon = Row(kFireball1)->transform()->Find("nameSlot")->sceneObject();
  ASSERT_TRUE(engine::EventRouter::HoverIn(icon));
  EXPECT_TRUE(Shown(At("skillTips")));
  EXPECT_EQ(TextOf(At("skillTips")->transform()->Find("Text")), note);
  ASSERT_TRUE(engine::EventRouter::HoverOut(icon));
  EXPECT_FALSE(Shown(At("skillTips")));
  // The panel was hidden by the hover-out just before, so finding it still hidden means this hover
  // did not open it, not even with an empty text.
  engine::EventRouter::HoverIn(Row(384)->transform()->Find("nameSlot")->sceneObject());
  EXPECT_FALSE(Shown(At("skillTips")));
}

}  // namespace
}  // namespace skilltest
