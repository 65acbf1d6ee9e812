#pragma once
// Row of the "Sevenday" design table. One day of the seven-day gifts.
#include <cstdint>
#include <string>

#include "table_store/config_base.h"

namespace PlanTable {

class Sevenday : public ConfigBase {
 public:
  std::string Reward;  // itemId#count

  Sevenday Clone() const { return *this; }
};

}  // namespace PlanTable
