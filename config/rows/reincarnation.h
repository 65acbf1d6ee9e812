#pragma once
// Row of the "Reincarnation" design table. One rebirth level; Id is the level reached.
#include <cstdint>
#include <string>
#include <vector>

#include "table_store/config_base.h"

namespace PlanTable {

class Reincarnation : public ConfigBase {
 public:
  int32_t Needlevel = 0;  // character level needed
  int32_t Deduction = 0;
  std::vector<std::string> AttributeInfo;  // attrId#value, the bonus held at this level
  std::vector<std::string> NeedItem;  // itemId#count

  Reincarnation Clone() const { return *this; }
};

}  // namespace PlanTable
