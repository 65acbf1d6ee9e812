#pragma once
// Row of the "Kejin" design table. One step of the ingot-spending reward ladder.
#include <cstdint>
#include <string>
#include <vector>

#include "table_store/config_base.h"

namespace PlanTable {

class Kejin : public ConfigBase {
 public:
  int32_t Spend = 0;  // ingots spent that reach the step
  std::string Mail;
  std::string Describe;
  std::vector<std::string> Reward;  // itemId#count

  Kejin Clone() const { return *this; }
};

}  // namespace PlanTable
