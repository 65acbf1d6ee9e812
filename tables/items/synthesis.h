#pragma once
// Row of the "Synthesis" design table.
#include <cstdint>
#include <string>
#include <vector>

#include "table_store/config_base.h"

namespace PlanTable {

class Synthesis : public ConfigBase {
 public:
  int32_t Deduct = 0;  // item id of the three pieces combined
  int32_t Reward = 0;  // item id of the piece made
  int32_t Money = 0;   // gold asked for one combine

  Synthesis Clone() const { return *this; }
};

}  // namespace PlanTable
