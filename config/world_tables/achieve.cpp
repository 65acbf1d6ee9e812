/*
 * Builds the achievement table by joining two sources on the step id. The ladders here give group,
 * type, target and target text; the step list declared in achieve_rows.h gives name, level,
 * description, rewards and icon. Rows come out ladder by ladder, so their order is not that of
 * their ids. The table reaches the map only after every step has found its data.
 */
#include "config/rows/achieve.h"
#include "config/world_tables/achieve_rows.h"
#include "config/world_tables/cells.h"
#include "config/world_tables/world_tables.h"

#include <iterator>
#include <stdexcept>
#include <string>

namespace PlanTable {

namespace {

// Size of the per-step arrays. The longest ladder, group 1, fills all 16 places, so a longer one
// needs this raised.
constexpr int kMaxSteps = 16;

// One ladder: its steps' ids and targets in ascending id. `completeDesc` holds "{Count}" where the
// step's target goes; `fixedDescs` replaces it per step where the ladder words its own texts.
struct Ladder {
  int32_t group;
  const char* type;
  // Number of places in use. The rest of each array is zero or null and must not be read, so this
  // has to match the lengths of ids and counts.
  int steps;
  int32_t ids[kMaxSteps];
  int64_t counts[kMaxSteps];
  // Null selects fixedDescs, which then needs a text for each step, since a std::string cannot be
  // made from null.
  const char* completeDesc;
  const char* fixedDescs[kMaxSteps];
};

// In build order: the order in which the store hands the rows out.
constexpr Ladder kLadders[] = {
    {27, "7", 1, {1}, {1}, "加入一次行会", {}},
    {1, "1", 16, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17},
     {500, 800, 1000, 2000, 5000, 10000, 20000, 50000, 100000, 200000, 500000, 1000000, 5000000,
      10000000, 50000000, 100000000},
     "击杀任意怪物{Count}只", {}},
    {2, "2#1", 2, {18, 109}, {10000, 20000}, "击杀鸡{Count}个", {}},
    {3, "2#49", 12, {19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30},
     {1, 10, 50, 100, 500, 1000, 5000, 10000, 50000, 100000, 500000, 1000000}, "击杀尸王{Count}只", {}},
    {4, "2#114", 5, {31, 32, 33, 34, 35}, {1, 50, 100, 500, 1000}, "击杀沃玛教主{Count}只", {}},
    {5, "2#128", 7, {36, 37, 38, 39, 40, 41, 42}, {1, 20, 50, 100, 200, 500, 1000},
     "击杀祖玛教主{Count}只", {}},
    {13, "2#66", 7, {110, 111, 112, 113, 114, 115, 116}, {1, 5, 10, 20, 50, 100, 200}, "触龙神{Count}只", {}},
    {14, "2#96", 7, {117, 118, 119, 120, 121, 122, 123}, {1, 20, 50, 100, 200, 500, 1000},
     "白野猪{Count}只", {}},
    {6, "2#144", 10, {43, 44, 45, 46, 47, 48, 49, 50, 51, 52},
     {1, 10, 50, 100, 500, 1000, 5000, 10000, 50000, 100000}, "击杀赤月恶魔{Count}只", {}},
    {7, "3", 10, {53, 54, 55, 56, 57, 58, 59, 60, 61, 62}, {5, 10, 15, 20, 25, 30, 35, 40, 45, 50},
     "等级达到{Count}级", {}},
    {8, "4", 10, {63, 64, 65, 66, 67, 68, 69, 70, 71, 72}, {2, 3, 4, 5, 6, 7, 10, 15, 20, 30},
     "连续登录{Count}天", {}},
    {9, "5", 12, {73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84},
     {1, 20, 100, 200, 500, 1000, 4444, 6666, 8888, 20000, 30000, 50000}, "PK死亡{Count}次", {}},
    {10, "6", 6, {85, 86, 87, 88, 89, 90}, {1000000, 5000000, 10000000, 100000000, 1000000000, 2000000000},
     nullptr, {"获得100W金币", "获得500W金币", "获得1000W金币", "获得1Y金币", "获得10Y金币", "获得20Y金币"}},
    {11, "10", 7, {91, 92, 93, 94, 95, 96, 97}, {100, 200, 500, 1000, 2000, 3000, 4000},
     "任务积分达到{Count}", {}},
    {12, "11", 8, {98, 99, 100, 101, 102, 103, 104, 105}, {5, 50, 100, 200, 500, 1000, 5000, 10000},
     "观看广告达到{Count}", {}},
    {15, "8", 7, {130, 131, 132, 133, 134, 135, 136}, {20, 50, 100, 200, 500, 1000, 2000},
     "通过交易所出售物品达到{Count}", {}},
    {16, "9", 8, {137, 138, 139, 140, 141, 142, 143, 144}, {20, 50, 100, 200, 500, 1000, 2000, 5000},
     "通过交易所购买物品达到{Count}", {}},
    {17, "12", 7, {145, 146, 147, 148, 149, 150, 151}, {1, 10, 20, 50, 100, 150, 200},
     "无尽之地试炼层数达到{Count}", {}},
};

// The sum of the steps of all ladders, passed as the table's capacity. Adjust it when a ladder
// gains or loses a step.
constexpr std::size_t kRows = 142;

// The step data of an id; a ladder step without its entry is a build error.
const AchieveRows::AchieveStep& StepOf(int32_t id) {
  // A linear scan, run once per step during the build; it does not depend on the order of the
  // entries.
  for (std::size_t i = 0; i < AchieveRows::kAchieveStepCount; ++i) {
    if (AchieveRows::kAchieveSteps[i].id == id) return AchieveRows::kAchieveSteps[i];
  }
  throw std::logic_error("Achieve: no step data for id " + std::to_string(id));
}

std::string CompleteDesc(const Ladder& ladder, int step) {
  if (ladder.completeDesc == nullptr) return ladder.fixedDescs[step];
  std::string text = ladder.completeDesc;
  std::size_t at = text.find("{Count}");
  // 7 is the length of "{Count}". Step 0 of group 1 has target 500 and gives "击杀任意怪物500只". A text
  // without the placeholder, as in group 27, is returned unchanged, and only the first placeholder
  // is replaced.
  if (at != std::string::npos) text.replace(at, 7, std::to_string(ladder.counts[step]));
  return text;
}

}  // namespace

void BuildAchieve(TableMap& map) {
  auto table = ConfigTable::Make<Achieve>("Achieve", kRows);
  for (const Ladder& ladder : kLadders) {
    for (int step = 0; step < ladder.steps; ++step) {
      Achieve row;
      row.Id = ladder.ids[step];
      row.Group = ladder.group;
      row.Type = ladder.type;
      row.Count = ladder.counts[step];
      row.CompleteDesc = CompleteDesc(ladder, step);
      // A ladder id without an entry throws here and abandons the whole build before the map is
      // touched.
      const AchieveRows::AchieveStep& s = StepOf(row.Id);
      row.NeedLevel = s.needLevel;
      row.AchieveName = s.name;
      row.AchieveDesc = s.desc;
      row.RewardItem = Cells(s.rewardItem);
      row.RewardAttribute = Cells(s.rewardAttribute);
      row.AchieveIcon = s.icon;
      table.Add(std::move(row));
    }
  }
  map.Add(std::move(table));
}

}  // namespace PlanTable
