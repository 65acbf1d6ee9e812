// Ids that one design table names in another: every item cell of every table names an item row,
// and the rows the endless trial names have the names and kinds the trial page relies on.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "config/config_manager.h"
#include "config/rows/achieve.h"
#include "config/rows/furnace.h"
#include "config/rows/instance.h"
#include "config/rows/kejin.h"
#include "config/rows/national_day.h"
#include "config/rows/pagoda.h"
#include "config/rows/reincarnation.h"
#include "config/rows/sevenday.h"
#include "config/rows/sign.h"
#include "config/rows/task.h"
#include "config/rows/world_boss.h"
#include "tables/endless/endless.h"
#include "tables/items/equip_show.h"
#include "tables/items/equip_slot_strength.h"
#include "tables/items/item.h"
#include "tables/items/lottery.h"
#include "tables/items/ring_strength.h"
#include "tables/skills/magic.h"

namespace {

using Cells = std::vector<std::string>;

template <class T>
std::vector<const T*> All() {
  auto rows = PlanTable::ConfigManager::GetConfigList<T>();
  EXPECT_TRUE(rows.has_value());
  return rows ? *rows : std::vector<const T*>{};
}

const PlanTable::Item* ItemOf(const std::string& cell) {
  return extendOfConfig::GetConfigById<PlanTable::Item>(std::stoi(cell.substr(0, cell.find('#'))));
}

// Calls `check` once per item cell of T's table, with the row id for the failure message.
template <class T>
int EachCell(const std::function<Cells(const T&)>& cells, const char* table) {
  int count = 0;
  for (const T* row : All<T>()) {
    for (const std::string& cell : cells(*row)) {
      ++count;
      EXPECT_NE(ItemOf(cell), nullptr) << table << " " << row->Id << " " << cell;
    }
  }
  return count;
}

TEST(TableReferences, EveryItemCellNamesAnItemRow) {
  using namespace PlanTable;
  std::map<std::string, int> counts;
  counts["Achieve"] = EachCell<Achieve>([](const Achieve& r) { return r.RewardItem; }, "Achieve");
  counts["Task"] = EachCell<Task>([](const Task& r) { return r.RewardItem; }, "Task");
  counts["Kejin"] = EachCell<Kejin>([](const Kejin& r) { return r.Reward; }, "Kejin");
  counts["Sign"] = EachCell<Sign>([](const Sign& r) { return Cells{r.Reward}; }, "Sign");
  counts["Sevenday"] = EachCell<Sevenday>([](const Sevenday& r) { return Cells{r.Reward}; }, "Sevenday");
  counts["NationalDay"] = EachCell<NationalDay>([](const NationalDay& r) { return r.Reward; }, "NationalDay");
  counts["Pagoda"] = EachCell<Pagoda>([](const Pagoda& r) { return r.Dropped1; }, "Pagoda");
  counts["Instance"] = EachCell<Instance>([](const Instance& r) { return r.EnterNeed; }, "Instance");
  counts["WorldBoss"] = EachCell<WorldBoss>([](const WorldBoss& r) { return r.EnterNeed; }, "WorldBoss");
  counts["Furnace"] = EachCell<Furnace>([](const Furnace& r) { return r.Needitem; }, "Furnace");
  counts["Reincarnation"] =
      EachCell<Reincarnation>([](const Reincarnation& r) { return r.NeedItem; }, "Reincarnation");
  counts["Endless"] = EachCell<Endless>([](const Endless& r) { return r.RewardItem; }, "Endless");
  counts["Lottery"] = EachCell<Lottery>([](const Lottery& r) { return Cells{r.Item}; }, "Lottery");
  counts["EquipSlotStrength"] =
      EachCell<EquipSlotStrength>([](const EquipSlotStrength& r) { return Cells{r.Item}; }, "EquipSlotStrength");
  counts["RingStrength"] =
      EachCell<RingStrength>([](const RingStrength& r) { return Cells{r.StrengthNeed}; }, "RingStrength");
  counts["Magic"] = EachCell<Magic>([](const Magic& r) { return r.LvItem; }, "Magic");
  counts["EquipShow"] = EachCell<EquipShow>(
      [](const EquipShow& r) {
        // The set's gold reward, then its member pieces (bare item ids).
        Cells all = r.Reward;
        all.insert(all.end(), r.EquipNeeds.begin(), r.EquipNeeds.end());
        return all;
      },
      "EquipShow");
  // Every table above names items; a table whose cells went missing would pass the loop vacuously.
  for (const auto& [table, count] : counts) EXPECT_GT(count, 0) << table;
  EXPECT_EQ(counts["Endless"], 900 * 3 + 100 * 4);
  EXPECT_EQ(counts["Pagoda"], 90 * 5 + 19 * 2);
}

TEST(TableReferences, EndlessFloorsNameTheirItemsAndSkills) {
  // The eleven reward items, by the names the trial page shows; none of them is equipment.
  const std::map<int32_t, std::string> items = {
      {1, "金币"},       {72, "金条"},         {74, "金盒"},       {75, "祝福油"},
      {107, "双倍卷轴"}, {114, "超级祝福油"},  {431, "黑铁矿"},    {436, "尸王单刷券"},
      {820, "中级佣兵券"}, {821, "高级佣兵券"}, {822, "顶级佣兵券"}};
  std::map<int32_t, int> used;
  for (const auto* floor : All<PlanTable::Endless>()) {
    for (const std::string& cell : floor->RewardItem) ++used[std::stoi(cell.substr(0, cell.find('#')))];
  }
  std::map<int32_t, std::string> usedNames;
  for (const auto& [id, n] : used) {
    const auto* item = extendOfConfig::GetConfigById<PlanTable::Item>(id);
    ASSERT_NE(item, nullptr) << id;
    usedNames[id] = item->Name;
    EXPECT_TRUE(item->StdMode == 31 || item->StdMode == 99) << id;
  }
  EXPECT_EQ(usedNames, items);

  // The five skills of a floor: four fixed single-level skills, then one level chosen by the last digit.
  const std::map<int32_t, std::string> skills = {
      {385, "攻击"},     {387, "猛击"},      {366, "会心一击"},   {363, "麻痹"},
      {13, "火球术12"},  {15, "施毒术2"},    {51, "爆裂火焰2"},   {86, "雷电术1"},
      {42, "刺杀剑术5"}, {182, "冰咆哮1"},   {194, "群体雷电术1"}, {230, "逐日剑法1"},
      {218, "烈火剑法1"}, {349, "雷霆剑法12"}};
  for (const auto& [id, name] : skills) {
    const auto* skill = extendOfConfig::GetConfigById<PlanTable::Magic>(id);
    ASSERT_NE(skill, nullptr) << id;
    EXPECT_EQ(skill->MagName, name) << id;
  }
  for (const auto* floor : All<PlanTable::Endless>()) {
    ASSERT_EQ(floor->MonSkill.size(), 5u) << floor->Id;
    for (int32_t id : floor->MonSkill) EXPECT_TRUE(skills.count(id)) << floor->Id << " " << id;
  }
}

}  // namespace
