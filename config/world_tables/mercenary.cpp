/*
 * Builds the Mercenary table for hero levels 1 to 61. BuildMercenary joins the n-th upNeed amount
 * with LevelBaseStats(n), the figures LvCnf also uses, so editing that function changes heroes and
 * characters together.
 */
#include "config/rows/mercenary.h"
#include "config/world_tables/level_stats.h"
#include "config/world_tables/world_tables.h"

#include <iterator>

namespace PlanTable {

namespace {

// The amount of level n stands at index n - 1. The last one does not fit in 32 bits, so the
// element type has to stay int64_t.
constexpr int64_t kUpNeed[] = {
    100LL,       400LL,       800LL,        1000LL,       2000LL,       4000LL,       10000LL,
    25000LL,     50000LL,     100000LL,     120000LL,     140000LL,     160000LL,     180000LL,
    210000LL,    240000LL,    270000LL,     300000LL,     320000LL,     350000LL,     370000LL,
    400000LL,    425000LL,    475000LL,     525000LL,     575000LL,     625000LL,     675000LL,
    725000LL,    775000LL,    830000LL,     890000LL,     1000000LL,    1300000LL,    1950000LL,
    2600000LL,   3750000LL,   4900000LL,    6050000LL,    7200000LL,    7212500LL,    10825000LL,
    14437500LL,  18050000LL,  21662500LL,   23537500LL,   25412500LL,   27287500LL,   29162500LL,
    31037500LL,  32912500LL,  43750000LL,   62500000LL,   125000000LL,  187500000LL,  250000000LL,
    406250000LL, 725000000LL, 1350000000LL, 1975000000LL, 999999999999LL,
};

}  // namespace

// A hero of level n has the base statistics of character level n.
void BuildMercenary(TableMap& map) {
  // The list decides how many levels exist: one more amount means one more row.
  constexpr int32_t kLevels = static_cast<int32_t>(std::size(kUpNeed));
  auto table = ConfigTable::Make<Mercenary>("Mercenary", kLevels);
  for (int32_t n = 1; n <= kLevels; ++n) {
    LevelStats s = LevelBaseStats(n);
    Mercenary row;
    row.Id = n;
    row.upNeed = kUpNeed[n - 1];
    row.Hp = s.Hp;
    row.Mp = s.Mp;
    row.MinAtk = s.MinAtk;
    row.MaxAtk = s.MaxAtk;
    row.MinDef = s.MinDef;
    row.MaxDef = s.MaxDef;
    // The top level gets one point more. The test follows kLevels, so the 91 moves to the new last
    // level when the list grows.
    row.Hit = n == kLevels ? 91 : 90;
    table.Add(std::move(row));
  }
  map.Add(std::move(table));
}

}  // namespace PlanTable
