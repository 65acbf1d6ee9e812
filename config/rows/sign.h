#pragma once
// Row of the "Sign" design table. One day of the sign-in ladder.
#include <cstdint>
#include <string>

#include "table_store/config_base.h"

namespace PlanTable {

class Sign : public ConfigBase {
 public:
  std::string Reward;  // itemId#count

  Sign Clone() const { return *this; }
};

}  // namespace PlanTable
