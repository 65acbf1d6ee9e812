#include "config/world_tables/level_stats.h"

#include <cmath>
#include <iterator>

namespace PlanTable {

namespace {

constexpr int32_t kHpToLevel24[] = {19,  24,  30,  37,  44,  52,  60,  69,  79,  89,  100, 111,
                                    123, 136, 149, 163, 177, 192, 208, 224, 241, 258, 276, 295};

}  // namespace

LevelStats LevelBaseStats(int32_t n) {
  LevelStats s{};
  if (n <= static_cast<int32_t>(std::size(kHpToLevel24))) {
    s.Hp = kHpToLevel24[n - 1];
    s.Mp = s.Hp * 6 / 5;  // 1.2 times, rounded down, in integers
  } else {
    // From level 24 on both grow by 8 % a level, rounded down.
    double growth = std::pow(1.08, n - 24);
    s.Hp = static_cast<int32_t>(std::floor(295 * growth));
    s.Mp = static_cast<int32_t>(std::floor(354 * growth));
  }
  s.MinAtk = 2 + (n + 2) / 5;
  s.MaxAtk = 4 + (n - 1) / 5;
  s.MinDef = 1 + (n - 1) / 13;
  s.MaxDef = 2 + (n + 5) / 13;
  return s;
}

}  // namespace PlanTable
