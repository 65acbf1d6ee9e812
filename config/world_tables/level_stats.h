#pragma once
// Base statistics of a character level; the hero level table repeats them for its levels.
#include <cstdint>

namespace PlanTable {

struct LevelStats {
  int32_t Hp, Mp, MinAtk, MaxAtk, MinDef, MaxDef;
};

// Level n >= 1.
LevelStats LevelBaseStats(int32_t n);

}  // namespace PlanTable
