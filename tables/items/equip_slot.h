#pragma once
// Row of the "EquipSlot" design table.
#include <cstdint>
#include <string>
#include <vector>

#include "table_store/config_base.h"

namespace PlanTable {

class EquipSlot : public ConfigBase {
 public:
  std::string Name;
  int32_t Cd = 0;
  int32_t Type = 0;  // 0 plain attributes, otherwise the special effect kind
  int32_t Rate = 0;  // chance in hundredths of a percent
  int32_t value = 0;
  int32_t continued = 0;
  std::vector<std::string> Attribute;  // "<attribute id>#<value>"
  int32_t Probability = 0;

  EquipSlot Clone() const { return *this; }
};

}  // namespace PlanTable
