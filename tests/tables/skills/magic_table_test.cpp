/*
 * Checks the Magic table from broad to narrow: row order, value counts per column, the rows behind
 * each code, number ranges, then single rows and chains. Skills supplies the rows in table order
 * and Skill fetches one by id. Rows 2 to 361 are treated as 30 groups of 12 levels, in which level
 * k of group g is row 12g + k - 11, while row 1 and rows 362 to 406 stand alone. The general rules
 * for the levels come before the test that pins down values which need their own check.
 */
#include <gtest/gtest.h>

#include "tests/tables/skills/skill_table_fixture.h"

namespace PlanTable::testing {
namespace {

std::vector<const Magic*> Skills() { return RowsOf<Magic>("Magic"); }
// Throws on a missing id, because a gtest ASSERT cannot be used in a function that returns a
// value. The running test fails with the id in the message.
const Magic& Skill(int32_t id) {
  const Magic* m = RowOf<Magic>("Magic", id);
  if (m == nullptr) throw std::out_of_range("no skill row " + std::to_string(id));
  return *m;
}

TEST(MagicTable, HoldsRows1To406InOrderAndMissesOutsideThem) {
  auto rows = Skills();
  // One basic row, 30 groups of 12 and 45 single rows: 1 + 360 + 45 = 406.
  ASSERT_EQ(rows.size(), 406u);
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i]->Id, int32_t(i + 1));
  for (int32_t id : {0, -1, 407}) EXPECT_EQ(RowOf<Magic>("Magic", id), nullptr) << id;
}

TEST(MagicTable, ColumnValueCounts) {
  auto rows = Skills();
  using M = std::map<int32_t, int>;
  // Whole maps are compared, so an unexpected value fails as surely as a wrong count. The counts
  // of each map add up to the 406 rows.
  EXPECT_EQ(CountBy(rows, [](const Magic& m) { return m.CastRange; }),
            (M{{0, 38}, {1, 91}, {2, 39}, {3, 114}, {4, 123}, {8, 1}}));
  EXPECT_EQ(CountBy(rows, [](const Magic& m) { return m.DmgRange; }),
            (M{{0, 230}, {1, 111}, {2, 38}, {3, 10}, {4, 4}, {8, 13}}));
  EXPECT_EQ(CountBy(rows, [](const Magic& m) { return m.AtkNum; }),
            (M{{1, 191}, {2, 29}, {3, 4}, {4, 88}, {5, 15}, {6, 24}, {8, 14}, {9, 37}, {10, 1},
               {12, 1}, {20, 1}, {99, 1}}));
  EXPECT_EQ(CountBy(rows, [](const Magic& m) { return m.SkillType; }),
            (M{{1, 273}, {2, 13}, {3, 106}, {4, 14}}));
  EXPECT_EQ(CountBy(rows, [](const Magic& m) { return m.EffectType; }),
            (M{{1, 233}, {2, 46}, {4, 14}, {5, 99}, {7, 14}}));
  EXPECT_EQ(CountBy(rows, [](const Magic& m) { return m.DecRate; }), (M{{10, 406}}));
  // The key is a bool here, and [true] reads how many rows satisfy the condition, 0 if none does.
  // The 64 are row 1, the 30 last levels, and the 33 single rows outside 389 to 400.
  EXPECT_EQ(CountBy(rows, [](const Magic& m) { return m.LvMagic == -1; })[true], 64);
  EXPECT_EQ(CountBy(rows, [](const Magic& m) { return m.BuffInfo.empty(); })[true], 16);
  // No skill has more than one buff cell; with 16 empty ones that leaves 390 cells in the table.
  EXPECT_EQ(CountBy(rows, [](const Magic& m) { return m.BuffInfo.size() <= 1; })[true], 406);
  EXPECT_EQ(CountBy(rows, [](const Magic& m) { return m.Icon.empty(); })[true], 10);

  std::map<std::string, int> code5;
  for (const Magic* m : rows) {
    // The three expected counts add up to 99, the number of rows counted for EffectType 5 above.
    if (m->EffectType == 5) ++code5[m->EffectTypeVal];
  }
  EXPECT_EQ(code5, (std::map<std::string, int>{{"1", 50}, {"15", 25}, {"5", 24}}));
}

TEST(MagicTable, DistinctNamesAndEmptyCellsOfTextColumns) {
  // Holds a pointer to a data member, so that one loop can check four text columns. The column
  // name is there only for the failure message.
  struct Case {
    const char* column;
    std::string Magic::*field;
    size_t distinct;  // non-empty names
    int empty;
  };
  for (const Case& c : {Case{"Sound", &Magic::Sound, 28, 1},
                        Case{"Atfirst", &Magic::Atfirst, 27, 52},
                        Case{"CastRangeEffect", &Magic::CastRangeEffect, 20, 225},
                        Case{"HitEffect", &Magic::HitEffect, 18, 124}}) {
    std::set<std::string> names;
    int empty = 0;
    for (const Magic* m : Skills()) {
      const std::string& v = m->*c.field;
      // The comma expression makes both branches an int, as the conditional operator needs; the
      // value itself is discarded.
      v.empty() ? ++empty : (names.insert(v), 0);
    }
    EXPECT_EQ(names.size(), c.distinct) << c.column;
    EXPECT_EQ(empty, c.empty) << c.column;
  }
  EXPECT_EQ(IdsWhere(Skills(), [](const Magic& m) { return m.Sound.empty(); }),
            (std::set<int32_t>{364}));
  // The twelve levels of group 1 and row 384. With row 364 below they make up the 14 rows that
  // have a FlyEffect at all, so the column is fully described.
  EXPECT_EQ(IdsWhere(Skills(), [](const Magic& m) { return m.FlyEffect == "火球术"; }),
            SkillRows({1}, {384}));
  EXPECT_EQ(IdsWhere(Skills(), [](const Magic& m) { return m.FlyEffect == "弓箭手"; }),
            (std::set<int32_t>{364}));
  EXPECT_EQ(IdsWhere(Skills(), [](const Magic& m) { return !m.FlyEffect.empty(); }).size(), 14u);
  EXPECT_EQ(IdsWhere(Skills(), [](const Magic& m) { return m.Icon.empty(); }),
            (std::set<int32_t>{362, 363, 364, 365, 366, 367, 368, 369, 378, 382}));
}

TEST(MagicTable, RowsOfEachCode) {
  auto rows = Skills();
  // Gives the ids of the rows with one code. The four sets below hold 273, 13, 106 and 14 rows,
  // matching the counts in ColumnValueCounts.
  auto skillType = [&](int32_t code) {
    return IdsWhere(rows, [code](const Magic& m) { return m.SkillType == code; });
  };
  // SkillRows takes whole groups first and single row ids second: 20 groups of 12, 23 single rows
  // and a range of 10 make 273.
  EXPECT_EQ(skillType(1),
            Union(SkillRows({1, 2, 5, 6, 7, 8, 9, 10, 11, 14, 15, 16, 17, 18, 21, 22, 23, 24, 25, 27},
                            {363, 365, 366, 368, 370, 372, 373, 374, 375, 376, 377, 378, 379, 380,
                             383, 384, 386, 401, 402, 403, 404, 405, 406}),
                  Range(389, 398)));
  EXPECT_EQ(skillType(2), SkillRows({30}, {381}));
  EXPECT_EQ(skillType(3), SkillRows({3, 4, 13, 19, 20, 26, 28, 29},
                                    {1, 362, 364, 367, 369, 382, 385, 387, 399, 400}));
  // The same rows appear under EffectType 7 below, so the two codes go together in this table.
  EXPECT_EQ(skillType(4), SkillRows({12}, {371, 388}));

  auto effectType = [&](int32_t code) {
    return IdsWhere(rows, [code](const Magic& m) { return m.EffectType == code; });
  };
  EXPECT_EQ(effectType(1),
            Union(SkillRows({1, 3, 4, 5, 8, 13, 16, 17, 19, 20, 21, 23, 24, 25, 27, 28, 29},
                            {1, 372, 374, 375, 376, 378, 379, 380, 399, 401, 402, 403, 404, 405,
                             406}),
                  Union(Range(362, 369), Range(382, 387))));
  EXPECT_EQ(effectType(2), Union(SkillRows({10, 15, 22}, {}), Range(389, 398)));
  EXPECT_EQ(effectType(4), SkillRows({26}, {373, 400}));
  // Groups 2 and 9 are in this set but not among the TargetType rows below, so TargetType cannot
  // be derived from this code.
  EXPECT_EQ(effectType(5), SkillRows({2, 6, 7, 9, 11, 14, 18, 30}, {370, 377, 381}));
  EXPECT_EQ(effectType(7), SkillRows({12}, {371, 388}));

  EXPECT_EQ(IdsWhere(rows, [](const Magic& m) { return m.TargetType; }),
            SkillRows({6, 7, 11, 14, 18, 30}, {368, 370, 377, 381}));
  EXPECT_EQ(IdsWhere(rows, [](const Magic& m) { return m.BigSkill; }), Range(401, 406));
  EXPECT_EQ(IdsWhere(rows, [](const Magic& m) { return m.DmgRange == 8; }),
            SkillRows({23}, {365}));
  // LvTrain is filled at levels 1 to 3 of the 30 groups and in rows 389 to 398, 100 rows in all.
  EXPECT_EQ(IdsWhere(rows, [](const Magic& m) { return m.LvTrain != 0; }),
            Union(IdsWhere(rows, [](const Magic& m) { return m.Id >= 2 && m.Id <= 361 &&
                                                              m.MagLevel <= 3; }),
                  Range(389, 398)));
}

TEST(MagicTable, RangesOfNumbersIconsAndLevelUpItems) {
  auto rows = Skills();
  // Returns the lowest and highest value of a column among the rows that pass pred.
  auto minmax = [&](auto pred, int32_t Magic::*column) {
    // Starting from the opposite extremes lets the first accepted row replace both ends. If no row
    // passes, the pair stays inverted and the comparison fails.
    std::pair<int32_t, int32_t> out{INT32_MAX, INT32_MIN};
    for (const Magic* m : rows) {
      if (!pred(*m)) continue;
      out.first = std::min(out.first, m->*column);
      out.second = std::max(out.second, m->*column);
    }
    return out;
  };
  auto all = [](const Magic&) { return true; };
  auto player = [](const Magic& m) { return m.Id >= 2 && m.Id <= 361; };
  EXPECT_EQ(minmax(all, &Magic::CostMp), std::make_pair(0, 300));
  EXPECT_EQ(minmax(all, &Magic::Delay), std::make_pair(0, 300000));
  EXPECT_EQ(IdsWhere(rows, [](const Magic& m) { return m.Delay == 0; }), std::set<int32_t>{362});
  EXPECT_EQ(IdsWhere(rows, [](const Magic& m) { return m.Delay == 300000; }), std::set<int32_t>{388});
  EXPECT_EQ(minmax(player, &Magic::Delay), std::make_pair(780, 150000));
  // The id limit keeps out rows 389 to 398, which have an LvTrain too but do not belong to the
  // levelled groups.
  EXPECT_EQ(minmax([](const Magic& m) { return m.LvTrain != 0 && m.Id <= 361; }, &Magic::LvTrain),
            std::make_pair(100, 35000));

  std::set<std::string> icons, comboIcons;
  for (const Magic* m : rows) {
    // Sorts each icon into one of two sets by BigSkill, so an icon of the wrong series shows up as
    // surplus in its set. Rows without an icon are skipped.
    if (!m->Icon.empty()) (m->BigSkill ? comboIcons : icons).insert(m->Icon);
  }
  std::set<std::string> wantIcons, wantCombo;
  // Every number from 1 to 31 must be in use, as the sets are compared for equality: "1 (1)" to "1
  // (31)".
  for (int i = 1; i <= 31; ++i) wantIcons.insert("1 (" + std::to_string(i) + ")");
  for (int i = 1; i <= 6; ++i) wantCombo.insert("2 (" + std::to_string(i) + ")");
  EXPECT_EQ(icons, wantIcons);
  EXPECT_EQ(comboIcons, wantCombo);

  std::set<int32_t> noItems = Union(Union(Range(362, 387), Range(401, 406)), {1});
  // Adds the last level of each group, which has nothing to rise to: row 13 for group 1, row 361
  // for group 30.
  for (int32_t g = 1; g <= 30; ++g) noItems.insert(12 * g + 1);
  EXPECT_EQ(IdsWhere(rows, [](const Magic& m) { return m.LvItem.empty(); }), noItems);

  std::set<std::string> lifeSteal;
  for (const Magic* m : rows) {
    if (m->EffectType == 4) lifeSteal.insert(m->EffectTypeVal);
  }
  // The values are text, and the set sorts them as text; the order written here has no effect on
  // the comparison.
  EXPECT_EQ(lifeSteal, (std::set<std::string>{"5", "6", "9", "11", "13", "15", "17", "19", "21",
                                              "23", "25", "27", "50"}));
}

// Every column of the rows that show the shape of the table.
TEST(MagicTable, TellingRowsWhole) {
  // Columns with the same value in all the chosen rows are left out and checked as constants in
  // the loop: BigSkill, BuffSkillUp, DmgRange, AtkNum, DecRate and CastRangeEffect. A new row that
  // differs in one of these needs a new member here.
  struct Want {
    int32_t Id;
    const char *MagName, *Icon;
    int32_t SkillType;
    const char* Sound;
    int32_t CastRange;
    Cells DamgeSkillUp, BuffSkillHurt, SummonSkillUp;
    int32_t Group;
    const char* GroupName;
    bool TargetType;
    int32_t EffectType;
    const char* EffectTypeVal;
    int32_t CostMp, Power1, Power2, FixPower1, FixPower2, MagLevel, LvTrain, LvMagic;
    Cells LvItem;
    int32_t Delay;
    Cells BuffInfo;
    const char *Atfirst, *FlyEffect, *HitEffect, *Info;
  };
  // Row 1 stands outside the groups, and rows 2 and 13 are the two ends of group 1. Row 118 has a
  // count in its effect value, row 302 fills BuffSkillHurt, and row 361 is the last levelled row.
  // Cells are compared in order, so the entry for 3 at the end of row 361's list must stay last.
  const Want wants[] = {
      {1, "基础剑法", "1 (1)", 3, "普攻", 1, {}, {}, {}, 99, "", false, 1, "1", 0, 2, 5, 100, 100, 1,
       0, -1, {}, 920, {}, "", "", "攻杀", "每次普攻附带额外伤害"},
      {2, "火球术1", "1 (2)", 1, "火球", 3, {"5#5#7", "9#5#7"}, {}, {}, 1, "火球术", false, 1, "1",
       3, 5, 9, 108, 101, 1, 4000, 3, {"430#1"}, 2500, {"2#5#3000#2"}, "火球起手", "火球术",
       "火球受伤", "释放小火球，5%概率灼烧对手"},
      {13, "火球术12", "1 (2)", 1, "火球", 3, {"5#60#62", "9#60#62"}, {}, {}, 1, "火球术", false, 1,
       "1", 14, 35, 97, 196, 112, 12, 0, -1, {}, 2310, {"13#27#5200#2"}, "火球起手", "火球术",
       "火球受伤", "释放小火球，27%概率灼烧对手"},
      {118, "召唤骷髅9", "1 (11)", 1, "召唤骷髅", 1, {}, {},
       {"15#3#108", "15#4#127", "22#3#108", "22#4#127"}, 10, "召唤骷髅", false, 2, "黄金骷髅#2",
       160, 0, 0, 0, 0, 9, 0, 119, {"430#70", "14#10"}, 60000, {"118#100#13000#1"}, "", "",
       "召唤术", "召唤2只黄金骷髅帮您战斗"},
      {302, "嗜血术1", "1 (19)", 3, "嗜血术", 3, {}, {"27#32"}, {"22#3#24", "22#4#32"}, 26,
       "嗜血术", false, 4, "5", 45, 55, 72, 110, 110, 1, 5000, 303, {"430#10"}, 6000,
       {"302#100#1000#1"}, "嗜血术起手", "", "嗜血术", "强力一击并以攻击力为基础吸血5%"},
      {361, "战魂之心12", "1 (30)", 2, "护身真气", 0,
       {"4#365#648", "13#365#648", "19#365#648", "20#365#648", "23#365#648", "28#365#648",
        "29#365#648", "3#365#648"},
       {}, {}, 30, "战魂之心", true, 5, "15", 85, 0, 0, 0, 0, 12, 0, -1, {}, 12500,
       {"361#100#7750#1"}, "战魂之心", "", "战魂", "短时间增加百分之18的闪避和伤害吸收"},
  };
  for (const Want& w : wants) {
    SCOPED_TRACE(w.Id);
    const Magic& m = Skill(w.Id);
    EXPECT_EQ(m.MagName, w.MagName);
    EXPECT_EQ(m.Icon, w.Icon);
    EXPECT_FALSE(m.BigSkill);
    EXPECT_EQ(m.SkillType, w.SkillType);
    EXPECT_EQ(m.Sound, w.Sound);
    EXPECT_EQ(m.CastRange, w.CastRange);
    EXPECT_EQ(m.DamgeSkillUp, w.DamgeSkillUp);
    EXPECT_EQ(m.BuffSkillHurt, w.BuffSkillHurt);
    EXPECT_TRUE(m.BuffSkillUp.empty());
    EXPECT_EQ(m.SummonSkillUp, w.SummonSkillUp);
    EXPECT_EQ(m.Group, w.Group);
    EXPECT_EQ(m.GroupName, w.GroupName);
    EXPECT_EQ(m.DmgRange, 0);
    EXPECT_EQ(m.TargetType, w.TargetType);
    EXPECT_EQ(m.AtkNum, 1);
    EXPECT_EQ(m.EffectType, w.EffectType);
    EXPECT_EQ(m.EffectTypeVal, w.EffectTypeVal);
    EXPECT_EQ(m.CostMp, w.CostMp);
    EXPECT_EQ(m.Power1, w.Power1);
    EXPECT_EQ(m.Power2, w.Power2);
    EXPECT_EQ(m.FixPower1, w.FixPower1);
    EXPECT_EQ(m.FixPower2, w.FixPower2);
    EXPECT_EQ(m.DecRate, 10);
    EXPECT_EQ(m.MagLevel, w.MagLevel);
    EXPECT_EQ(m.LvTrain, w.LvTrain);
    EXPECT_EQ(m.LvMagic, w.LvMagic);
    EXPECT_EQ(m.LvItem, w.LvItem);
    EXPECT_EQ(m.Delay, w.Delay);
    EXPECT_EQ(m.BuffInfo, w.BuffInfo);
    EXPECT_EQ(m.Atfirst, w.Atfirst);
    EXPECT_EQ(m.CastRangeEffect, "");
    EXPECT_EQ(m.FlyEffect, w.FlyEffect);
    EXPECT_EQ(m.HitEffect, w.HitEffect);
    EXPECT_EQ(m.Info, w.Info);
  }
}

TEST(MagicTable, PlayerSkillLevelsFollowTheirChain) {
  for (int32_t g = 1; g <= 30; ++g) {
    // Level 1 of the group, row 2 for group 1 and row 350 for group 30. It supplies the group name
    // that the other levels must share.
    const Magic& first = Skill(12 * g - 10);
    for (int32_t k = 1; k <= 12; ++k) {
      const Magic& m = Skill(12 * g + k - 11);
      SCOPED_TRACE(m.MagName);
      EXPECT_EQ(m.Group, g);
      EXPECT_EQ(m.MagLevel, k);
      EXPECT_EQ(m.GroupName, first.GroupName);
      // The name is the group name followed directly by the level, so level 12 of group 1 ends in
      // "12".
      EXPECT_EQ(m.MagName, first.GroupName + std::to_string(k));
      // Each level points to the next row, and level 12 ends the chain with -1. A plain id + 1
      // would lead from row 13 into group 2.
      EXPECT_EQ(m.LvMagic, k < 12 ? m.Id + 1 : -1);
      // One item at levels 1 to 3, two at levels 4 to 11, none at level 12.
      EXPECT_EQ(m.LvItem.size(), k <= 3 ? 1u : k <= 11 ? 2u : 0u);
      if (!m.LvItem.empty()) {
        // rfind with position 0 can match only at the start, which makes this a prefix test.
        EXPECT_EQ(m.LvItem[0].rfind("430#", 0), 0u);
      }
      EXPECT_EQ(m.LvTrain != 0, k <= 3);
      // Must hold before the next line reads element 0.
      ASSERT_EQ(m.BuffInfo.size(), 1u);
      // Cuts the text before the first '#': "13#27#5200#2" gives "13", the id of the skill itself.
      EXPECT_EQ(m.BuffInfo[0].substr(0, m.BuffInfo[0].find('#')), std::to_string(m.Id));
    }
  }
}

TEST(MagicTable, PlayerSkillExceptions) {
  // Levels 1 to 3 of group 4. The delay goes up and back down, so it cannot be checked as a steady
  // progression.
  EXPECT_EQ(Skill(38).Delay, 960);
  EXPECT_EQ(Skill(39).Delay, 980);
  EXPECT_EQ(Skill(40).Delay, 960);
  EXPECT_EQ(Skill(218).FixPower2, 183);
  // Levels 2 and 3 of group 19 share one value.
  EXPECT_EQ(Skill(219).FixPower2, 215);
  EXPECT_EQ(Skill(220).FixPower2, 215);
  EXPECT_EQ(Skill(278).FixPower1, 212);
  EXPECT_EQ(Skill(279).FixPower1, 227);
  // Level 3 of group 24 falls from 227 to 120 instead of rising.
  EXPECT_EQ(Skill(280).FixPower1, 120);
  EXPECT_EQ(Skill(288).Power2, 554);
  EXPECT_EQ(Skill(289).Power2, 625);
  EXPECT_EQ(Skill(266).Delay, 8000);
  EXPECT_EQ(Skill(267).Delay, 5500);
  // Group 20 changes its range partway: 0 at levels 1 to 3, 1 from level 4 on.
  for (int32_t id = 230; id <= 241; ++id) EXPECT_EQ(Skill(id).DmgRange, id <= 232 ? 0 : 1) << id;

  // Buff durations of group 11 (魔法盾) and 18 (护身真气), and the cost of group 30 (战魂之心).
  auto duration = [](const Magic& m) {
    const std::string& b = m.BuffInfo.at(0);
    // Finds the second '#', after which the third field begins.
    size_t third = b.find('#', b.find('#') + 1);
    // Takes the text between the second and the last '#'. In "2#5#3000#2" these are at 3 and 8, so
    // four characters from position 4 give 3000.
    return std::stoi(b.substr(third + 1, b.rfind('#') - third - 1));
  };
  // Levels 1 and 2 of group 11 last equally long; the jump to 31500 comes at level 3.
  EXPECT_EQ(duration(Skill(122)), 11500);
  EXPECT_EQ(duration(Skill(123)), 11500);
  EXPECT_EQ(duration(Skill(124)), 31500);
  EXPECT_EQ(duration(Skill(133)), 211500);
  EXPECT_EQ(Skill(133).Info.rfind("5秒内", 0), 0u);
  EXPECT_EQ(duration(Skill(216)), 30000);
  EXPECT_EQ(duration(Skill(217)), 33300);
  EXPECT_EQ(Skill(350).CostMp, 20);
  EXPECT_EQ(Skill(351).CostMp, 25);
  EXPECT_EQ(Skill(352).CostMp, 31);

  // Level-up items: tier A and B examples, and group 28's own book counts.
  EXPECT_EQ(Skill(5).LvItem, (Cells{"430#10", "5#1"}));
  EXPECT_EQ(Skill(124).LvItem, (Cells{"430#10"}));
  std::vector<std::string> books28, books27;
  for (int32_t k = 4; k <= 11; ++k) {
    // Collects the second item at levels 4 to 11, rows 329 to 336 for group 28. The call to at
    // throws if a row lacks that item.
    books28.push_back(Skill(326 + k - 1).LvItem.at(1));
    books27.push_back(Skill(314 + k - 1).LvItem.at(1));
  }
  // Group 28 asks for one book four times and then two, whereas group 27 below goes up to three.
  EXPECT_EQ(books28, (Cells{"54#1", "54#1", "54#1", "54#1", "54#2", "54#2", "54#2", "54#2"}));
  EXPECT_EQ(books27, (Cells{"53#1", "53#1", "53#1", "53#2", "53#2", "53#2", "53#3", "53#3"}));
  EXPECT_EQ(Skill(349).LvItem, Cells{});
  // Level 11 of group 29 is the last step with a cost; row 349 above is level 12 and has none.
  EXPECT_EQ(Skill(348).LvItem, (Cells{"430#800", "537#3"}));

  // Only group 10 carries a count in its effect value, from level 9 on.
  for (const Magic* m : Skills()) {
    if (m->EffectTypeVal.find("#") == std::string::npos) continue;
    // Row 389 is allowed as well, for its value "祖玛护卫1#8". The check runs one way: a count may
    // appear only here, but it is not required here.
    EXPECT_TRUE((m->Group == 10 && m->MagLevel >= 9) || m->Id == 389) << m->Id;
  }
  // Level 8 of group 10, just before counts begin: the value is a bare name.
  EXPECT_EQ(Skill(117).EffectTypeVal, "水银骷髅");
  EXPECT_EQ(Skill(117).Info, "召唤一只水银骷髅帮您战斗");
  EXPECT_EQ(Skill(181).EffectTypeVal, "黑化圣兽");
  EXPECT_EQ(Skill(254).Info, "召唤一只初级白虎帮您战斗，伤害不俗");
  EXPECT_EQ(Skill(303).EffectTypeVal, "6");
  EXPECT_EQ(Skill(313).EffectTypeVal, "27");
}

TEST(MagicTable, InfoTextsWriteSecondsWithoutTrailingZeros) {
  EXPECT_EQ(Skill(14).Info, "敌方持续中毒4秒");
  // The amounts match the buffs with the same id, whose recovery is 23 + 2k: 25 at level 1 and 27
  // at level 2.
  EXPECT_EQ(Skill(158).Info, "4.5秒内持续恢复25的血量");
  EXPECT_EQ(Skill(159).Info, "4.55秒内持续恢复27的血量");
  // The 27 is the DmgValue of buff 98, 22 + 5 at level 1 of group 9.
  EXPECT_EQ(Skill(98).Info, "对固定四方格子释放火墙，造成27持续伤害4秒");
  EXPECT_EQ(Skill(314).Info, "使最多5个敌方单位受到中毒效果持续8秒");
  EXPECT_EQ(Skill(62).Info, "短时间内为您增加20点防御");
  // Levels 5 and 6 of group 7, where attribute 15 of the buff is 8 + 2k, so 18 and 20.
  EXPECT_EQ(Skill(78).Info, "短时间内为您吸收18%的伤害");
  EXPECT_EQ(Skill(79).Info, "短时间内为您吸收20%的伤害");
  EXPECT_EQ(Skill(135).Info, "血量低于20%突出重围,并短时间增加自身11%闪避");
  EXPECT_EQ(Skill(62).SummonSkillUp, (Cells{"10#5#5", "10#6#7", "15#5#5", "15#6#7"}));
}

TEST(MagicTable, SingleRowSkills) {
  for (int32_t id = 362; id <= 406; ++id) {
    const Magic& m = Skill(id);
    SCOPED_TRACE(id);
    // Each single row forms a group of its own, from 32 for row 362 to 76 for row 406.
    EXPECT_EQ(m.Group, id - 330);
    EXPECT_EQ(m.MagLevel, 0);
    EXPECT_EQ(m.GroupName, "");
    EXPECT_TRUE(m.DamgeSkillUp.empty() && m.BuffSkillHurt.empty() && m.BuffSkillUp.empty() &&
                m.SummonSkillUp.empty());
  }
  // Level chains that cross groups: 389 to 398, then 399, 400 and the first combo skill.
  for (int32_t id = 389; id <= 400; ++id) EXPECT_EQ(Skill(id).LvMagic, id + 1) << id;
  EXPECT_EQ(Skill(388).LvMagic, -1);
  EXPECT_EQ(Skill(388).LvItem, (Cells{"430#150", "16#20"}));
  EXPECT_EQ(Skill(399).LvItem, (Cells{"430#150", "537#2"}));
  EXPECT_EQ(Skill(400).LvItem, (Cells{"430#80", "52#1"}));
  EXPECT_EQ(Skill(362).Delay, 0);
  for (int32_t id = 390; id <= 398; ++id) {
    // Rows 390 to 398 share these values; row 389 differs and is checked after the loop.
    EXPECT_EQ(Skill(id).EffectTypeVal, "1");
    EXPECT_EQ(Skill(id).Info, "召唤一只帮您战斗");
    EXPECT_EQ(Skill(id).LvTrain, 400);
  }
  EXPECT_EQ(Skill(389).EffectTypeVal, "祖玛护卫1#8");

  // The combo skills: two ladders in which each power column grows by 6/5, fraction dropped.
  for (int32_t id = 401; id <= 406; ++id) {
    const Magic& m = Skill(id);
    EXPECT_TRUE(m.BigSkill);
    EXPECT_EQ(m.CostMp, 100);
    EXPECT_EQ(m.Delay, 10000);
    EXPECT_EQ(m.Icon.rfind("2 (", 0), 0u);
    // Odd ids form one ladder and even ids the other, with ranges 4 and 3.
    EXPECT_EQ(m.DmgRange, id % 2 ? 4 : 3);
    // Rows 401 and 402 start the ladders and have no step before them.
    if (id >= 403) {
      const Magic& prev = Skill(id - 2);
      // Multiplying first matters: 6 / 5 alone would be 1 in integer arithmetic. A value of 7
      // would become 42 / 5 = 8.
      EXPECT_EQ(m.Power1, prev.Power1 * 6 / 5) << id;
      EXPECT_EQ(m.Power2, prev.Power2 * 6 / 5) << id;
      EXPECT_EQ(m.FixPower1, prev.FixPower1 * 6 / 5) << id;
      EXPECT_EQ(m.FixPower2, prev.FixPower2 * 6 / 5) << id;
    }
    if (id % 2 == 0) {
      // Links the ladders: the even row takes its FixPower1 from the Power1 of the odd row before
      // it, 402 from 401.
      EXPECT_EQ(m.FixPower1, Skill(id - 1).Power1) << id;
    }
  }
  // Names buff 415, the single row that repeats the numbers of level 12 of group 27, here for 8000
  // in the duration field.
  EXPECT_EQ(Skill(404).BuffInfo, (Cells{"415#100#8000#2"}));
  EXPECT_EQ(Skill(404).HitEffect, "组合技受击毒");
}

}  // namespace
}  // namespace PlanTable::testing
