#pragma once
// Row of the "Endless" design table: one floor of the endless trial; Id is the floor number.
#include <cstdint>
#include <string>
#include <vector>

#include "table_store/config_base.h"

namespace PlanTable {

class Endless : public ConfigBase {
 public:
  std::string Name;
  std::string MonName;
  int32_t Hp = 0;
  int32_t MonAtak = 0;
  int32_t MonDef = 0;
  std::vector<int32_t> MonSkill;  // "Magic" row ids
  int32_t MonDmgDesc = 0;
  int32_t MonSpeed = 0;
  std::vector<std::string> RewardItem;  // "<item id>#<count>"

  Endless Clone() const { return *this; }
};

}  // namespace PlanTable
