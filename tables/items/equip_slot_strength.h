#pragma once
// Row of the "EquipSlotStrength" design table.
#include <cstdint>
#include <string>
#include <vector>

#include "table_store/config_base.h"

namespace PlanTable {

class EquipSlotStrength : public ConfigBase {
 public:
  int64_t NeedGold = 0;
  std::string Item;  // "<item id>#<count>"
  int32_t Attribute = 0;
  std::vector<std::string> RewardAttribute;  // "<attribute id>#<value>"

  EquipSlotStrength Clone() const { return *this; }
};

}  // namespace PlanTable
