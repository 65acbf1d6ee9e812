#pragma once
// Row of the "NationalDay" design table. One day of the holiday gifts.
#include <cstdint>
#include <string>
#include <vector>

#include "table_store/config_base.h"

namespace PlanTable {

class NationalDay : public ConfigBase {
 public:
  std::vector<std::string> Reward;  // three itemId#count cells; only the first is shown

  NationalDay Clone() const { return *this; }
};

}  // namespace PlanTable
