// A leaderboard list: ranking records drawn one row each in the recycling list of its node, with
// a value prefix and a divisor. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "protocol/logic/activities.h"

class RankContent : public engine::BehaviourComponent {
 public:
  // Draws the records, best first, each value divided by div (when 2 or more) after the prefix fix.
  void ShowRankList(const std::vector<std::shared_ptr<LogicSer::RankBean>>& beans, const std::string& fix,
                    int32_t div);
};
