// The achievement steps as built: titles, levels, rewards, bonus kinds per ladder and icons.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "config/rows/achieve.h"
#include "tables/items/item.h"
#include "tests/config_data/table_rows.h"

namespace {

using PlanTable::Achieve;
using Strings = std::vector<std::string>;
using table_rows::All;
using table_rows::CountCell;
using table_rows::Row;

// Two tests check the achievement table: one walks its rows and holds every step to shared rules,
// the other compares six chosen rows with fixed values. Reward and bonus cells are text such as
// "429#3", and the two helpers here cut a cell at its first '#' into "429" and "3". On a cell
// without '#' both would return the whole text, so the tests check a cell with CountCell before
// they use its parts.
std::string Before(const std::string& cell) { return cell.substr(0, cell.find('#')); }
std::string After(const std::string& cell) { return cell.substr(cell.find('#') + 1); }

TEST(AchieveTable, EveryStepHasItsTitleRewardsAndBonus) {
  // The bonus kinds each ladder grants; "5|6": either or both.
  const std::map<int32_t, std::set<Strings>> kinds = {
      {1, {{"14"}}},        {2, {{"14"}}},        {8, {{"14"}}},        {10, {{"14"}}},
      {11, {{"14"}}},       {3, {{"1", "2"}}},    {4, {{"1", "2"}}},    {5, {{"1", "2"}}},
      {6, {{"1", "2"}}},    {13, {{"1", "2"}}},   {14, {{"1", "2"}}},   {7, {{"7"}}},
      {12, {{"7"}}},        {27, {{"7"}}},        {9, {{"5"}, {"6"}, {"5", "6"}}},
      {15, {{"7", "15"}}},  {16, {{"14", "16"}}}, {17, {{"14", "7"}}},
  };
  const std::set<std::string> icons = {"hz_jingyan", "hz_shanghai", "hz_huishou", "hz_jianshang"};
  std::set<std::string> names;
  std::map<int32_t, std::set<std::string>> iconsPerGroup;
  for (const Achieve* a : All<Achieve>()) {
    SCOPED_TRACE(a->Id);
    EXPECT_FALSE(a->AchieveName.empty());
    // The second member of insert's result is false for a name seen before, so two steps may not
    // share a title, even across ladders.
    EXPECT_TRUE(names.insert(a->AchieveName).second) << a->AchieveName;
    EXPECT_FALSE(a->AchieveDesc.empty());
    EXPECT_GE(a->NeedLevel, 1);
    EXPECT_LE(a->NeedLevel, 50);
    EXPECT_LE(a->RewardItem.size(), 2u);
    for (const std::string& cell : a->RewardItem) {
      ASSERT_TRUE(CountCell(cell)) << cell;
      const auto* item = extendOfConfig::GetConfigById<PlanTable::Item>(std::stoi(Before(cell)));
      // This has to be an ASSERT, because the next check reads the item's name through the
      // pointer. For the cell "429#3" the reward text must hold that item's name followed by "*3".
      ASSERT_NE(item, nullptr) << cell;
      // The reward text names each item with its count.
      EXPECT_NE(a->AchieveDesc.find(item->Name + "*" + After(cell)), std::string::npos) << a->AchieveDesc;
    }
    Strings bonus;
    for (const std::string& cell : a->RewardAttribute) {
      ASSERT_TRUE(CountCell(cell)) << cell;
      bonus.push_back(Before(cell));
    }
    // The order of the bonus cells counts: {"14", "7"} passes for ladder 17 and {"7", "14"} does
    // not. A group that the map lacks makes at() throw, which fails the test, so a new ladder
    // needs an entry above.
    EXPECT_TRUE(kinds.at(a->Group).count(bonus)) << a->Group;
    // Kinds 1 and 2 must come with equal amounts, as in "1#10" and "2#10".
    if (bonus == Strings{"1", "2"}) { EXPECT_EQ(After(a->RewardAttribute[0]), After(a->RewardAttribute[1])); }
    if (a->Group == 16) {
      EXPECT_EQ(a->AchieveIcon.find_first_not_of("0123456789"), std::string::npos) << a->AchieveIcon;
      EXPECT_FALSE(a->AchieveIcon.empty());
    } else {
      EXPECT_TRUE(a->AchieveIcon.empty() || icons.count(a->AchieveIcon)) << a->AchieveIcon;
    }
    // An empty icon goes into the set as well, so a ladder with an icon on some steps and none on
    // others counts two and fails below. Group 16 has numeric icons and is left out.
    if (a->Group != 16) iconsPerGroup[a->Group].insert(a->AchieveIcon);
  }
  // Repeated names already fail above, so this also fixes the number of steps at 142.
  EXPECT_EQ(names.size(), 142u);
  // A ladder keeps one icon on all its steps; some ladders have none.
  bool someEmpty = false;
  for (const auto& [group, used] : iconsPerGroup) {
    EXPECT_EQ(used.size(), 1u) << group;
    someEmpty = someEmpty || used.count("");
  }
  EXPECT_TRUE(someEmpty);
}

TEST(AchieveTable, TellingSteps) {
  struct Case {
    int32_t id, group;
    const char* type;
    int64_t count;
    const char* name;
    Strings items, bonus;
  };
  const Case cases[] = {
      {1, 27, "7", 1, "老大我同你混", {}, {"7#5"}},
      {2, 1, "1", 500, "初露锋芒", {"1#10000"}, {"14#1"}},
      {19, 3, "2#49", 1, "遇见尸王[1]", {"429#3"}, {"1#10", "2#10"}},
      {77, 9, "5", 500, "死得其所", {"429#5", "637#1"}, {"5#2", "6#1"}},
      {90, 10, "6", 2000000000, "迪拜王子", {"606#1"}, {"14#1"}},
      {151, 17, "12", 200, "试炼王者", {"916#1"}, {"14#5", "7#5"}},
  };
  for (const Case& c : cases) {
    const Achieve& a = Row<Achieve>(c.id);
    SCOPED_TRACE(c.id);
    EXPECT_EQ(a.Group, c.group);
    EXPECT_EQ(a.Type, c.type);
    EXPECT_EQ(a.Count, c.count);
    EXPECT_EQ(a.AchieveName, c.name);
    EXPECT_EQ(a.RewardItem, c.items);
    EXPECT_EQ(a.RewardAttribute, c.bonus);
  }
}

}  // namespace
