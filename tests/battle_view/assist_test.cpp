// The grid helpers beside the world view: the eight neighbours in their order, and the five
// greedy steps towards a point that avoid the closed points and do not stop at the end.
#include <gtest/gtest.h>

#include <vector>

#include "battle/battle_assist.h"

namespace {

using Battle::BattleAssist;
using P = engine::Vector2;

TEST(BattleAssist, EightPointListGivesTheNeighboursInItsOwnOrder) {
  EXPECT_EQ(BattleAssist::EightPointList(P{5, 5}),
            (std::vector<P>{{4, 5}, {6, 5}, {5, 4}, {5, 6}, {4, 6}, {6, 6}, {4, 4}, {6, 4}}));
}

TEST(BattleAssist, FindPathTakesFiveGreedyStepsAroundTheClosedPoints) {
  // The eight neighbours of (1, 0), the start among them.
  const std::vector<P> aroundOne = BattleAssist::EightPointList(P{1, 0});
  struct Case {
    const char* name;
    std::vector<P> closed;
    P start, end;
    std::vector<P> path;
  } cases[] = {
      {"a free line: at the end it steps off and back", {}, {0, 0}, {3, 0}, {{1, 0}, {2, 0}, {3, 0}, {2, 0}, {3, 0}}},
      {"equal distances: the first in order", {}, {0, 0}, {0, 0}, {{-1, 0}, {0, 0}, {-1, 0}, {0, 0}, {-1, 0}}},
      {"a closed neighbour is passed over", {{-1, 0}}, {0, 0}, {0, 0}, {{1, 0}, {0, 0}, {1, 0}, {0, 0}, {1, 0}}},
      {"diagonal steps", {}, {0, 0}, {5, 5}, {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}},
      {"a step with every neighbour closed adds nothing, nor do the rest", aroundOne, {0, 0}, {5, 0}, {{1, 0}}},
      {"no open neighbour at all", BattleAssist::EightPointList(P{0, 0}), {0, 0}, {5, 0}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BattleAssist::FindPath(c.closed, c.start, c.end), c.path);
  }
}

}  // namespace
