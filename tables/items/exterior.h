#pragma once
// Row of the "Exterior" design table.
#include <cstdint>
#include <string>
#include <vector>

#include "table_store/config_base.h"

namespace PlanTable {

class Exterior : public ConfigBase {
 public:
  int32_t Type1 = 0;  // 1 frame, 2 air swirl, 3 wing, 4 title, 5 footprint
  std::string Name;
  std::string Effects;
  std::vector<std::string> Attribute1;  // "<attribute id>#<value>"

  Exterior Clone() const { return *this; }
};

}  // namespace PlanTable
