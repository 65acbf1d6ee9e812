// Two small path helpers over points of the grid. The world view walks its own routes
// (BattleInstance::FindPath); nothing in the client calls these. Any thread.
#pragma once

#include <vector>

#include "engine/core/math.h"

namespace Battle {

class BattleAssist {
 public:
  // The steps one FindPath takes.
  static constexpr int kPasses = 5;

  // The eight neighbours of the point at distance 1, in the order (x−1, y), (x+1, y), (x, y−1),
  // (x, y+1), (x−1, y+1), (x+1, y+1), (x−1, y−1), (x+1, y−1).
  static std::vector<engine::Vector2> EightPointList(engine::Vector2 point);

  // Five steps from start towards end: each takes the neighbour of the point reached that is not
  // in closePoint and lies nearest end (straight-line distance; the first in EightPointList's
  // order on a tie), appends it and goes on from it. A step without such a neighbour appends
  // nothing, and so do the steps after it. The walk does not stop at end: once there it steps
  // off and back. The points appended, at most five.
  static std::vector<engine::Vector2> FindPath(const std::vector<engine::Vector2>& closePoint, engine::Vector2 start,
                                               engine::Vector2 end);
};

}  // namespace Battle
