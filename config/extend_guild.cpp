/*
 * Ranks guild members by one number built from position and online state, and sorts the larger
 * number first.
 */
#include "config/extend_guild.h"

#include <algorithm>

namespace Extend {

int32_t GuildPoint(const LogicSer::GuildPerson& p) {
  switch (p.TypeOfPerson) {
    case LogicSer::GuildPersonType::GuilderPlus: return 1000;
    case LogicSer::GuildPersonType::GuilderFu: return p.Online ? 600 : 500;
    case LogicSer::GuildPersonType::Officer: return p.Online ? 200 : 100;
    default: break;
  }
  if (p.Online) return 50;
  // Negated in 32 bits, so the most recently seen come first among offline members.
  uint32_t low = static_cast<uint32_t>(static_cast<uint64_t>(p.LastOnlineTime));
  // A LastOnlineTime of 10 gives -10 and 500 gives -500, so the 10 sorts first.
  return static_cast<int32_t>(0u - low);
}

void SortGuildPerson(std::vector<std::shared_ptr<LogicSer::GuildPerson>>& list) {
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
    // Two nulls compare false both ways, as the strict ordering of std::stable_sort requires.
    if (!a || !b) return a && !b;
    return GuildPoint(*a) > GuildPoint(*b);
  });
}

}  // namespace Extend
