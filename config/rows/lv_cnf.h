#pragma once
// Row of the "LvCnf" design table. One character level; Id is the level.
#include <cstdint>
#include <string>

#include "table_store/config_base.h"

namespace PlanTable {

class LvCnf : public ConfigBase {
 public:
  int64_t upNeed = 0;  // experience from this level to the next
  int32_t Hp = 0;
  int32_t Mp = 0;
  int32_t MinAtk = 0;
  int32_t MaxAtk = 0;
  int32_t MinMtk = 0;
  int32_t MaxMtk = 0;
  int32_t MinDtk = 0;
  int32_t MaxDtk = 0;
  int32_t MinDef = 0;
  int32_t MaxDef = 0;
  int32_t MinMdef = 0;
  int32_t MaxMdef = 0;
  int32_t Hit = 0;
  std::string Monkill;  // name of the level's reference monster

  LvCnf Clone() const { return *this; }
};

}  // namespace PlanTable
