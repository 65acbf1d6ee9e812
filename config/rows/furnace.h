#pragma once
// Row of the "Furnace" design table. One censer level; Id is the level.
#include <cstdint>
#include <string>
#include <vector>

#include "table_store/config_base.h"

namespace PlanTable {

class Furnace : public ConfigBase {
 public:
  int32_t Limit = 0;
  std::vector<std::string> Needitem;  // upgrade cost from this level: itemId#count

  Furnace Clone() const { return *this; }
};

}  // namespace PlanTable
