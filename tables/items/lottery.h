#pragma once
// Row of the "Lottery" design table.
#include <cstdint>
#include <string>
#include <vector>

#include "table_store/config_base.h"

namespace PlanTable {

class Lottery : public ConfigBase {
 public:
  int32_t Group = 0;
  int32_t Consumption = 0;
  bool only = false;
  int32_t Shield = 0;
  std::string Item;  // "<item id>#<count>"

  Lottery Clone() const { return *this; }
};

}  // namespace PlanTable
