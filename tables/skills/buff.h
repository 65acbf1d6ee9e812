#pragma once
// Row of the "Buff" design table: one level of one timed state. The rows of one Group are the
// levels of one buff.
#include <cstdint>
#include <string>
#include <vector>

#include "table_store/config_base.h"

namespace PlanTable {

class Buff : public ConfigBase {
 public:
  std::string Name;
  int32_t CanDura = 0;
  std::string effectId;  // looping sprite set under "skill_p/", empty for none
  int32_t DamgePercent = 0;
  int32_t DmgValue = 0;
  int32_t UseMp = 0;
  int32_t HPrecovery = 0;
  std::vector<std::string> AttributeInfo;  // "<attribute id>#<signed value>"
  bool StopMove = false;
  int32_t Group = 0;

  Buff Clone() const { return *this; }
};

}  // namespace PlanTable
