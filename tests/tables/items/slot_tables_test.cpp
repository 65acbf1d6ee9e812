/*
 * Checks the EquipSlotStrength levels twice, first against literal rows and then against formulas
 * for levels 1 to 50, so that a formula is itself held to known values. The second test divides
 * the EquipSlot rows at Id 9 into two shapes that fill different columns, and then pins single
 * rows. Level is the lookup for the first table and gives null outside 1 to 50.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tables/items/equip_slot.h"
#include "tables/items/equip_slot_strength.h"
#include "tests/tables/items/built_tables.h"

namespace PlanTable::Testing {
namespace {

using Texts = std::vector<std::string>;

const EquipSlotStrength* Level(int32_t l) { return Row<EquipSlotStrength>("EquipSlotStrength", l); }

TEST(EquipSlotStrengthTable, ProgressionOverFiftyLevels) {
  ASSERT_EQ(Rows<EquipSlotStrength>("EquipSlotStrength").size(), 50u);
  struct Case {
    int32_t level;
    int64_t gold;
    const char* item;
    int32_t percent;
    Texts reward;
  };
  // The chosen levels sit on both sides of each rule change: 6 and 7 for the added \"1#\" and
  // \"2#\" entries, 9 and 10 as well as 21 and 22 for the percent, 11 and 12 for the gold.
  const Case cases[] = {
      {1, 5000, "431#5", 1, {"3#0", "4#1"}},
      {6, 120000, "431#30", 2, {"3#3", "4#3"}},
      {7, 160000, "431#35", 3, {"3#3", "4#4", "1#5", "2#5"}},
      {9, 300000, "431#45", 3, {"3#4", "4#5", "1#15", "2#15"}},
      {10, 500000, "431#50", 4, {"3#5", "4#5", "1#20", "2#20"}},
      {11, 700000, "431#55", 4, {"3#5", "4#6", "1#25", "2#25"}},
      {12, 1500000, "431#60", 5, {"3#6", "4#6", "1#30", "2#30"}},
      {21, 6000000, "431#105", 9, {"3#10", "4#11", "1#75", "2#75"}},
      {22, 6500000, "431#110", 10, {"3#11", "4#11", "1#80", "2#80"}},
      {49, 20000000, "431#245", 37, {"3#24", "4#25", "1#215", "2#215"}},
      {50, 20500000, "431#250", 38, {"3#25", "4#25", "1#220", "2#220"}},
  };
  for (const Case& c : cases) {
    const EquipSlotStrength* r = Level(c.level);
    ASSERT_NE(r, nullptr) << c.level;
    EXPECT_EQ(r->NeedGold, c.gold) << c.level;
    EXPECT_EQ(r->Item, c.item) << c.level;
    EXPECT_EQ(r->Attribute, c.percent) << c.level;
    EXPECT_EQ(r->RewardAttribute, c.reward) << c.level;
  }
  // The constant step starts at 13 because level 12 costs 800000 more than level 11.
  for (int32_t l = 13; l <= 50; ++l) EXPECT_EQ(Level(l)->NeedGold - Level(l - 1)->NeedGold, 500000) << l;
  for (int32_t l = 2; l <= 50; ++l) EXPECT_GE(Level(l)->Attribute, Level(l - 1)->Attribute) << l;

  // The rules of every level: ore 5 per level, the percent in three bands, attack rising on
  // alternate levels and, from level 7, hit points and mana 5 per level.
  const int64_t firstGold[] = {5000, 10000, 20000, 40000, 80000, 120000, 160000, 200000, 300000, 500000, 700000};
  for (int32_t l = 1; l <= 50; ++l) {
    const EquipSlotStrength* r = Level(l);
    ASSERT_NE(r, nullptr) << l;
    // The array covers levels 1 to 11 only, so the condition also guards its bounds. The formula
    // gives 1500000 at level 12 and 20500000 at level 50.
    EXPECT_EQ(r->NeedGold, l <= 11 ? firstGold[l - 1] : 500000 * int64_t(l - 9)) << l;
    EXPECT_EQ(r->Item, "431#" + std::to_string(5 * l)) << l;
    // Integer division shapes the bands, and they join without a jump: level 9 gives 11 / 3 = 3,
    // level 10 gives 4, level 21 gives 9 and level 22 gives 10.
    EXPECT_EQ(r->Attribute, l <= 9 ? (l + 2) / 3 : l <= 21 ? l / 2 - 1 : l - 12) << l;
    // Half the level rounded down, then rounded up: level 7 gives \"3#3\" and \"4#4\".
    Texts reward = {"3#" + std::to_string(l / 2), "4#" + std::to_string((l + 1) / 2)};
    if (l >= 7) {
      reward.push_back("1#" + std::to_string(5 * (l - 6)));
      reward.push_back("2#" + std::to_string(5 * (l - 6)));
    }
    EXPECT_EQ(r->RewardAttribute, reward) << l;
  }
  EXPECT_EQ(Level(0), nullptr);
  EXPECT_EQ(Level(51), nullptr);
}

TEST(EquipSlotTable, ActiveAndPassiveEffects) {
  const auto rows = Rows<EquipSlot>("EquipSlot");
  ASSERT_EQ(rows.size(), 20u);
  for (const EquipSlot* r : rows) {
    EXPECT_GT(r->Probability, 0) << r->Id;
    // The shapes exclude each other: up to Id 9 a row has a Rate and no Attribute, after that an
    // Attribute and no Rate. Adding a row of the first shape with a higher Id means changing this
    // split.
    if (r->Id <= 9) {
      EXPECT_EQ(r->Type, r->Id);
      EXPECT_EQ(r->Probability, 800);
      EXPECT_TRUE(r->Attribute.empty());
      EXPECT_GT(r->Rate, 0);
    } else {
      EXPECT_EQ(r->Type, 0);
      EXPECT_EQ(r->Cd, -1);
      EXPECT_EQ(r->Rate, 0);
      EXPECT_EQ(r->value, 0);
      EXPECT_EQ(r->continued, -1);
      EXPECT_FALSE(r->Attribute.empty()) << r->Id;
    }
  }
  const EquipSlot* strike = Row<EquipSlot>("EquipSlot", 7);
  EXPECT_EQ(strike->Name, "斩杀");
  EXPECT_EQ(strike->Rate, 10);
  EXPECT_EQ(strike->value, 15);
  // The value -1 also occurs in the first group, so continued alone does not tell the two shapes
  // apart.
  EXPECT_EQ(strike->continued, -1);
  EXPECT_EQ(strike->Cd, 2000);
  EXPECT_EQ(Row<EquipSlot>("EquipSlot", 8)->Rate, 1000);
  EXPECT_EQ(Row<EquipSlot>("EquipSlot", 9)->value, 100);
  EXPECT_EQ(Row<EquipSlot>("EquipSlot", 2)->value, 0);
  EXPECT_EQ(Row<EquipSlot>("EquipSlot", 19)->Attribute, (Texts{"9#5", "10#20"}));
  EXPECT_EQ(Row<EquipSlot>("EquipSlot", 10)->Attribute, (Texts{"16#7"}));
  EXPECT_EQ(Row<EquipSlot>("EquipSlot", 15)->Probability, 30000);
  EXPECT_EQ(Row<EquipSlot>("EquipSlot", 20)->Probability, 1000);
  EXPECT_EQ(Row<EquipSlot>("EquipSlot", 0), nullptr);
  EXPECT_EQ(Row<EquipSlot>("EquipSlot", 21), nullptr);
}

}  // namespace
}  // namespace PlanTable::Testing
