#pragma once
// A value that follows a linear rule over a skill level k (1 to 12), in pieces: each piece holds
// A*k + B from its first level until the next piece starts. Plain literals, so that the rule
// tables of the skill rows compile as constant data.
#include <cstdint>

namespace PlanTable {

struct LevelPiece {
  int32_t From;  // first level of the piece; 0 ends the list
  int32_t A;
  int32_t B;
};

struct LevelRule {
  LevelPiece Pieces[12];

  int32_t At(int32_t k) const {
    const LevelPiece* hit = &Pieces[0];
    for (const LevelPiece& p : Pieces) {
      if (p.From == 0 || p.From > k) break;
      hit = &p;
    }
    return hit->A * k + hit->B;
  }
};

}  // namespace PlanTable
