#include <gtest/gtest.h>

#include "config/config_data.h"
#include "config/config_manager.h"
#include "config/rows/sign.h"
#include "config/rows/xiyongbing.h"

namespace {

// Runs alone in its process: nothing has touched the store before.
TEST(ConfigLazyBuild, ListLookupBuildsTablesOnlyAndTheStoreBuildsNothingTwice) {
  EXPECT_EQ(PlanTable::ConfigData::BuildCount(), 0);
  EXPECT_TRUE(PlanTable::ConfigManager::xiLianMap().empty());

  auto signs = PlanTable::ConfigManager::GetConfigList<PlanTable::Sign>();
  ASSERT_TRUE(signs.has_value());
  EXPECT_EQ(signs->size(), 28u);
  EXPECT_EQ(PlanTable::ConfigData::BuildCount(), 1);
  EXPECT_FALSE(PlanTable::ConfigManager::Built());
  EXPECT_TRUE(PlanTable::ConfigManager::xiLianMap().empty());
  EXPECT_FALSE(extendOfConfig::init);

  PlanTable::ConfigManager* store = PlanTable::ConfigManager::GetInstance();
  EXPECT_EQ(PlanTable::ConfigData::BuildCount(), 1);
  EXPECT_EQ(PlanTable::ConfigManager::xiLianMap().size(), 4u);
  EXPECT_FALSE(extendOfConfig::init);

  // The first id lookup after the store exists only sets the flag.
  ASSERT_NE(extendOfConfig::GetConfigById<PlanTable::Xiyongbing>(1), nullptr);
  EXPECT_TRUE(extendOfConfig::init);
  EXPECT_EQ(PlanTable::ConfigManager::GetInstance(), store);
  EXPECT_EQ(PlanTable::ConfigData::BuildCount(), 1);
}

}  // namespace
