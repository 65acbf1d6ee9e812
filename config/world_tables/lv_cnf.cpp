/*
 * Builds the LvCnf table, one row for each character level from 1 to 99. The basic combat figures
 * come from LevelBaseStats, which the Mercenary table uses too, so a change there reaches both
 * tables. BuildLvCnf adds the upNeed amount, the columns it derives from the shared figures and
 * the monster label made by Monkill.
 */
#include "config/rows/lv_cnf.h"
#include "config/world_tables/level_stats.h"
#include "config/world_tables/world_tables.h"

#include <iterator>
#include <string>

namespace PlanTable {

namespace {

constexpr int32_t kLevels = 99;

// Levels 1 to 69; every later level needs the last value again.
constexpr int64_t kUpNeed[] = {
    200LL,          800LL,          1600LL,         2000LL,         4000LL,
    8000LL,         20000LL,        50000LL,        100000LL,       200000LL,
    300000LL,       420000LL,       600000LL,       720000LL,       840000LL,
    960000LL,       1080000LL,      1200000LL,      1800000LL,      2200000LL,
    2600000LL,      3000000LL,      3400000LL,      3800000LL,      4200000LL,
    4600000LL,      5000000LL,      5400000LL,      5800000LL,      6200000LL,
    7600000LL,      9000000LL,      10400000LL,     20800000LL,     31200000LL,
    41600000LL,     60000000LL,     78400000LL,     96800000LL,     115200000LL,
    230800000LL,    346400000LL,    462000000LL,    577600000LL,    693200000LL,
    753200001LL,    813200002LL,    873200003LL,    933200004LL,    993200005LL,
    1053200006LL,   1400000000LL,   2000000000LL,   4000000000LL,   6000000000LL,
    8000000000LL,   13000000000LL,  23200000000LL,  43200000000LL,  63200000000LL,
    83200000000LL,  123200000000LL, 243200000000LL, 393200000000LL, 493200000000LL,
    593200000000LL, 693200000000LL, 793200000000LL, 893200000000LL,
};
// Used for levels 70 to 99 and 100000000000 above the amount of level 69. Amounts from level 54 on
// no longer fit in 32 bits.
constexpr int64_t kUpNeedFrom70 = 993200000000LL;

// The reference monster: "1级怪" up to level 5, then one per five levels up to "45级怪" (46-50),
// and "50级怪" above.
std::string Monkill(int32_t n) {
  // Integer division rounds down to a multiple of five: level 37 gives 36 / 5 * 5 = 35 and level
  // 50 gives 45. Levels 1 to 5 would come out as 0, so they are set to 1.
  int32_t step = n <= 5 ? 1 : n >= 51 ? 50 : (n - 1) / 5 * 5;
  return std::to_string(step) + "级怪";
}

}  // namespace

void BuildLvCnf(TableMap& map) {
  auto table = ConfigTable::Make<LvCnf>("LvCnf", kLevels);
  for (int32_t n = 1; n <= kLevels; ++n) {
    LevelStats s = LevelBaseStats(n);
    LvCnf row;
    row.Id = n;
    row.upNeed = n <= static_cast<int32_t>(std::size(kUpNeed)) ? kUpNeed[n - 1] : kUpNeedFrom70;
    row.Hp = s.Hp;
    row.Mp = s.Mp;
    row.MinAtk = row.MinMtk = row.MinDtk = s.MinAtk;
    row.MaxAtk = row.MaxMtk = row.MaxDtk = s.MaxAtk;
    row.MinDef = s.MinDef;
    row.MaxDef = s.MaxDef;
    // Both ends are taken from MaxDef, not MinDef: level 1 has MaxDef 2 and gets 1 to 3, level 8
    // has MaxDef 3 and gets 2 to 4.
    row.MinMdef = s.MaxDef - 1;
    row.MaxMdef = s.MaxDef + 1;
    row.Hit = 90;
    row.Monkill = Monkill(n);
    table.Add(std::move(row));
  }
  map.Add(std::move(table));
}

}  // namespace PlanTable
