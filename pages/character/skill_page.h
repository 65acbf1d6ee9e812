// The skill page (child "skillPage" of the role window, page type SkillPage): the learnt skills
// and the three loadouts of five positions, one of them in use. Main thread only.
#pragma once

#include <cstdint>

#include "engine/core/behaviour.h"
#include "protocol/serializer/ordered_map.h"

class SkillPage : public engine::BehaviourComponent {
 public:
  // The position map (position 0-4 -> skill id) of the loadout in use, appended empty when missing; null before login.
  static Serializer::OrderedMap<int32_t, int32_t>* GetCurPos();
  // Rebuilds the skill list.
  void flashSkillList();
  // Redraws the five positions of the loadout in use.
  void loadPosList();
};
