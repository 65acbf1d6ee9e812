#pragma once
// Row of the "WorldBoss" design table. One world boss of the world-boss page.
#include <cstdint>
#include <string>
#include <vector>

#include "table_store/config_base.h"

namespace PlanTable {

class WorldBoss : public ConfigBase {
 public:
  std::string Name;
  std::vector<std::string> EnterClock;  // fromHour#toHour
  int32_t Frequency = 0;  // entries per day
  int32_t EnterMinLv = 0;
  std::vector<std::string> EnterNeed;  // itemId#count
  int32_t MonGroup = 0;  // Monster row whose statistics stand for the boss

  WorldBoss Clone() const { return *this; }
};

}  // namespace PlanTable
