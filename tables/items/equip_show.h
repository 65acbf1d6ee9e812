/*
 * A plain row record filled by the table builder; Clone returns a copy with its own strings and
 * lists, so changing the copy leaves the original row as it was.
 */
#pragma once
// Row of the "EquipShow" design table.
#include <cstdint>
#include <string>
#include <vector>

#include "table_store/config_base.h"

namespace PlanTable {

class EquipShow : public ConfigBase {
 public:
  std::vector<std::string> Reward;
  std::vector<std::string> Reward0;
  std::vector<std::string> Reward1;
  std::vector<std::string> Reward2;
  std::vector<std::string> Reward3;
  std::vector<std::string> Reward4;
  std::vector<std::string> Reward5;
  int32_t LevelNeed = 0;
  std::vector<std::string> EquipNeeds;

  EquipShow Clone() const { return *this; }
};

}  // namespace PlanTable
