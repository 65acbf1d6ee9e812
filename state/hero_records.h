// The hero records of the player's role, as the hero page, the censer and the battle view look
// them up: the player model keeps them (ServerData::roleInfo->HeroList); a hero's record is
// made on first use, once its rank row allows it for the role's rebirth level. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "protocol/shared/account_info.h"

struct HeroRecords {
  // The player model's record of hero uid (created on first use), or null while the hero is locked.
  static std::shared_ptr<LogicSer::HeroData> GetHeroData(int32_t uid);
  // Whether hero uid is unlocked for the role's rebirth level (false without a rank row or a role).
  static bool Unlocked(int32_t uid);
};
