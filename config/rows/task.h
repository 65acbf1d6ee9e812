#pragma once
// Row of the "Task" design table. One daily or weekly task.
#include <cstdint>
#include <string>
#include <vector>

#include "table_store/config_base.h"

namespace PlanTable {

class Task : public ConfigBase {
 public:
  int32_t TaskType = 0;  // 1 daily, 2 weekly
  int32_t Point = 0;
  int32_t Sign = 0;  // tier 1-4 within its block
  int32_t TaskRequire = 0;  // 1 kills, 2 minutes online, 3 gold, 4 experience, 5 market offers, 6 market buys
  int64_t RequireCount = 0;
  std::string TaskDes;
  std::vector<std::string> RewardItem;  // itemId#count
  std::string Icon;

  Task Clone() const { return *this; }
};

}  // namespace PlanTable
