#pragma once
// What each achievement step shows and grants, as plain literals in their own translation unit;
// BuildAchieve joins them to the ladders' ids, targets and target texts.
#include <cstddef>
#include <cstdint>

namespace PlanTable::AchieveRows {

// `rewardItem` and `rewardAttribute`: cells joined by '|', the empty text for none.
struct AchieveStep {
  int32_t id;
  const char* name;
  int32_t needLevel;
  const char* desc;
  const char* rewardItem;
  const char* rewardAttribute;
  const char* icon;
};

// One entry per step, in ascending id.
extern const AchieveStep kAchieveSteps[];
extern const std::size_t kAchieveStepCount;

}  // namespace PlanTable::AchieveRows
