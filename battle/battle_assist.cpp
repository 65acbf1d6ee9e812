/*
 * Greedy walk over grid points: each pass lists the neighbours of the point reached, skips the
 * closed ones and moves to the one nearest the goal. Nothing is kept between calls.
 */
#include "battle/battle_assist.h"

#include <algorithm>
#include <optional>

namespace Battle {

std::vector<engine::Vector2> BattleAssist::EightPointList(engine::Vector2 p) {
  return {{p.x - 1, p.y},     {p.x + 1, p.y},     {p.x, p.y - 1},     {p.x, p.y + 1},
          {p.x - 1, p.y + 1}, {p.x + 1, p.y + 1}, {p.x - 1, p.y - 1}, {p.x + 1, p.y - 1}};
}

std::vector<engine::Vector2> BattleAssist::FindPath(const std::vector<engine::Vector2>& closePoint,
                                                    engine::Vector2 start, engine::Vector2 end) {
  std::vector<engine::Vector2> path;
  engine::Vector2 current = start;
  for (int pass = 0; pass < kPasses; ++pass) {
    std::optional<engine::Vector2> best;
    float bestDistance = 0;
    for (const engine::Vector2& next : EightPointList(current)) {
      if (std::find(closePoint.begin(), closePoint.end(), next) != closePoint.end()) continue;
      const float distance = (end - next).magnitude();
      // The strict comparison keeps the first of equals. From (0, 0) towards (2, 0) with nothing
      // closed, (1, 0) at distance 1 beats (1, 1) and (1, -1) at about 1.41.
      if (!best || distance < bestDistance) {
        best = next;
        bestDistance = distance;
      }
    }
    // Every neighbour is closed: the point reached stays, so no later step finds one either.
    if (!best) break;
    path.push_back(*best);
    current = *best;
  }
  return path;
}

}  // namespace Battle
