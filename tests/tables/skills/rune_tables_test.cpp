/*
 * Checks the built weapon rune and rune tables and the indexes that group skills and buffs,
 * against literal rows and against the rules by which the rows are laid out. The weapon runes are
 * tested in steps: first that the Ids run without gaps, then some full rows, then that groups 2
 * and 3 repeat group 1, and last the series of group 1 itself. The later steps compute Ids by
 * arithmetic and so rest on the first. The final tests turn to the indexes and to building tables
 * into a map.
 */
#include <gtest/gtest.h>

#include "tests/tables/skills/skill_table_fixture.h"

namespace PlanTable::testing {
namespace {

const WeaponRune& Rune(int32_t id) {
  const WeaponRune* r = RowOf<WeaponRune>("WeaponRune", id);
  // Throwing lets the helper return a reference, so the tests can read fields without a null
  // check. A wrong Id ends the test with its number in the message.
  if (r == nullptr) throw std::out_of_range("no weapon rune " + std::to_string(id));
  return *r;
}

TEST(WeaponRuneTable, HoldsRows1To459InOrderAndMissesOutsideThem) {
  auto rows = RowsOf<WeaponRune>("WeaponRune");
  ASSERT_EQ(rows.size(), 459u);
  // Position and Id agree for all rows, which rules out gaps, duplicates and a wrong order at
  // once.
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i]->Id, int32_t(i + 1));
  for (int32_t id : {0, -1, 460}) EXPECT_EQ(RowOf<WeaponRune>("WeaponRune", id), nullptr) << id;
}

TEST(WeaponRuneTable, TellingRows) {
  struct Want {
    int32_t Id;
    const char* Name;
    int32_t Group, SkillId, BuffId, DmgMin, DmgMax, MonNumb, Cd, Weight;
  };
  // The rows sit mostly at borders: 9 and 10 between two kinds, 153 and 154 between two groups,
  // 459 at the end. They are written out in full, so they also catch a mistake in the Id
  // arithmetic of the tests below.
  for (const Want& w : {
           Want{1, "一级闪雷", 1, 17, 0, 5, 5, 0, 0, 500000},
           Want{9, "九级闪雷", 1, 17, 0, 35, 50, 0, 1800, 10},
           Want{10, "一级万钧", 1, 29, 0, 5, 5, 0, 0, 500000},
           Want{55, "一级天灾", 1, 21, 21, 5, 20, 0, 0, 500000},
           Want{135, "九级枯骨", 1, 10, 0, 35, 50, 1, 2200, 10},
           Want{153, "九级虎啸", 1, 22, 0, 60, 100, 1, 2200, 10},
           Want{154, "一级闪雷", 2, 17, 0, 5, 5, 0, 0, 0},
           Want{155, "二级闪雷", 2, 17, 0, 5, 10, 0, 0, 0},
           Want{156, "三级闪雷", 2, 17, 0, 10, 15, 0, 0, 50000},
           Want{346, "四级炎爆", 3, 25, 0, 20, 35, 0, 0, 50000},
           Want{459, "九级虎啸", 3, 22, 0, 60, 100, 1, 2200, 100},
       }) {
    SCOPED_TRACE(w.Id);
    const WeaponRune& r = Rune(w.Id);
    EXPECT_EQ(r.Name, w.Name);
    EXPECT_EQ(r.Group, w.Group);
    EXPECT_EQ(r.SkillId, w.SkillId);
    EXPECT_EQ(r.BuffId, w.BuffId);
    EXPECT_EQ(r.DmgMin, w.DmgMin);
    EXPECT_EQ(r.DmgMax, w.DmgMax);
    EXPECT_EQ(r.MonNumb, w.MonNumb);
    EXPECT_EQ(r.Cd, w.Cd);
    EXPECT_EQ(r.Weight, w.Weight);
  }
}

TEST(WeaponRuneTable, GroupsRepeatTheRunesWithTheirOwnWeights) {
  // Rows are groups and columns are levels. Weights don't fall steadily in groups 2 and 3: in
  // group 2 level 3 outweighs levels 1 and 2.
  const int32_t weights[3][9] = {{500000, 100000, 50000, 10000, 5000, 2000, 500, 100, 10},
                                 {2000, 500, 50000, 10000, 5000, 2000, 500, 100, 10},
                                 {500, 2000, 10000, 50000, 10000, 5000, 1000, 500, 100}};
  // 153 is one group: 17 kinds of 9 levels.
  for (int32_t n = 1; n <= 153; ++n) {
    const WeaponRune& a = Rune(n);
    // Levels repeat every nine rows, so n = 9 gives 9 and n = 10 gives 1 again.
    const int32_t level = (n - 1) % 9 + 1;
    for (int32_t g = 1; g <= 3; ++g) {
      // The same rune lies 153 rows further on in each group: rune 1 is also 154 and 307.
      const WeaponRune& b = Rune(n + 153 * (g - 1));
      SCOPED_TRACE(b.Id);
      EXPECT_EQ(b.Group, g);
      // Id, Group and Weight are left out because they differ between groups. For g = 1 the row is
      // compared with itself, so only its group and weight are really tested.
      EXPECT_EQ(std::tie(b.Name, b.SkillId, b.BuffId, b.DmgMin, b.DmgMax, b.MonNumb, b.Cd),
                std::tie(a.Name, a.SkillId, a.BuffId, a.DmgMin, a.DmgMax, a.MonNumb, a.Cd));
      // These two are levels 1 and 2 of the first kind in group 2 and depart from the weights
      // above. The other kinds keep 2000 and 500 there.
      const bool neverDrawn = b.Id == 154 || b.Id == 155;
      EXPECT_EQ(b.Weight, neverDrawn ? 0 : weights[g - 1][level - 1]);
    }
    // From here on it is enough to look at group 1, since the comparison above carries the result
    // over to the other two.
    EXPECT_LE(a.DmgMin, a.DmgMax);
    EXPECT_TRUE(a.BuffId == 0 || a.BuffId == a.SkillId);
    EXPECT_EQ(a.Cd == 0, level <= 4) << n;
    // The three exceptions are level 9 of the last three kinds.
    EXPECT_EQ(a.MonNumb, (n == 135 || n == 144 || n == 153) ? 1 : 0) << n;
  }
  auto rows = RowsOf<WeaponRune>("WeaponRune");
  // Three kinds have a buff, at nine levels in three groups: 3 * 9 * 3 = 81.
  EXPECT_EQ(IdsWhere(rows, [](const WeaponRune& r) { return r.BuffId != 0; }).size(), 81u);
  std::set<int32_t> buffGroups;
  for (const WeaponRune* r : rows) {
    if (r->BuffId != 0) buffGroups.insert(r->BuffId);
  }
  EXPECT_EQ(buffGroups, (std::set<int32_t>{9, 21, 27}));
}

// Every rune of the first group by its kind: name, skill, buff and the damage and cooldown series
// of its nine levels (the other two groups repeat these, checked above).
TEST(WeaponRuneTable, KindsFixNameSkillBuffAndSeries) {
  const int32_t damageMin[4][9] = {{5, 5, 10, 10, 15, 20, 25, 30, 35},
                                   {5, 10, 15, 20, 25, 30, 35, 40, 45},
                                   {5, 10, 15, 20, 25, 30, 40, 50, 60},
                                   {5, 10, 15, 20, 25, 30, 35, 40, 45}};
  const int32_t damageMax[4][9] = {{5, 10, 15, 20, 25, 30, 35, 40, 50},
                                   {15, 20, 25, 30, 35, 40, 50, 60, 80},
                                   {20, 25, 30, 35, 40, 50, 60, 80, 100},
                                   {10, 15, 20, 25, 30, 35, 40, 50, 60}};
  const int32_t cooldown[3][9] = {{0, 0, 0, 0, 200, 600, 1000, 1400, 1800},
                                  {0, 0, 0, 0, 200, 250, 300, 400, 600},
                                  {0, 0, 0, 0, 500, 800, 1200, 1600, 2200}};
  // The letters are row numbers into the damage arrays, and X to Z into the cooldown array, so
  // their order must follow the order of the rows.
  enum { A, B, C, D };
  enum { X, Y, Z };
  struct Kind {
    const char* name;
    int32_t skill, buff, damage, cd;
  };
  const Kind kinds[17] = {{"闪雷", 17, 0, A, X},  {"万钧", 29, 0, A, X},  {"龙啸", 24, 0, A, Y},
                          {"炎刃", 19, 0, B, Z},  {"炎爆", 25, 0, C, Y},  {"玄冰", 16, 0, A, Z},
                          {"天灾", 21, 21, C, Y}, {"血怒", 26, 0, A, Z},  {"斩劈", 20, 0, C, Y},
                          {"地刺", 23, 0, C, Z},  {"毒魔", 27, 27, D, Y}, {"毁灭", 28, 0, B, Z},
                          {"炙热", 9, 9, A, Y},   {"剑气", 13, 0, A, Z},  {"枯骨", 10, 0, A, Z},
                          {"灵珠", 15, 0, B, Y},  {"虎啸", 22, 0, C, Z}};
  const char* const numerals[9] = {"一", "二", "三", "四", "五", "六", "七", "八", "九"};
  for (int32_t kind = 0; kind < 17; ++kind) {
    const Kind& k = kinds[kind];
    for (int32_t level = 1; level <= 9; ++level) {
      // Here kind counts from 0, so kind 6 at level 1 is row 55.
      const WeaponRune& r = Rune(9 * kind + level);
      SCOPED_TRACE(r.Id);
      EXPECT_EQ(r.Name, std::string(numerals[level - 1]) + "级" + k.name);
      EXPECT_EQ(r.SkillId, k.skill);
      EXPECT_EQ(r.BuffId, k.buff);
      EXPECT_EQ(r.DmgMin, damageMin[k.damage][level - 1]);
      EXPECT_EQ(r.DmgMax, damageMax[k.damage][level - 1]);
      EXPECT_EQ(r.Cd, cooldown[k.cd][level - 1]);
    }
  }
}

// A rune names the skill by the first row of its group, "1" removed.
TEST(WeaponRuneTable, SkillsAreGroupsOfTwelveLevels) {
  std::map<int32_t, std::string> shown;
  for (const WeaponRune* r : RowsOf<WeaponRune>("WeaponRune")) {
    const auto* levels = BuiltSkillIndexes().SkillGroup(r->SkillId);
    ASSERT_NE(levels, nullptr) << r->Id;
    EXPECT_EQ(levels->size(), 12u) << r->Id;
    std::string name = levels->front()->MagName;
    // Works on a copy, so the name in the table stays as it is.
    std::erase(name, '1');
    shown[r->SkillId] = name;
    if (r->BuffId != 0) {
      EXPECT_NE(BuiltSkillIndexes().BuffGroup(r->BuffId), nullptr);
    }
  }
  // Must come before the lookups below, because operator[] adds a missing key and would change the
  // size.
  EXPECT_EQ(shown.size(), 17u);
  EXPECT_EQ(shown[17], "群体雷电术");
  EXPECT_EQ(shown[10], "召唤骷髅");
  EXPECT_EQ(shown[22], "召唤白虎");
}

TEST(RunesTable, ChainsEachEssenceToTheNextLevelOfItsKind) {
  auto rows = RowsOf<Runes>("Runes");
  ASSERT_EQ(rows.size(), 63u);
  for (const Runes* r : rows) {
    SCOPED_TRACE(r->Id);
    EXPECT_EQ(r->RunesId, 831 + r->Id);
    // Guards the [0] below, which would be out of bounds on an empty list.
    ASSERT_EQ(r->NeedItem.size(), 1u);
    // The 63 rows form seven chains of nine. The ninth has no successor and carries "-1" instead
    // of an item.
    if (r->Id % 9 == 0) {
      EXPECT_EQ(r->NeedItem[0], "-1");
    } else {
      EXPECT_EQ(r->NeedItem[0], std::to_string(r->RunesId + 1) + "#3");
      // The next essence is of the same kind: same chain of nine.
      EXPECT_EQ((r->RunesId + 1 - 832) / 9, (r->RunesId - 832) / 9);
    }
  }
  EXPECT_EQ(RowOf<Runes>("Runes", 1)->NeedItem, Cells{"833#3"});
  EXPECT_EQ(RowOf<Runes>("Runes", 8)->NeedItem, Cells{"840#3"});
  EXPECT_EQ(RowOf<Runes>("Runes", 9)->NeedItem, Cells{"-1"});
  EXPECT_EQ(RowOf<Runes>("Runes", 10)->RunesId, 841);
  EXPECT_EQ(RowOf<Runes>("Runes", 22)->RunesId, 853);
  EXPECT_EQ(RowOf<Runes>("Runes", 63)->RunesId, 894);
  // 832 is a valid RunesId but not a row Id, so the lookup must miss.
  for (int32_t id : {0, 64, 832}) EXPECT_EQ(RowOf<Runes>("Runes", id), nullptr) << id;
}

TEST(SkillIndexes, SkillGroupsOfTheBuiltTable) {
  const auto& dic = BuiltSkillIndexes().skillGroupDic();
  // Groups 1 to 30 and 32 to 76 make 75, and group 99 is the last one.
  EXPECT_EQ(dic.size(), 76u);
  EXPECT_EQ(BuiltSkillIndexes().SkillGroup(31), nullptr);
  EXPECT_EQ(BuiltSkillIndexes().SkillGroup(99)->size(), 1u);
  for (int32_t g = 1; g <= 30; ++g) {
    const auto& rows = *BuiltSkillIndexes().SkillGroup(g);
    ASSERT_EQ(rows.size(), 12u);
    for (int32_t k = 1; k <= 12; ++k) EXPECT_EQ(rows[k - 1]->Id, 12 * g + k - 11);
  }
  for (int32_t g = 32; g <= 76; ++g) {
    ASSERT_NE(BuiltSkillIndexes().SkillGroup(g), nullptr) << g;
    // These groups follow directly on the player skills: those end at row 361, and group 32 starts
    // at 362.
    EXPECT_EQ(BuiltSkillIndexes().FirstOfSkillGroup(g)->Id, g + 330);
  }
}

TEST(SkillIndexes, MissingTablesGiveEmptyIndexes) {
  TableMap empty;
  SkillIndexes idx(empty);
  // With no tables to read, the index must come out empty and its lookups must give null instead
  // of failing.
  EXPECT_TRUE(idx.skillGroupDic().empty());
  EXPECT_TRUE(idx.buffGroupDic().empty());
  EXPECT_EQ(idx.FirstOfSkillGroup(1), nullptr);
  EXPECT_EQ(idx.FirstOfBuffGroup(1), nullptr);
}

TEST(SkillTables, EachBuilderRegistersItsTableOnce) {
  EXPECT_EQ(BuiltSkillTables().Names(),
            (std::vector<std::string>{"WeaponRune", "Buff", "Runes", "Magic"}));
  // A map of its own keeps the second build away from the shared tables.
  TableMap map;
  BuildRunes(map);
  EXPECT_THROW(BuildRunes(map), std::logic_error);
  // The failed second build must leave the first table in place with all its rows.
  EXPECT_EQ(map.Find("Runes")->Count(), 63u);
}

}  // namespace
}  // namespace PlanTable::testing
