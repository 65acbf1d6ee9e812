/*
 * Computes the 90 floors of the Pagoda table: the monster, its strength and its drops. BuildPagoda
 * must climb floor by floor from 1, because hp and bonus are running sums that grow by the step
 * StepOf finds for the current floor; leaving out a floor would shift the sums of those above it.
 * The other values depend on the floor number alone and come from formulas, bands or literal
 * lists.
 */
#include "config/rows/pagoda.h"
#include "config/world_tables/cells.h"
#include "config/world_tables/world_tables.h"

#include <iterator>
#include <string>

namespace PlanTable {

namespace {

constexpr int32_t kFloors = 90;

// Monsters of floors 1 to 30; floors 31-60 are their "暗之" forms, 61-90 their "变异" forms.
constexpr const char* kBaseNames[] = {
    "稻草人",   "多角虫",   "森林雪人", "雪人王",   "半兽统领", "沃玛狼王", "骷髅精灵", "尸王",
    "邪恶钳虫", "触龙神",   "牛魔王",   "白野猪",   "石墓尸王", "邪恶蝎蛇", "沃玛教主", "祖玛教主",
    "黄泉教主", "双头金刚", "双头血魔", "赤月恶魔", "幻境恶魔", "白野猪王", "尸霸",     "虹魔教主",
    "万年尸妖", "魔龙树妖", "狂暴尸霸", "重装使者", "魔龙教主", "火龙王",
};

// Growth per floor up to and including `last`.
struct Step {
  int32_t last;
  int32_t step;
};
// Added to the starting 5000, these steps reach 200000000 on floor 90, which still fits int32_t.
constexpr Step kHpSteps[] = {{3, 3000},    {11, 4000},    {15, 7000},    {16, 9000},
                             {20, 10000},  {25, 20000},   {35, 30000},   {36, 80000},
                             {40, 100000}, {50, 200000},  {60, 500000},  {70, 1000000},
                             {76, 2000000}, {80, 5000000}, {85, 10000000}, {90, 20000000}};
constexpr Step kBonusSteps[] = {{11, 5},  {16, 10}, {21, 15}, {26, 20},
                                {31, 30}, {36, 40}, {46, 50}, {90, 100}};

// Takes the first band whose last floor is not below `floor`, so the bands must be listed in
// ascending order. A floor beyond the final band adds 0.
int32_t StepOf(const Step* steps, std::size_t count, int32_t floor) {
  for (std::size_t i = 0; i < count; ++i) {
    if (floor <= steps[i].last) return steps[i].step;
  }
  return 0;
}

// The two extra reward cells of floor 1 and of every fifth floor.
struct ExtraDrop {
  int32_t floor;
  const char* cells;
};
constexpr ExtraDrop kExtraDrops[] = {
    {1, "816#1|826#1"},  {5, "816#1|826#1"},  {10, "816#2|826#1"}, {15, "817#1|826#1"},
    {20, "816#2|826#1"}, {25, "816#2|826#1"}, {30, "817#1|826#1"}, {35, "816#3|827#1"},
    {40, "817#1|827#1"}, {45, "817#2|827#1"}, {50, "818#1|827#1"}, {55, "817#2|827#1"},
    {60, "817#2|827#1"}, {65, "818#1|827#1"}, {70, "817#2|828#1"}, {75, "818#2|828#1"},
    {80, "818#2|828#1"}, {85, "818#2|828#1"}, {90, "818#2|828#1"},
};

std::string MonName(int32_t n) {
  // Has to come before the range tests, which would otherwise catch floor 52.
  if (n == 52) return "变异稻草人";  // instead of "暗之白野猪王"
  if (n <= 30) return kBaseNames[n - 1];
  if (n <= 60) return std::string("暗之") + kBaseNames[n - 31];
  return std::string("变异") + kBaseNames[n - 61];
}

// The bands differ in length: floor 15 already belongs to the second group, which covers 16
// floors.
const char* DropGroup(int32_t n) {
  if (n <= 14) return "爬塔1";
  if (n <= 30) return "爬塔2";
  if (n <= 45) return "爬塔3";
  if (n <= 60) return "爬塔4";
  if (n <= 75) return "爬塔5";
  return "爬塔6";
}

}  // namespace

void BuildPagoda(TableMap& map) {
  auto table = ConfigTable::Make<Pagoda>("Pagoda", kFloors);
  int32_t hp = 5000;
  int32_t bonus = 0;  // c: 0 up to floor 6
  for (int32_t n = 1; n <= kFloors; ++n) {
    // Floor 1 keeps the starting value; floor 2 has 5000 + 3000 = 8000 and floor 4 has 15000.
    if (n > 1) hp += StepOf(kHpSteps, std::size(kHpSteps), n);
    if (n > 6) bonus += StepOf(kBonusSteps, std::size(kBonusSteps), n);

    int32_t a, b;
    // On even floors a equals b, on odd ones b is one ahead. The growth per floor is a half up to
    // 49, then one, then one and a half from 61: floor 49 gives 24 and 25, floor 50 gives 26 and
    // 26, floor 60 gives 36 and 36, floor 61 gives 37 and 38.
    if (n <= 49) {
      a = n / 2;
      b = (n + 1) / 2;
    } else if (n <= 60) {
      a = 2 * (n / 2) - 24;
      b = n - 24;
    } else {
      a = 36 + 3 * (n - 60) / 2;
      b = 36 + (3 * (n - 60) + 1) / 2;
    }

    Pagoda row;
    row.Id = n;
    row.MonName = MonName(n);
    row.MonHp = hp;
    row.MonRecovery = 5 * n + 5;
    row.Attack1 = 27 * n + 18;
    row.Defense = 36 * n + 14;
    row.Attribute.reserve(n >= 7 ? 4 : 2);
    row.Attribute.push_back(Cell(3, a));
    row.Attribute.push_back(Cell(4, b));
    if (n >= 7) {
      row.Attribute.push_back(Cell(1, bonus));
      row.Attribute.push_back(Cell(2, bonus));
    }
    row.Dropped = DropGroup(n);

    // The three slopes meet without a jump: 80 on floor 15, 90 on 16, 230 on 30, 250 on 31.
    int32_t ironOre = n <= 15 ? 5 * n + 5 : n <= 30 ? 80 + 10 * (n - 15) : 230 + 20 * (n - 30);
    std::vector<std::string> extras;
    for (const ExtraDrop& extra : kExtraDrops) {
      // At most one entry matches; on the other floors extras stays empty and the row has five
      // cells.
      if (extra.floor == n) {
        for (std::string& cell : Cells(extra.cells)) extras.push_back(std::move(cell));
      }
    }
    row.Dropped1.reserve(5 + extras.size());
    // The id changes every 30 floors and the amount rises by one every two floors, then restarts:
    // floor 30 gives 823#15, floor 31 gives 824#1.
    row.Dropped1.push_back(Cell(823 + (n - 1) / 30, (n - 1) % 30 / 2 + 1));
    row.Dropped1.push_back(Cell(n <= 29 ? 819 : n <= 60 ? 820 : 821, 1));
    row.Dropped1.push_back(Cell(55, b));
    row.Dropped1.push_back(Cell(431, ironOre));
    // Cell 1 grows from 10000 to 950000 on floor 31; from floor 32 cell 72 replaces it, with
    // amount 1 up to floor 45 and 4 from floor 76.
    row.Dropped1.push_back(n <= 15   ? Cell(1, 10000 * n)
                           : n <= 31 ? Cell(1, 150000 + 50000 * (n - 15))
                                     : Cell(72, (n - 1) / 15 - 1));
    for (std::string& cell : extras) row.Dropped1.push_back(std::move(cell));
    table.Add(std::move(row));
  }
  map.Add(std::move(table));
}

}  // namespace PlanTable
