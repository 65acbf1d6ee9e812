#pragma once
// Row of the "RingStrength" design table.
#include <cstdint>
#include <string>
#include <vector>

#include "table_store/config_base.h"

namespace PlanTable {

class RingStrength : public ConfigBase {
 public:
  int32_t RingId = 0;
  std::string StrengthNeed;

  RingStrength Clone() const { return *this; }
};

}  // namespace PlanTable
