// Every row of the buffs of the thirty player skills (groups 1 to 30, rows 2 to 361) and of the
// three special rings (groups 53 to 55), from the rules of each group in the level k (1 to 12) or
// the ring's plus-level n (0 to 15).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tables/skills/skill_table_fixture.h"

namespace PlanTable::testing {
namespace {

using Rule = int32_t (*)(int32_t);

// One expected attribute, written as id#value. The rule is a plain function pointer, so a lambda
// used here must not capture anything.
struct Cell {
  int32_t attribute;
  Rule value;
};

// Expected columns of one group, the numbers as functions of the level. An empty cells list means
// that AttributeInfo must be empty too.
struct Group {
  const char* effect;
  Rule canDura, damagePercent, damageValue, recovery;
  std::vector<Cell> cells;
};

// Fills the columns a group leaves at 0, so the loop can call the rules without a null check.
int32_t Zero(int32_t) { return 0; }

// Keeps the order of the cells, because the result is compared with AttributeInfo element by
// element. Group 2's cell for attribute 7 becomes "7#-5" at level 1.
std::vector<std::string> Texts(const std::vector<Cell>& cells, int32_t level) {
  std::vector<std::string> out;
  for (const Cell& c : cells) out.push_back(std::to_string(c.attribute) + "#" + std::to_string(c.value(level)));
  return out;
}

// Evaluates the rules of a group at its twelve levels and compares the results with the stored
// row, so a wrong number is reported with the id of its row.
TEST(BuffGroupRules, SkillBuffsOfEveryLevel) {
  // Integer division raises the value every third level: levels 1 to 3 give 1, levels 4 to 6 give
  // 2, level 12 gives 4.
  const Rule fireDura = [](int32_t k) { return (k - 1) / 3 + 1; };
  const Rule poisonDura = [](int32_t k) { return k <= 6 ? 2 : 3; };
  const Rule plusTwo = [](int32_t k) { return 1 + 2 * k; };
  const Rule strike = [](int32_t k) { return 4 + 6 * k; };
  const Rule shock = [](int32_t k) { return -(8 + 2 * k); };
  // Entry g - 1 describes group g, so the order matters, and all 30 must be present: a left-out
  // tail would hold null rules. Several rules change pace partway. Group 9's cells go -5, -10,
  // -15, then -25 at level 4 and -105 at level 12. Group 29 has damage only at levels 2 to 11,
  // starting with 84 and 38. Group 6's third cell stays at 11 for levels 6 and 7.
  const Group groups[30] = {
      {"火毒", fireDura, [](int32_t k) { return 47 + 3 * k; }, [](int32_t k) { return 13 + 2 * k; }, Zero, {}},
      {"施毒术中毒", poisonDura, [](int32_t k) { return 58 + 4 * k; },
       [](int32_t k) { return k == 1 ? 5 : 5 * k - 3; }, Zero, {{7, [](int32_t k) { return -(2 * k + 3); }}}},
      {"", Zero, Zero, Zero, Zero, {{13, [](int32_t k) { return 5 + 5 * k; }}}},
      {"", Zero, Zero, Zero, Zero, {{13, strike}}},
      {"火毒", fireDura, [](int32_t k) { return 46 + 6 * k; }, [](int32_t k) { return 4 + 3 * k; }, Zero,
       {{7, [](int32_t k) { return -(9 + k); }}}},
      {"盾", Zero, Zero, Zero, [](int32_t k) { return 3 + 2 * k; },
       {{5, [](int32_t k) { return 17 + 3 * k; }},
        {6, [](int32_t k) { return 17 + 3 * k; }},
        {8, [](int32_t k) { return k <= 6 ? 5 + k : 4 + k; }}}},
      {"神圣甲", Zero, Zero, Zero, [](int32_t k) { return 3 + 2 * k; },
       {{15, [](int32_t k) { return k <= 6 ? 8 + 2 * k : 14 + k; }},
        {5, [](int32_t k) { return k <= 6 ? 5 + k : 4 + k; }},
        {6, [](int32_t k) { return k <= 6 ? 5 + k : 4 + k; }}}},
      {"感电", Zero, Zero, Zero, Zero, {{15, [](int32_t k) { return -(13 + 2 * k); }}}},
      {"火毒", [](int32_t k) { return (k - 1) / 3 + 2; }, [](int32_t k) { return 46 + 9 * k; },
       [](int32_t k) { return 22 + 5 * k; }, Zero,
       {{5, [](int32_t k) { return k <= 3 ? -5 * k : -(10 * k - 15); }},
        {6, [](int32_t k) { return k <= 3 ? -5 * k : -(10 * k - 15); }}}},
      {"", Zero, Zero, Zero, plusTwo, {}},
      {"魔法盾持", Zero, Zero, Zero, Zero,
       {{15, [](int32_t k) { return 19 + k; }},
        {5, [](int32_t k) { return 2 + 3 * k; }},
        {6, [](int32_t k) { return 2 + 3 * k; }}}},
      {"", Zero, Zero, Zero, Zero, {{16, [](int32_t k) { return 9 + k; }}}},
      {"", Zero, Zero, Zero, Zero, {{13, strike}}},
      {"治愈术持续", Zero, Zero, Zero, [](int32_t k) { return 23 + 2 * k; }, {}},
      {"", Zero, Zero, Zero, plusTwo, {}},
      {"冰咆哮受伤", Zero, Zero, Zero, Zero, {}},
      {"感电", Zero, Zero, Zero, Zero, {{16, shock}}},
      {"护身真气", Zero, Zero, Zero, plusTwo, {{8, [](int32_t k) { return 13 + 2 * k; }}}},
      {"火毒破甲", Zero, Zero, Zero, Zero, {{8, [](int32_t k) { return -(18 + 2 * k); }}}},
      {"火毒破甲", Zero, Zero, Zero, Zero, {{16, shock}}},
      {"火雨持续", [](int32_t k) { return (k - 1) / 3 + 2; }, [](int32_t k) { return 64 + 12 * k; },
       [](int32_t k) { return 15 + 20 * k; }, Zero,
       {{5, [](int32_t k) { return -10 * k; }}, {6, [](int32_t k) { return -10 * k; }}}},
      {"", Zero, Zero, Zero, plusTwo, {}},
      {"", Zero, Zero, Zero, Zero, {{7, [](int32_t k) { return 8 + 2 * k; }}}},
      {"感电", Zero, Zero, Zero, Zero, {{16, shock}}},
      {"火毒", [](int32_t k) { return (k - 1) / 4 + 2; }, [](int32_t k) { return 81 + 4 * k; },
       [](int32_t k) { return 44 + 12 * k; }, Zero,
       {{5, [](int32_t k) { return -(13 * k + 7); }}, {6, [](int32_t k) { return -(13 * k + 7); }}}},
      {"", Zero, Zero, Zero, plusTwo, {}},
      {"施毒术中毒", poisonDura, [](int32_t k) { return 85 + 3 * k; }, [](int32_t k) { return 15 + 20 * k; },
       Zero, {}},
      {"", Zero, Zero, Zero, Zero, {{13, strike}}},
      {"感电", Zero, [](int32_t k) { return k >= 2 && k <= 11 ? 74 + 5 * k : 0; },
       [](int32_t k) { return k >= 2 && k <= 11 ? 24 + 7 * k : 0; }, Zero,
       {{8, [](int32_t k) { return -(17 + 3 * k); }}}},
      {"战魂", Zero, Zero, Zero, [](int32_t k) { return 4 * k - 1; },
       {{15, [](int32_t k) { return k <= 5 ? 2 * k + 1 : k + 6; }},
        {16, [](int32_t k) { return k <= 5 ? 2 * k + 1 : k + 6; }}}},
  };
  for (int32_t g = 1; g <= 30; ++g) {
    const Group& group = groups[g - 1];
    for (int32_t k = 1; k <= 12; ++k) {
      // Groups lie back to back from row 2: group 2 level 1 is 24 + 1 - 11 = 14, and group 30
      // level 12 is 361.
      const int32_t id = 12 * g + k - 11;
      const Buff* b = RowOf<Buff>("Buff", id);
      // Ends the test on a missing row, since the checks below dereference b.
      ASSERT_NE(b, nullptr) << id;
      SCOPED_TRACE(id);
      EXPECT_EQ(b->Group, g);
      // Groups 1 and 2 use one name for all their levels; from group 3 on, the name is that of the
      // skill with the same id.
      EXPECT_EQ(b->Name, g == 1 ? "灼烧" : g == 2 ? "施毒术Debuff" : RowOf<Magic>("Magic", id)->MagName);
      EXPECT_EQ(b->effectId, group.effect);
      EXPECT_EQ(b->CanDura, group.canDura(k));
      EXPECT_EQ(b->DamgePercent, group.damagePercent(k));
      EXPECT_EQ(b->DmgValue, group.damageValue(k));
      EXPECT_EQ(b->HPrecovery, group.recovery(k));
      EXPECT_EQ(b->UseMp, 0);
      // Among these groups the flag is set for group 16 alone, rows 182 to 193.
      EXPECT_EQ(b->StopMove, g == 16);
      EXPECT_EQ(b->AttributeInfo, Texts(group.cells, k));
    }
  }
}

TEST(BuffGroupRules, RingBuffsOfEveryPlusLevel) {
  // Listed because the steps are uneven: 3 up to level 3, then 6, then 5 up to 90 at level 8, then
  // 2 until it stays at 100 from level 13.
  const int32_t manaUse[16] = {55, 58, 61, 64, 70, 75, 80, 85, 90, 92, 94, 96, 98, 100, 100, 100};
  for (int32_t n = 0; n <= 15; ++n) {
    const std::string plus = n == 0 ? "" : "+" + std::to_string(n);
    // Each ring owns 16 consecutive rows, plus-levels 0 to 15, so the starts lie 16 apart.
    const Buff* guard = RowOf<Buff>("Buff", 362 + n);
    const Buff* numb = RowOf<Buff>("Buff", 378 + n);
    const Buff* gale = RowOf<Buff>("Buff", 394 + n);
    ASSERT_TRUE(guard && numb && gale) << n;
    SCOPED_TRACE(n);

    EXPECT_EQ(guard->Name, "护身戒指" + plus);
    EXPECT_EQ(guard->Group, 53);
    EXPECT_EQ(guard->UseMp, manaUse[n]);
    // The step drops from 3 to 2 after level 7: 24 at 7, 26 at 8, 40 at 15. The level comes in as
    // m because a lambda capturing n would not convert to a Rule.
    EXPECT_EQ(guard->AttributeInfo, Texts({{8, [](int32_t m) { return m <= 7 ? 3 * (m + 1) : 2 * m + 10; }}}, n));
    EXPECT_EQ(guard->effectId, "");

    EXPECT_EQ(numb->Name, "麻痹戒指" + plus);
    EXPECT_EQ(numb->Group, 54);
    EXPECT_EQ(numb->effectId, "被麻痹");
    EXPECT_EQ(numb->DamgePercent, 31 + 12 * n);
    // The step doubles after level 7: 52 at 7, 56 at 8, 84 at 15.
    EXPECT_EQ(numb->DmgValue, n <= 7 ? 38 + 2 * n : 4 * n + 24);
    EXPECT_TRUE(numb->StopMove);
    EXPECT_EQ(numb->AttributeInfo, Texts({{8, [](int32_t m) { return -(20 + 2 * m); }}}, n));

    EXPECT_EQ(gale->Name, "疾风戒指" + plus);
    EXPECT_EQ(gale->Group, 55);
    // The first cell goes 20, 30, 40, then 60 at level 3, 200 at 10 and 230 at 11. The second is
    // 14 at level 13, then 16 and 18.
    EXPECT_EQ(gale->AttributeInfo,
              Texts({{13, [](int32_t m) { return m <= 2 ? 20 + 10 * m : m <= 10 ? 20 * m : 30 * m - 100; }},
                     {9, [](int32_t m) { return m <= 13 ? m + 1 : 2 * m - 12; }}},
                    n));

    // Columns a ring does not use must be 0. Only numb is let off the damage and StopMove checks,
    // and only guard the UseMp check, as their values are compared above.
    for (const Buff* b : {guard, numb, gale}) {
      EXPECT_EQ(b->CanDura, 0) << b->Id;
      EXPECT_EQ(b->HPrecovery, 0) << b->Id;
      if (b != numb) {
        EXPECT_EQ(b->DamgePercent, 0) << b->Id;
        EXPECT_EQ(b->DmgValue, 0) << b->Id;
        EXPECT_FALSE(b->StopMove) << b->Id;
      }
      if (b != guard) {
        EXPECT_EQ(b->UseMp, 0) << b->Id;
      }
    }
  }
}

}  // namespace
}  // namespace PlanTable::testing
