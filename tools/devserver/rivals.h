// The canned rival roles of the game servers: a few made-up players who stand in the rankings,
// lead and fill the canned guilds, dig mines that can be plundered and sell on the trade
// market, so that every such page has someone besides the player. Fixed data: the same on
// every run. Their uids are far from real roles' uids (which start at 10 000 000).
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace devserver {

struct Rival {
  int64_t uid;
  const char* name;
  int32_t level;
  int32_t power;    // combat power
  int64_t kills;
  int32_t endless;  // endless-trial floors cleared
  const char* guild;  // canned guild, or empty
  int32_t rank;       // rank in that guild: 0 member, 1 officer, 2 vice leader, 3 leader
  bool online;
  int32_t mineLevel;  // -1: no dig running; 0 normal, 1 high
};

// A canned guild: its name, its member limit and the lowest level that may join.
struct CannedGuild {
  int32_t id;
  const char* name;
  int32_t minLevel;
};

std::span<const Rival> Rivals();
const Rival* FindRival(int64_t uid);
std::span<const CannedGuild> CannedGuilds();
const CannedGuild* FindCannedGuild(const std::string& name);
// The member limit of every guild.
inline constexpr int32_t kGuildMax = 50;

}  // namespace devserver
