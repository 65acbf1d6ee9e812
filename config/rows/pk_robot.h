#pragma once
// Row of the "PkRobot" design table. A player-fight robot; the table is built empty and nothing reads it.
#include <cstdint>
#include <string>
#include <vector>

#include "table_store/config_base.h"

namespace PlanTable {

class PkRobot : public ConfigBase {
 public:
  std::string Name;
  std::vector<std::string> Attribute;
  int32_t BattleCntMin = 0;
  int32_t BattleCntMax = 0;

  PkRobot Clone() const { return *this; }
};

}  // namespace PlanTable
