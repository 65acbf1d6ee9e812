// The guild page (hub child "guild"): joinable guilds and founding for a player without a guild;
// members, join requests, bulletin, reward and member management for a member. It keeps the
// player's own rank for the siege and raid panels. Main thread only.
#pragma once

#include "engine/core/behaviour.h"
#include "protocol/shared/shared_enums.h"

class Guild : public engine::BehaviourComponent {
 public:
  // The player's own rank in the guild, set from each member-page reply (Member until then).
  static inline LogicSer::GuildPersonType guildPersonSelfType = LogicSer::GuildPersonType::Member;
};
