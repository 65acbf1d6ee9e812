#pragma once
// Row of the "GroceryStore" design table.
#include <cstdint>
#include <string>
#include <vector>

#include "table_store/config_base.h"

namespace PlanTable {

class GroceryStore : public ConfigBase {
 public:
  int32_t City = 0;  // GameTown id
  std::string GoodsInfo;
  int32_t Max = 0;

  GroceryStore Clone() const { return *this; }
};

}  // namespace PlanTable
