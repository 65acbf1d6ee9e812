/*
 * Checks the Buff table from several sides: row order, the group index, which rows fill a column,
 * and sample rows compared field by field. Buffs supplies the rows in table order for scans, and
 * BuffRow fetches one by id. Most scans turn a condition into a set of row ids or groups and
 * compare it with the expected set, so both missing and surplus rows fail. The last test follows
 * the buff cells of the Magic table to the buffs they name and uses Harmful to compare the kind.
 */
#include <gtest/gtest.h>

#include "tests/tables/skills/skill_table_fixture.h"

namespace PlanTable::testing {
namespace {

std::vector<const Buff*> Buffs() { return RowsOf<Buff>("Buff"); }
// Throws on a missing id instead of returning null, so callers can use the result directly. The
// exception fails the running test with the id in its message.
const Buff& BuffRow(int32_t id) {
  const Buff* b = RowOf<Buff>("Buff", id);
  if (b == nullptr) throw std::out_of_range("no buff row " + std::to_string(id));
  return *b;
}

// A buff counts as harmful if it deals damage, stops movement or lowers an attribute. Row 182
// qualifies by StopMove alone; row 410, with nothing set, does not.
bool Harmful(const Buff& b) {
  if (b.DamgePercent != 0 || b.DmgValue != 0 || b.StopMove) return true;
  for (const std::string& cell : b.AttributeInfo) {
    // The sign directly follows the separator, so "7#-5" matches and "8#3" does not.
    if (cell.find("#-") != std::string::npos) return true;
  }
  return false;
}

TEST(BuffTable, HoldsRows2To415InOrderAndMissesOutsideThem) {
  auto rows = Buffs();
  ASSERT_EQ(rows.size(), 414u);
  // Ids start at 2 and have no gaps, so index i holds row i + 2 and index 413 holds row 415.
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i]->Id, int32_t(i + 2));
  for (int32_t id : {0, 1, 416}) EXPECT_EQ(RowOf<Buff>("Buff", id), nullptr) << id;
}

// The 39 groups are 30 of 12 rows, 3 of 16 and 6 single ones, which gives 360 + 48 + 6 = 414 rows,
// the whole table.
TEST(BuffTable, GroupIndexHas39Groups) {
  const auto& dic = BuiltSkillIndexes().buffGroupDic();
  EXPECT_EQ(dic.size(), 39u);
  for (int32_t g = 1; g <= 61; ++g) {
    const auto* rows = BuiltSkillIndexes().BuffGroup(g);
    // Groups 31 to 52 are expected to be absent, written as size 0.
    size_t want = g <= 30 ? 12 : g >= 53 && g <= 55 ? 16 : g >= 56 ? 1 : 0;
    ASSERT_EQ(rows ? rows->size() : 0u, want) << g;
    // An absent group passes the size check with a null pointer, so rows is tested again before
    // use.
    for (size_t i = 1; rows && i < rows->size(); ++i) {
      EXPECT_EQ((*rows)[i]->Id, (*rows)[i - 1]->Id + 1) << g;
    }
  }
  // Groups 9, 21 and 27 are the ones that BuffSkillHurt cells of the skills may refer to, as the
  // last test checks.
  EXPECT_EQ(BuiltSkillIndexes().FirstOfBuffGroup(9)->Name, "火墙1");
  EXPECT_EQ(BuiltSkillIndexes().FirstOfBuffGroup(21)->Name, "流星火雨1");
  EXPECT_EQ(BuiltSkillIndexes().FirstOfBuffGroup(27)->Name, "群体施毒术1");
  EXPECT_EQ(BuiltSkillIndexes().FirstOfBuffGroup(31), nullptr);
}

TEST(BuffTable, ColumnDistributions) {
  auto rows = Buffs();
  // Collects the groups in which at least one row satisfies pred; it does not show that the whole
  // group does.
  auto groupsOf = [&](auto pred) {
    std::set<int32_t> out;
    for (const Buff* b : rows) {
      if (pred(*b)) out.insert(b->Group);
    }
    return out;
  };
  EXPECT_EQ(IdsWhere(rows, [](const Buff& b) { return b.StopMove; }),
            Union(Union(Range(182, 193), Range(378, 393)), {411}));
  // Together with the next check this covers whole groups: seven groups of 12 plus rows 414 and
  // 415 make 86.
  EXPECT_EQ(IdsWhere(rows, [](const Buff& b) { return b.CanDura != 0; }).size(), 86u);
  EXPECT_EQ(groupsOf([](const Buff& b) { return b.CanDura != 0; }),
            (std::set<int32_t>{1, 2, 5, 9, 21, 25, 27, 60, 61}));
  // An empty result means that CanDura stays within 0 to 5 in the whole table.
  EXPECT_EQ(groupsOf([](const Buff& b) { return b.CanDura < 0 || b.CanDura > 5; }),
            std::set<int32_t>{});
  // Rows with a CanDura also deal damage. Rows 339 to 348, levels 2 to 11 of group 29, and the
  // ring rows 378 to 393 deal damage without one.
  EXPECT_EQ(IdsWhere(rows, [](const Buff& b) { return b.DamgePercent != 0 || b.DmgValue != 0; }),
            Union(IdsWhere(rows, [](const Buff& b) { return b.CanDura != 0; }),
                  Union(Range(339, 348), Range(378, 393))));
  EXPECT_EQ(IdsWhere(rows, [](const Buff& b) { return b.UseMp != 0; }), Range(362, 377));
  // Ten skill groups of 12, two ring groups of 16 and two single rows: 120 + 32 + 2 = 154.
  EXPECT_EQ(IdsWhere(rows, [](const Buff& b) { return b.effectId.empty(); }).size(), 154u);

  std::map<std::string, std::set<int32_t>> effects;
  // A group with two different effects would turn up under two keys. The expected map holds each
  // of the 39 groups once, so the effect is uniform within a group.
  for (const Buff* b : rows) effects[b->effectId].insert(b->Group);
  EXPECT_EQ(effects, (std::map<std::string, std::set<int32_t>>{
                         {"", {3, 4, 10, 12, 13, 15, 22, 23, 26, 28, 53, 55, 56, 58}},
                         {"火毒", {1, 5, 9, 25, 60}},
                         {"施毒术中毒", {2, 27, 61}},
                         {"盾", {6}},
                         {"神圣甲", {7}},
                         {"感电", {8, 17, 24, 29}},
                         {"魔法盾持", {11}},
                         {"治愈术持续", {14, 59}},
                         {"冰咆哮受伤", {16}},
                         {"护身真气", {18}},
                         {"火毒破甲", {19, 20}},
                         {"火雨持续", {21}},
                         {"战魂", {30}},
                         {"被麻痹", {54, 57}}}));

  std::set<int32_t> attrIds;
  for (const Buff* b : rows) {
    // std::stoi stops at the first '#', so "13#350" yields the attribute id 13.
    for (const std::string& cell : b->AttributeInfo) attrIds.insert(std::stoi(cell));
  }
  EXPECT_EQ(attrIds, (std::set<int32_t>{5, 6, 7, 8, 9, 13, 15, 16}));
}

TEST(BuffTable, TellingRowsWhole) {
  // Initialised by position, so the order of the members must match the rows of wants below.
  struct Want {
    int32_t Id;
    const char* Name;
    int32_t CanDura;
    const char* effectId;
    int32_t DamgePercent, DmgValue, UseMp, HPrecovery;
    Cells AttributeInfo;
    bool StopMove;
    int32_t Group;
  };
  // Takes rows where rules start, end or change, and all six single-row groups. Rows 338, 339 and
  // 349 show that group 29 has no damage at levels 1 and 12 but has it at level 2.
  const Want wants[] = {
      {2, "灼烧", 1, "火毒", 50, 15, 0, 0, {}, false, 1},
      {13, "灼烧", 4, "火毒", 83, 37, 0, 0, {}, false, 1},
      {14, "施毒术Debuff", 2, "施毒术中毒", 62, 5, 0, 0, {"7#-5"}, false, 2},
      {15, "施毒术Debuff", 2, "施毒术中毒", 66, 7, 0, 0, {"7#-7"}, false, 2},
      {62, "幽灵盾1", 0, "盾", 0, 0, 0, 5, {"5#20", "6#20", "8#6"}, false, 6},
      {74, "神圣战甲术1", 0, "神圣甲", 0, 0, 0, 5, {"15#10", "5#6", "6#6"}, false, 7},
      {98, "火墙1", 2, "火毒", 55, 27, 0, 0, {"5#-5", "6#-5"}, false, 9},
      {109, "火墙12", 5, "火毒", 154, 82, 0, 0, {"5#-105", "6#-105"}, false, 9},
      {182, "冰咆哮1", 0, "冰咆哮受伤", 0, 0, 0, 0, {}, true, 16},
      {338, "雷霆剑法1", 0, "感电", 0, 0, 0, 0, {"8#-20"}, false, 29},
      {339, "雷霆剑法2", 0, "感电", 84, 38, 0, 0, {"8#-23"}, false, 29},
      {349, "雷霆剑法12", 0, "感电", 0, 0, 0, 0, {"8#-53"}, false, 29},
      {361, "战魂之心12", 0, "战魂", 0, 0, 0, 47, {"15#18", "16#18"}, false, 30},
      {362, "护身戒指", 0, "", 0, 0, 55, 0, {"8#3"}, false, 53},
      {377, "护身戒指+15", 0, "", 0, 0, 100, 0, {"8#40"}, false, 53},
      {378, "麻痹戒指", 0, "被麻痹", 31, 38, 0, 0, {"8#-20"}, true, 54},
      {393, "麻痹戒指+15", 0, "被麻痹", 211, 84, 0, 0, {"8#-50"}, true, 54},
      {394, "疾风戒指", 0, "", 0, 0, 0, 0, {"13#20", "9#1"}, false, 55},
      {409, "疾风戒指+15", 0, "", 0, 0, 0, 0, {"13#350", "9#18"}, false, 55},
      {410, "激光电影（怪）", 0, "", 0, 0, 0, 0, {}, false, 56},
      {411, "石化攻击", 0, "被麻痹", 0, 0, 0, 0, {}, true, 57},
      {412, "虎啸", 0, "", 0, 0, 0, 0, {"15#7", "16#7"}, false, 58},
      {413, "治愈术12", 0, "治愈术持续", 0, 0, 0, 1888, {}, false, 59},
      {414, "灼烧", 1, "火毒", 200, 500, 0, 0, {}, false, 60},
      {415, "火毒攻心剑", 3, "施毒术中毒", 121, 255, 0, 0, {}, false, 61},
  };
  for (const Want& w : wants) {
    SCOPED_TRACE(w.Id);
    const Buff& b = BuffRow(w.Id);
    EXPECT_EQ(b.Name, w.Name);
    EXPECT_EQ(b.CanDura, w.CanDura);
    EXPECT_EQ(b.effectId, w.effectId);
    EXPECT_EQ(b.DamgePercent, w.DamgePercent);
    EXPECT_EQ(b.DmgValue, w.DmgValue);
    EXPECT_EQ(b.UseMp, w.UseMp);
    EXPECT_EQ(b.HPrecovery, w.HPrecovery);
    EXPECT_EQ(b.AttributeInfo, w.AttributeInfo);
    EXPECT_EQ(b.StopMove, w.StopMove);
    EXPECT_EQ(b.Group, w.Group);
  }
}

TEST(BuffTable, NamesRingLevelsAndRepeatedRows) {
  // Starts at 26, the first row of group 3, because rows 2 to 25 have names that differ from their
  // skills'.
  for (int32_t id = 26; id <= 361; ++id) {
    EXPECT_EQ(BuffRow(id).Name, RowOf<Magic>("Magic", id)->MagName) << id;
  }
  EXPECT_EQ(IdsWhere(Buffs(), [](const Buff& b) { return b.Name == "灼烧"; }),
            Union(Range(2, 13), {414}));
  // The two rows share a name but not a strength: 169 restores 47 and 413 restores 1888. A name
  // therefore does not identify a buff.
  EXPECT_EQ(IdsWhere(Buffs(), [](const Buff& b) { return b.Name == "治愈术12"; }),
            (std::set<int32_t>{169, 413}));
  EXPECT_EQ(BuffRow(385).Name, "麻痹戒指+7");

  // Attack speed and critical chance of the 疾风戒指 levels.
  std::vector<int32_t> speed;
  for (int32_t id = 394; id <= 409; ++id) {
    // Skips the three characters of "13#", so this relies on attribute 13 being the first cell.
    speed.push_back(std::stoi(BuffRow(id).AttributeInfo[0].substr(3)));
  }
  EXPECT_EQ(speed, (std::vector<int32_t>{20, 30, 40, 60, 80, 100, 120, 140, 160, 180, 200, 230,
                                         260, 290, 320, 350}));
  // The second cell grows by 1 up to plus-level 13, row 407, and by 2 after it.
  EXPECT_EQ(BuffRow(407).AttributeInfo[1], "9#14");
  EXPECT_EQ(BuffRow(408).AttributeInfo[1], "9#16");

  const Buff& a = BuffRow(415);
  const Buff& b = BuffRow(325);
  // Row 325 is level 12 of group 27, and row 415 repeats its numbers: 3, the effect, 121 and 255.
  // The tuples of references compare the four columns at once.
  EXPECT_EQ(std::tie(a.CanDura, a.effectId, a.DamgePercent, a.DmgValue),
            std::tie(b.CanDura, b.effectId, b.DamgePercent, b.DmgValue));
  EXPECT_EQ(BuffRow(169).HPrecovery, 47);
  EXPECT_EQ(BuffRow(169).effectId, BuffRow(413).effectId);
}

// The last field of every skill's buff cell tells a harmful buff (2) from a helpful one (1).
TEST(BuffTable, SkillBuffCellsNameExistingBuffsOfTheirKind) {
  // Counts the visited cells so that an empty or shortened table cannot pass by skipping the loop.
  int cells = 0;
  std::set<int32_t> namedBySingleSkills;
  for (const Magic* m : RowsOf<Magic>("Magic")) {
    for (const std::string& cell : m->BuffInfo) {
      ++cells;
      // The leading number of a cell is the buff's row id: "2#5#3000#2" names buff 2.
      const int32_t id = std::stoi(cell);
      const Buff* b = RowOf<Buff>("Buff", id);
      ASSERT_NE(b, nullptr) << m->Id << " " << cell;
      EXPECT_EQ(cell.back() == '2', Harmful(*b)) << m->Id << " " << cell;
      // The comparison above only asks whether the last character is 2, so another digit on a
      // helpful buff would slip through without this check.
      EXPECT_TRUE(cell.back() == '1' || cell.back() == '2') << cell;
      if (m->Id >= 2 && m->Id <= 361) {
        // Skills in the twelve-level groups name the buff with their own id, which ties the row
        // layouts of the two tables together.
        EXPECT_EQ(id, m->Id);
      }
      if (m->Id >= 362) namedBySingleSkills.insert(id);
    }
    for (const std::string& cell : m->BuffSkillHurt) {
      // Here the leading number is a buff group and not a row id: "27#32" refers to group 27.
      int32_t group = std::stoi(cell);
      EXPECT_TRUE(group == 9 || group == 21 || group == 27) << cell;
    }
  }
  EXPECT_EQ(cells, 390);
  // Rows 410 and 414 are not in the set, so no skill from 362 up names them.
  EXPECT_EQ(namedBySingleSkills, (std::set<int32_t>{13, 61, 110, 145, 217, 229, 253, 301, 306, 313,
                                                    325, 337, 344, 349, 361, 411, 412, 413, 415}));
}

}  // namespace
}  // namespace PlanTable::testing
