#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/config_data.h"
#include "config/config_manager.h"
#include "config/rows/sign.h"
#include "config/rows/xiyongbing.h"
#include "engine/core/engine_log.h"
#include "foundation/log.h"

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

  std::vector<std::pair<engine::LogLevel, std::string>> lines;
  int sink = engine::EngineLog::AddSink(
      [&](engine::LogLevel type, std::string_view line) { lines.emplace_back(type, line); });
  PlanTable::ConfigManager* store = PlanTable::ConfigManager::GetInstance();
  engine::EngineLog::RemoveSink(sink);
  // "load config", then the elapsed whole milliseconds, both at error level.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], std::make_pair(engine::LogLevel::Error, std::string("load config")));
  EXPECT_EQ(lines[1].first, engine::LogLevel::Error);
  EXPECT_EQ(lines[1].second.find_first_not_of("0123456789"), std::string::npos);
  EXPECT_EQ(PlanTable::ConfigData::BuildCount(), 1);
  EXPECT_EQ(PlanTable::ConfigManager::xiLianMap().size(), 4u);
  EXPECT_FALSE(extendOfConfig::init);

  // The first id lookup after the store exists only sets the flag.
  ASSERT_NE(extendOfConfig::GetConfigById<PlanTable::Xiyongbing>(1), nullptr);
  EXPECT_TRUE(extendOfConfig::init);
  EXPECT_EQ(PlanTable::ConfigManager::GetInstance(), store);
  EXPECT_EQ(PlanTable::ConfigData::BuildCount(), 1);
}

// Runs alone in its process as well (see CMakeLists.txt): "load config" goes through the Log
// switch, so with the switch off only the elapsed milliseconds reach the engine log.
TEST(ConfigLazyBuildQuiet, LoadConfigLineFollowsTheLogSwitch) {
  std::vector<std::pair<engine::LogLevel, std::string>> lines;
  int sink = engine::EngineLog::AddSink(
      [&](engine::LogLevel type, std::string_view line) { lines.emplace_back(type, line); });
  Log::show = false;
  PlanTable::ConfigManager::GetInstance();
  Log::show = true;
  engine::EngineLog::RemoveSink(sink);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].first, engine::LogLevel::Error);
  EXPECT_EQ(lines[0].second.find_first_not_of("0123456789"), std::string::npos) << lines[0].second;
}

}  // namespace
