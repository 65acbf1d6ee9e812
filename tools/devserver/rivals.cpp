/*
 * Holds the fixed tables of rivals and guilds and looks them up by a linear search, with null for
 * no match. The tables are constants of static lifetime, so the spans and pointers handed out stay
 * valid throughout the run.
 */
#include "tools/devserver/rivals.h"

namespace devserver {
namespace {

constexpr CannedGuild kGuilds[] = {{1, "龙城霸业", 1}, {2, "逍遥阁", 10}, {3, "烈焰盟", 30}};

// The order matters to the market, which assigns its canned offers to sellers from the top. Guild
// names must match kGuilds exactly, since FindCannedGuild compares whole names.
constexpr Rival kRivals[] = {
    {9'000'001, "剑圣无名", 48, 52000, 182000, 120, "龙城霸业", 3, true, 1},
    {9'000'002, "道长青云", 45, 47000, 151000, 96, "龙城霸业", 2, true, 0},
    {9'000'003, "烈火法师", 41, 39000, 98000, 71, "龙城霸业", 1, false, -1},
    {9'000'004, "冷月无声", 38, 33000, 76000, 55, "逍遥阁", 3, true, 0},
    {9'000'005, "逍遥子", 33, 26000, 51000, 40, "逍遥阁", 0, false, 1},
    {9'000'006, "狂刀战神", 30, 22000, 43000, 31, "烈焰盟", 3, false, 0},
    {9'000'007, "小小刺客", 22, 12000, 21000, 15, "", 0, true, 0},
    {9'000'008, "新手阿强", 9, 2500, 3200, 2, "", 0, true, -1},
};

}  // namespace

std::span<const Rival> Rivals() { return kRivals; }

const Rival* FindRival(int64_t uid) {
  for (const Rival& r : kRivals) {
    if (r.uid == uid) return &r;
  }
  return nullptr;
}

std::span<const CannedGuild> CannedGuilds() { return kGuilds; }

const CannedGuild* FindCannedGuild(const std::string& name) {
  for (const CannedGuild& g : kGuilds) {
    if (name == g.name) return &g;
  }
  return nullptr;
}

}  // namespace devserver
