#pragma once
// Row of the "Pagoda" design table. One demon-tower floor; Id is the floor number.
#include <cstdint>
#include <string>
#include <vector>

#include "table_store/config_base.h"

namespace PlanTable {

class Pagoda : public ConfigBase {
 public:
  std::string MonName;
  int32_t MonHp = 0;
  int32_t MonRecovery = 0;
  int32_t Attack1 = 0;
  int32_t Defense = 0;
  std::vector<std::string> Attribute;  // attrId#value
  std::string Dropped;  // drop group name
  std::vector<std::string> Dropped1;  // itemId#count, in display order

  Pagoda Clone() const { return *this; }
};

}  // namespace PlanTable
