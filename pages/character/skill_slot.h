// One row of the skill page's list: a learnt skill with its figures, its mark when it stands on a
// position of the loadout in use, and its level-up and delete actions. Main thread only.
#pragma once

#include <memory>

#include "engine/core/behaviour.h"
#include "protocol/shared/account_info.h"

class SkillSlot : public engine::BehaviourComponent {
 public:
  // Draws the row for the skill record held in the player model and binds its two buttons.
  void Show(std::shared_ptr<LogicSer::SkillInfo> info);
};
