/*
 * Checks the 1000 floors of the endless table against known rows and against rules worked out
 * again in the tests. Floors() builds the table once, and the table tests read that one copy
 * through Floor(), which throws on a missing floor, or through the list of rows. Reward cells are
 * text of the form item#count, and Split() turns them back into numbers. Fixed rows pin exact
 * values, while the loops hold the pattern on the floors between them. The last test calls
 * EndlessRewards directly, since the table has no row outside 1 to 1000.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/engine_log.h"
#include "tables/endless/endless.h"
#include "tables/endless/endless_rewards.h"
#include "tables/endless/endless_tables.h"

namespace PlanTable {
namespace {

using Cells = std::vector<std::string>;

// The map is a function static, so the first call builds it and the returned reference stays valid
// for the rest of the tests.
const ConfigTable& Floors() {
  static const TableMap map = [] {
    TableMap m;
    BuildEndless(m);
    return m;
  }();
  return *map.Find("Endless");
}

// Throwing on a missing floor fails the running test with the floor number and lets callers use
// the row without a null check.
const Endless& Floor(int32_t n) {
  const Endless* row = Floors().Get<Endless>(n);
  if (row == nullptr) throw std::out_of_range("no floor " + std::to_string(n));
  return *row;
}

// Cuts at the first '#': 431#100 gives {431, 100}. std::stoi throws when a part does not start
// with a number.
std::pair<int32_t, int32_t> Split(const std::string& cell) {
  size_t hash = cell.find('#');
  return {std::stoi(cell.substr(0, hash)), std::stoi(cell.substr(hash + 1))};
}

TEST(EndlessTable, HoldsFloors1To1000AndMissesOutsideThem) {
  auto rows = Floors().List<Endless>();
  ASSERT_EQ(rows.size(), 1000u);
  // List must give the rows in floor order, index 0 being floor 1. Together with the size this
  // rules out gaps and duplicates.
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i]->Id, int32_t(i + 1));
  for (int32_t n : {0, -1, 1001}) EXPECT_EQ(Floors().Get<Endless>(n), nullptr) << n;
  EXPECT_EQ(Floor(7).Name, "无尽之地7层");
  EXPECT_EQ(Floor(1000).Name, "无尽之地1000层");
}

TEST(EndlessTable, TellingRows) {
  struct Want {
    int32_t floor;
    const char* MonName;
    int32_t Hp, MonAtak, MonDef, fifthSkill;
  };
  for (const Want& w : {
           // Several picks sit on both sides of a change of pace: Hp grows by 5% from floor 1 to
           // 2, by 6% from 20 to 21 and by only 1% from 29 to 30.
           Want{1, "无尽恶魔", 150000, 340, 350, 13},
           Want{2, "无尽恶魔", 157500, 353, 364, 15},
           Want{10, "★督军★", 232699, 483, 498, 349},
           Want{20, "★守卫★", 379042, 716, 737, 349},
           Want{21, "无尽恶魔", 401785, 744, 766, 13},
           Want{29, "无尽恶魔", 640384, 1019, 1049, 218},
           Want{30, "★主宰★", 646788, 1060, 1091, 349},
           Want{31, "无尽恶魔", 653256, 1092, 1124, 13},
           Want{50, "☆★魔王★☆", 789204, 1915, 1971, 349},
           Want{60, "★督军★", 871772, 2573, 2649, 349},
           Want{61, "无尽恶魔", 880490, 2625, 2702, 13},
           Want{100, "☆★教主★☆", 1297950, 5682, 5850, 349},
           Want{101, "无尽恶魔", 1310930, 5728, 5896, 13},
           Want{150, "☆★魔王★☆", 2134651, 8464, 8713, 349},
           Want{151, "无尽恶魔", 2145324, 8532, 8783, 13},
           Want{200, "☆★教主★☆", 2739239, 12607, 12978, 349},
           Want{201, "无尽恶魔", 2752935, 12682, 13055, 13},
           Want{250, "☆★魔王★☆", 3515063, 17002, 17502, 349},
           Want{300, "☆★教主★☆", 4510619, 22930, 23605, 349},
           Want{301, "无尽恶魔", 4533172, 23022, 23699, 13},
           Want{400, "☆★教主★☆", 7427495, 34181, 35186, 349},
           Want{401, "无尽恶魔", 7464632, 34249, 35257, 13},
           Want{500, "☆★教主★☆", 12230622, 41741, 42968, 349},
           Want{750, "☆★魔王★☆", 42556314, 68785, 70808, 349},
           Want{1000, "☆★教主★☆", 148074218, 113350, 116684, 349},
       }) {
    SCOPED_TRACE(w.floor);
    const Endless& row = Floor(w.floor);
    EXPECT_EQ(row.Name, "无尽之地" + std::to_string(w.floor) + "层");
    EXPECT_EQ(row.MonName, w.MonName);
    EXPECT_EQ(row.Hp, w.Hp);
    EXPECT_EQ(row.MonAtak, w.MonAtak);
    EXPECT_EQ(row.MonDef, w.MonDef);
    // Four skills are the same on every floor, so a case states just the fifth. The order of the
    // five counts too.
    EXPECT_EQ(row.MonSkill, (std::vector<int32_t>{385, 387, 366, 363, w.fifthSkill}));
    EXPECT_EQ(row.MonDmgDesc, 20);
    EXPECT_EQ(row.MonSpeed, 1000);
  }
}

// Floors whose exact product lies near an integer, and band ends, where a careless formulation
// stores another number.
TEST(EndlessTable, CurvesKeepTheUnroundedValueAcrossFloorsAndBands) {
  // The member pointer names the column to read, so one list can mix cases of different columns.
  struct Want {
    int32_t floor;
    int32_t Endless::*column;
    int32_t value;
  };
  // A stored value is the integer part of a product that itself stays unrounded. Hp on floor 4 is
  // 150000 * 1.05^3 = 173643.75, stored as 173643; rounding to nearest would give 173644. Growing
  // from the stored number fails as well: 1% on top of floor 29's 640384 gives 646787, while floor
  // 30 holds 646788.
  for (const Want& w : {Want{3, &Endless::Hp, 165375}, Want{4, &Endless::Hp, 173643},
                        Want{520, &Endless::Hp, 13513560}, Want{512, &Endless::MonAtak, 42753},
                        Want{712, &Endless::MonAtak, 63755}, Want{191, &Endless::MonDef, 12079},
                        Want{9, &Endless::MonDef, 478}, Want{770, &Endless::MonDef, 73695}}) {
    EXPECT_EQ(Floor(w.floor).*w.column, w.value) << w.floor;
  }
}

TEST(EndlessTable, EveryColumnRisesStrictly) {
  struct Column {
    int32_t Endless::*field;
    int32_t smallestRise;
    int32_t toFloor;  // floor that the smallest rise reaches
  };
  // The smallest rise marks the flattest place of a curve. For Hp it is 646788 - 640384 = 6404 at
  // floor 30, for MonAtak 353 - 340 = 13 at the very start.
  for (const Column& c : {Column{&Endless::Hp, 6404, 30}, Column{&Endless::MonAtak, 13, 2},
                          Column{&Endless::MonDef, 14, 2}}) {
    int32_t smallest = INT32_MAX, at = 0;
    for (int32_t n = 2; n <= 1000; ++n) {
      const int32_t rise = Floor(n).*c.field - Floor(n - 1).*c.field;
      ASSERT_GT(rise, 0) << n;
      // The strict comparison keeps the first of equal rises, so the expected floor is the lowest
      // one with that rise.
      if (rise < smallest) {
        smallest = rise;
        at = n;
      }
    }
    EXPECT_EQ(smallest, c.smallestRise);
    EXPECT_EQ(at, c.toFloor);
  }
}

TEST(EndlessTable, MonsterNamesAndSkills) {
  const std::map<int32_t, std::string> names = {
      {10, "★督军★"},     {20, "★守卫★"},     {30, "★主宰★"},      {40, "★守护★"},
      {50, "☆★魔王★☆"}, {60, "★督军★"},     {90, "★守护★"},      {100, "☆★教主★☆"},
      {110, "★督军★"},    {150, "☆★魔王★☆"}, {990, "★守护★"},     {1000, "☆★教主★☆"},
      {11, "无尽恶魔"},    {999, "无尽恶魔"}};
  for (const auto& [floor, name] : names) EXPECT_EQ(Floor(floor).MonName, name) << floor;

  std::map<std::string, int> count;
  // Indexed by the last digit of the floor: 29 takes entry 9, which is 218, and a boss floor takes
  // entry 0, which is 349.
  const int32_t fifth[10] = {349, 13, 15, 51, 86, 42, 182, 194, 230, 218};
  for (const Endless* row : Floors().List<Endless>()) {
    ++count[row->MonName];
    EXPECT_EQ(row->MonSkill, (std::vector<int32_t>{385, 387, 366, 363, fifth[row->Id % 10]}));
  }
  // The counts add up to 1000. Four boss names come twice in a hundred floors (10 and 60 share
  // one), the other two once, on the fiftieth and the hundredth. Comparing whole maps also fails
  // on an unexpected name.
  EXPECT_EQ(count, (std::map<std::string, int>{{"无尽恶魔", 900},
                                               {"★督军★", 20},
                                               {"★守卫★", 20},
                                               {"★主宰★", 20},
                                               {"★守护★", 20},
                                               {"☆★魔王★☆", 10},
                                               {"☆★教主★☆", 10}}));
}

TEST(EndlessRewards, NormalFloorsFollowTheirDecade) {
  // One entry for each tens digit below floor 100: floors 1 to 9 use entry 0, and 91 to 99 use
  // entry 9, where item 72 takes the place of item 1.
  const Cells early[10] = {
      {"431#100", "1#200000", "75#1"},  {"431#150", "1#300000", "75#2"},
      {"431#200", "1#400000", "75#3"},  {"431#300", "1#500000", "75#4"},
      {"431#400", "1#600000", "75#5"},  {"431#600", "1#700000", "75#6"},
      {"431#700", "1#800000", "75#7"},  {"431#800", "1#900000", "75#8"},
      {"431#900", "1#1000000", "75#9"}, {"431#1000", "72#1", "75#10"}};
  // Used from floor 201 on. The counts drop back in the middle of a hundred, so 249 gets 13 but
  // 251 gets 10.
  const int32_t oil[10] = {9, 10, 11, 12, 13, 10, 11, 12, 13, 14};
  for (int32_t n = 1; n <= 999; ++n) {
    if (n % 10 == 0) continue;
    // For floor 575, h is 5 and j is 7, which gives 72#5 and 75#12.
    const int32_t h = n / 100, j = n / 10 % 10;
    Cells want = h == 0   ? early[j]
                 : h == 1 ? Cells{"431#" + std::to_string(100 * (j + 1)), "72#1",
                                  "75#" + std::to_string(j + 1)}
                          : Cells{"431#2100", "72#" + std::to_string(h), "75#" + std::to_string(oil[j])};
    ASSERT_EQ(Floor(n).RewardItem, want) << n;
  }
  EXPECT_EQ(Floor(249).RewardItem, (Cells{"431#2100", "72#2", "75#13"}));
  EXPECT_EQ(Floor(251).RewardItem, (Cells{"431#2100", "72#2", "75#10"}));
  EXPECT_EQ(Floor(575).RewardItem, (Cells{"431#2100", "72#5", "75#12"}));
  EXPECT_EQ(Floor(999).RewardItem, (Cells{"431#2100", "72#9", "75#14"}));
}

// Each boss floor's list checked cell by cell against the pattern of the lists and its named
// departures.
TEST(EndlessRewards, BossFloorsFollowThePatternAndItsDepartures) {
  // Entry 0 of both ore lists is a filler, because p runs from 1 to 10.
  const int32_t oreEven[11] = {0, 500, 1000, 1500, 2000, 3000, 3000, 3500, 4000, 4500, 20000};
  const int32_t oreOdd[11] = {0, 5000, 6000, 7000, 8000, 20000, 9000, 10000, 12000, 15000, 50000};
  // One row for each hundred: the count of the fourth cell on the boss floors before the middle
  // one, then on those after it.
  const int32_t halves[10][2] = {{5, 10},  {15, 20}, {25, 30}, {35, 26}, {31, 36},
                                 {27, 32}, {37, 28}, {33, 38}, {29, 34}, {39, 30}};
  const std::map<int32_t, int32_t> otherItem = {{40, 821}, {310, 74}, {340, 822}, {960, 74}, {990, 821}};
  const int32_t itemByTens[10] = {436, 72, 107, 114, 820, 436, 72, 107, 114, 820};
  for (int32_t n = 10; n <= 1000; n += 10) {
    SCOPED_TRACE(n);
    const Cells& cells = Floor(n).RewardItem;
    ASSERT_EQ(cells.size(), 4u);
    // Subtracting 1 first keeps a hundredth floor in the hundred it closes: 100 gives b = 0 and p
    // = 10, 110 gives b = 1 and p = 1.
    const int32_t b = (n - 1) / 100, p = (n - 1) % 100 / 10 + 1;
    auto [ore, oreCount] = Split(cells[0]);
    auto [bar, barCount] = Split(cells[1]);
    auto [oil, oilCount] = Split(cells[2]);
    auto [item, count] = Split(cells[3]);
    EXPECT_EQ(std::tie(ore, bar, oil), std::make_tuple(431, 72, 75));
    // Each pair of hundreds adds 20000. Floor 1000 has b = 9 and p = 10, so 20000 * 4 + 50000 =
    // 130000.
    EXPECT_EQ(oreCount, 20000 * (b / 2) + (b % 2 == 0 ? oreEven : oreOdd)[p]);

    int32_t wantBar = p == 10 ? 50 * (b + 1) : p == 5 ? 20 * b - 10 : 5 * (b + 1);
    // The first hundred departs from the rule: the formula for p == 5 would give -10 on floor 50,
    // and floors 60 to 90 hold 10 instead of 5.
    if ((n >= 60 && n <= 90) || n == 50) wantBar = 10;
    EXPECT_EQ(barCount, wantBar);

    // The floor below a boss is a normal one, and its third cell is item 75. The boss repeats that
    // count, plus one on hundredth floors and, from 250 on, on fiftieth ones: 999 has 14, so 1000
    // has 15.
    const int32_t below = Split(Floor(n - 1).RewardItem[2]).second;
    EXPECT_EQ(oilCount, below + (p == 10 || (p == 5 && n >= 250) ? 1 : 0));

    auto departure = otherItem.find(n);
    EXPECT_EQ(item, departure != otherItem.end() ? departure->second : itemByTens[n / 10 % 10]);

    int32_t want;
    if (p == 5 || p == 10) {
      // Floors 50, 100 and 200 have counts of their own, where the formula would give 9, 10 and
      // 12. Floor 1000 follows it: 1000 / 50 + 8 = 28.
      want = n == 50 ? 5 : n == 100 ? 20 : n == 200 ? 30 : n / 50 + 8;
    } else {
      const int32_t half = halves[b][p < 5 ? 0 : 1];
      want = half;
      // A half value of 35 or more holds only for the two inner floors of its half. In the fourth
      // hundred 320 and 330 get 35, while 310 gets 35 - 31 = 4 and 340 gets 35 - 30 = 5.
      if (half >= 35 && (p == 1 || p == 6)) want = half - 31;
      if (half >= 35 && (p == 4 || p == 9)) want = half - 30;
      if (n == 960 || n == 990) want = 1;
    }
    EXPECT_EQ(count, want);
  }
  // No two boss floors share a list, and 10 and 60 repeat a cell.
  std::set<Cells> lists;
  for (int32_t n = 10; n <= 1000; n += 10) lists.insert(Floor(n).RewardItem);
  EXPECT_EQ(lists.size(), 100u);
  EXPECT_EQ(Floor(10).RewardItem, (Cells{"431#500", "72#5", "75#1", "72#5"}));
  EXPECT_EQ(Floor(60).RewardItem, (Cells{"431#3000", "72#10", "75#6", "72#10"}));
  EXPECT_EQ(Floor(1000).RewardItem, (Cells{"431#130000", "72#500", "75#15", "436#28"}));
}

TEST(EndlessRewards, OnlyTheKnownItemsWithinTheirRanges) {
  const std::set<int32_t> items = {1, 72, 74, 75, 107, 114, 431, 436, 820, 821, 822};
  for (const Endless* row : Floors().List<Endless>()) {
    ASSERT_EQ(row->RewardItem.size(), row->Id % 10 == 0 ? 4u : 3u) << row->Id;
    for (const std::string& cell : row->RewardItem) {
      auto [item, count] = Split(cell);
      EXPECT_TRUE(items.count(item)) << row->Id << " " << cell;
      EXPECT_GE(count, 1);
      EXPECT_LE(count, 1000000);
      // Writing the numbers back must give the same text, which rules out leading zeros, blanks
      // and trailing characters that std::stoi would accept.
      EXPECT_EQ(cell, std::to_string(item) + "#" + std::to_string(count));
    }
  }
}

// Floors outside 1 to 1000 have no rewards: an empty list and a logged error, never a read past
// the boss lists (floor 1010 or 0 would index them out of range).
TEST(EndlessRewards, FloorsOutsideTheTrialGiveNothingAndAreLogged) {
  std::vector<std::string> errors;
  const int sink = engine::EngineLog::AddSink([&](engine::LogLevel type, std::string_view line) {
    // Only errors are kept, so lines of other levels do not upset the counts below.
    if (type == engine::LogLevel::Error) errors.emplace_back(line);
  });
  // 0, -10, 1010 and 2000 are multiples of ten like the boss floors and the others are not, so
  // both kinds are tried. The int32_t limits cover arithmetic that would overflow ahead of a range
  // test.
  for (int32_t floor : {0, -10, -1, 1001, 1010, 2000, INT32_MIN, INT32_MAX}) {
    errors.clear();
    EXPECT_TRUE(EndlessRewards::ForFloor(floor).empty()) << floor;
    ASSERT_EQ(errors.size(), 1u) << floor;
    EXPECT_NE(errors[0].find("no floor " + std::to_string(floor)), std::string::npos) << errors[0];
  }
  // Both end floors are valid and must leave the log silent.
  errors.clear();
  EXPECT_EQ(EndlessRewards::ForFloor(1).size(), 3u);
  EXPECT_EQ(EndlessRewards::ForFloor(1000).size(), 4u);
  EXPECT_TRUE(errors.empty());
  engine::EngineLog::RemoveSink(sink);
}

}  // namespace
}  // namespace PlanTable
