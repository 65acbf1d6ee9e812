/*
 * Answers two yes-or-no questions about a map row from its fields and the levels passed in.
 */
#include "config/instance_rules.h"

namespace PlanTable {

bool InstanceUnlocked(const Instance& row, int32_t level, int32_t rebornLevel) {
  if (row.MetempLv > 0) return rebornLevel >= row.MetempLv;
  return level >= row.EnterMinLv;
}

bool BecomesLastSafeMap(const Instance& row) { return row.Kind == 1 && row.EnterTimeLimit <= 0; }

}  // namespace PlanTable
