#pragma once
// Row of the "Achieve" design table. One step of an achievement ladder.
#include <cstdint>
#include <string>
#include <vector>

#include "table_store/config_base.h"

namespace PlanTable {

class Achieve : public ConfigBase {
 public:
  int32_t Group = 0;  // ladder; the take request sends it
  std::string Type;  // progress key: kind or kind#qualifier
  int32_t NeedLevel = 0;
  int64_t Count = 0;  // progress needed
  std::string AchieveName;
  std::string AchieveDesc;
  std::string CompleteDesc;
  std::vector<std::string> RewardItem;  // itemId#count
  std::vector<std::string> RewardAttribute;  // attrId#value
  std::string AchieveIcon;

  Achieve Clone() const { return *this; }
};

}  // namespace PlanTable
