/*
 * Checks the design tables as one process-wide store. ConfigData builds the tables once,
 * GetConfigList and GetConfigById read rows from them, and GetInstance also fills indexes such as
 * xiLianMap, which lead from a column value to a row. The lookups hand out pointers to shared
 * rows, so the tests compare addresses instead of contents. Tests that read an index call
 * GetInstance first, because a list lookup alone builds the tables but not the indexes.
 */
#include "config/config_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "config/config_data.h"
#include "config/rows/global.h"
#include "config/rows/instance.h"
#include "config/rows/pk_robot.h"
#include "config/rows/sign.h"
#include "config/rows/xiyongbing.h"
#include "table_store/table_name.h"
#include "tables/items/ring_strength.h"
#include "tables/items/synthesis.h"
#include "tables/skills/buff.h"
#include "tables/skills/magic.h"
#include "tables/skills/runes_skill.h"

namespace {

using PlanTable::ConfigManager;

// A row class that has no table.
struct Unlisted : PlanTable::ConfigBase {};

TEST(ConfigStore, BuildsTheTablesOnceInTheirFixedOrder) {
  ConfigManager* store = ConfigManager::GetInstance();
  EXPECT_EQ(ConfigManager::GetInstance(), store);
  ASSERT_NE(extendOfConfig::GetConfigById<PlanTable::Sign>(1), nullptr);
  // Both the store and an id lookup have run by now, and neither built the tables a second time.
  EXPECT_EQ(PlanTable::ConfigData::BuildCount(), 1);

  const std::vector<std::string> order = {
      "Question",     "PkRobot",    "Global",     "WorldBoss",         "Kejin",
      "Task",         "GroceryStore", "Exterior", "Reincarnation",     "EquipSlotStrength",
      "RingStrength", "Instance",   "SystemUnlock", "Sign",            "Sevenday",
      "Lottery",      "NationalDay", "Achieve",   "LvCnf",             "EquipShow",
      "WeaponRune",   "Buff",       "Mercenary",  "MeryNumber",        "Xiyongbing",
      "Furnace",      "Synthesis",  "Monster",    "Runes",             "TujianShow",
      "GameTown",     "EquipSlot",  "Magic",      "Pagoda",            "Endless",
      "Item"};
  // Every table, each once, in the fixed order: a table left out or built out of turn fails.
  ASSERT_EQ(order.size(), 36u);
  EXPECT_EQ(ConfigManager::classDataMap().Names(), order);
}

TEST(ConfigStore, EveryTableIsNamedAfterItsRowClassAndKeyedById) {
  const PlanTable::TableMap& map = ConfigManager::classDataMap();
  for (const std::string& name : map.Names()) {
    const PlanTable::ConfigTable* table = map.Find(name);
    ASSERT_NE(table, nullptr);
    // "PkRobot" is built empty; every other table holds rows.
    if (name == "PkRobot") {
      EXPECT_EQ(table->Count(), 0u);
      continue;
    }
    EXPECT_GT(table->Count(), 0u) << name;
    EXPECT_EQ(PlanTable::SimpleClassName(table->RowType()), name);
    // Comparing addresses also proves the ids unique: of two rows with one id, Find could return
    // just one.
    for (const auto& row : table->Rows()) EXPECT_EQ(table->Find(row->Id), row.get()) << name;
  }
}

TEST(ConfigStore, ListLookupsGiveFreshListsAndNulloptWithoutTable) {
  auto a = ConfigManager::GetConfigList<PlanTable::Sign>();
  auto b = ConfigManager::GetConfigList<PlanTable::Sign>();
  ASSERT_TRUE(a && b);
  EXPECT_NE(&*a, &*b);
  // Equal lists of pointers mean that the two calls made separate lists over the same rows.
  EXPECT_EQ(*a, *b);
  ASSERT_EQ(a->size(), 28u);
  for (std::size_t i = 0; i < a->size(); ++i) EXPECT_EQ((*a)[i]->Id, static_cast<int32_t>(i + 1));

  auto robots = ConfigManager::GetConfigList<PlanTable::PkRobot>();
  // An empty list means that the table exists without rows; nullopt, as for the two classes below,
  // means that the row class has no table.
  ASSERT_TRUE(robots.has_value());
  EXPECT_TRUE(robots->empty());
  EXPECT_EQ(extendOfConfig::GetConfigById<PlanTable::PkRobot>(1), nullptr);

  EXPECT_FALSE(ConfigManager::GetConfigList<PlanTable::RunesSkill>().has_value());
  EXPECT_FALSE(ConfigManager::GetConfigList<Unlisted>().has_value());
  EXPECT_EQ(extendOfConfig::GetConfigById<Unlisted>(1), nullptr);  // logged, no crash
}

TEST(ConfigStore, IdLookupsMissWithNull) {
  for (int32_t id : {17, 0, -1, 47}) {
    EXPECT_EQ(extendOfConfig::GetConfigById<PlanTable::Instance>(id), nullptr) << id;
  }
  const PlanTable::Instance* first = extendOfConfig::GetConfigById<PlanTable::Instance>(1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Name, "新手村");
  EXPECT_TRUE(first->EnterNeed.empty());
}

TEST(ConfigStore, GlobalRowAndWashItemIndex) {
  const PlanTable::Global* global = ConfigManager::GetGlobalData();
  ASSERT_NE(global, nullptr);
  EXPECT_EQ(global->Id, 1);
  // The same address shows that the accessor returns the table's first row and not a copy.
  EXPECT_EQ(global, ConfigManager::GetConfigList<PlanTable::Global>()->front());

  ConfigManager::GetInstance();
  const auto& wash = ConfigManager::xiLianMap();
  ASSERT_EQ(wash.size(), 4u);
  for (int32_t item = 819; item <= 822; ++item) {
    ASSERT_TRUE(wash.count(item)) << item;
    // Item 819 leads to row 1 and item 822 to row 4, hence the offset of 818.
    EXPECT_EQ(wash.at(item)->Id, item - 818);
  }
  EXPECT_FALSE(wash.count(823));
}

// Every row of the indexed tables is reachable through its index after the store is built.
TEST(ConfigStore, IndexesCoverTheirTables) {
  const ConfigManager* store = ConfigManager::GetInstance();
  auto recipes = *ConfigManager::GetConfigList<PlanTable::Synthesis>();
  EXPECT_EQ(store->combineMap().size(), recipes.size());
  // Each recipe must come back from its own Deduct value, which would fail if two recipes shared
  // one, as a key leads to a single row.
  for (const PlanTable::Synthesis* r : recipes) EXPECT_EQ(store->GetCombineCnf(r->Deduct), r);
  EXPECT_EQ(store->GetCombineCnf(0), nullptr);
  EXPECT_EQ(store->GetCombineCnf(-5), nullptr);

  auto rings = *ConfigManager::GetConfigList<PlanTable::RingStrength>();
  // RingId must be unique for this to pass: with a repeated value, one of the rows would not match
  // the index.
  for (const PlanTable::RingStrength* r : rings) {
    ASSERT_TRUE(ConfigManager::ringStrengthMap().count(r->RingId));
    EXPECT_EQ(ConfigManager::ringStrengthMap().at(r->RingId), r);
  }

  // Group lists keep table order (ascending Id) and together hold every row once.
  auto checkGroups = [](const auto& dic, std::size_t rows) {
    std::size_t total = 0;
    for (const auto& [group, list] : dic) {
      total += list.size();
      for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i]->Group, group);
        // The first element has no predecessor, and i - 1 would wrap to the largest size_t.
        if (i > 0) {
          EXPECT_LT(list[i - 1]->Id, list[i]->Id);
        }
      }
    }
    // The total is enough to prove full coverage: ids rise strictly within a list and each row's
    // Group equals its list's key, so no row is counted twice and an equal total leaves none out.
    EXPECT_EQ(total, rows);
  };
  checkGroups(ConfigManager::skillGroupDic(), ConfigManager::GetConfigList<PlanTable::Magic>()->size());
  checkGroups(ConfigManager::buffGroupDic(), ConfigManager::GetConfigList<PlanTable::Buff>()->size());
  EXPECT_FALSE(ConfigManager::skillGroupDic().count(-1));
}

}  // namespace
