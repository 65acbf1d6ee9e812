// The player's own rank in the guild, for the guild page, its siege tab and the castle-raid
// panel: Member until a member-page reply names it (the guild page sets it from each one).
// Main thread only.
#pragma once

#include "foundation/host/process_state.h"
#include "protocol/shared/shared_enums.h"

struct GuildRank {
  static inline LogicSer::GuildPersonType self = LogicSer::GuildPersonType::Member;
  // Put back to their starting values for every test (ProcessState::Reset).
  static inline const ProcessState::Kept kept_{self};
};
