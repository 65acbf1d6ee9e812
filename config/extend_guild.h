#pragma once
// Ordering of guild members for the guild page's member list.
#include <cstdint>
#include <memory>
#include <vector>

#include "protocol/logic/guild.h"

namespace Extend {

// The member's ordering key: leader 1000; deputy 600 online, 500 offline; officer 200 online,
// 100 offline; member 50 online, and offline minus the seconds offline (low 32 bits).
int32_t GuildPoint(const LogicSer::GuildPerson& person);

// Sorts in place, highest key first; equal keys keep their order. Null entries go last.
void SortGuildPerson(std::vector<std::shared_ptr<LogicSer::GuildPerson>>& list);

}  // namespace Extend
