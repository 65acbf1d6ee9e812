#pragma once
// Row of the "Mercenary" design table. One hero level; Id is the level.
#include <cstdint>

#include "table_store/config_base.h"

namespace PlanTable {

class Mercenary : public ConfigBase {
 public:
  int64_t upNeed = 0;  // experience to reach this level from the one below
  int32_t Hp = 0;
  int32_t Mp = 0;
  int32_t MinAtk = 0;
  int32_t MaxAtk = 0;
  int32_t MinDef = 0;
  int32_t MaxDef = 0;
  int32_t Hit = 0;

  Mercenary Clone() const { return *this; }
};

}  // namespace PlanTable
