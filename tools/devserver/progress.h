// The counters the game server keeps of a role (kills, gold and experience gained, time online,
// market trades, ads) and the daily and weekly resets, in days since 1970 (UTC) and weeks that
// start on a Monday. Tasks, achievements and the monster codex are read from these counters.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "protocol/logic/logic_ser.h"

namespace devserver {

struct RoleExtra;
struct StoredRole;

// Task requirements (the task table's TaskRequire).
enum TaskCount : int32_t { kTaskKills = 1, kTaskMinutes = 2, kTaskGold = 3, kTaskExp = 4, kTaskOffers = 5, kTaskBuys = 6 };

int32_t DayOf(int64_t now);
int32_t WeekOf(int64_t now);
// Seconds from now to the start of the next week.
int64_t WeekLeft(int64_t now);

// Adds n to a task counter of today and of this week.
void NoteCount(RoleExtra& extra, int32_t requirement, int64_t n);
// Gold (item 1) and experience (item 3) among the Add entries of an item-change list.
void NoteGains(RoleExtra& extra, const std::vector<std::shared_ptr<LogicSer::Item>>& changes);
void NoteKill(RoleExtra& extra, int32_t monsterId);
void NoteOnline(RoleExtra& extra, int64_t seconds);

// Makes the role's extra record when it has none (a file of an older run), and fills what a
// role record needs for the pages (one strengthening entry per slot).
void CompleteRole(StoredRole& role, int64_t now);
// The login day: consecutive login days counted on.
void NoteLogin(RoleExtra& extra, int64_t now);
// The daily reset when the day changed since the last one (and the weekly one when the week
// did): the counters the client resets at its daily push, and the server's day counters.
// True when a daily reset happened.
bool CatchUpDay(StoredRole& role, int64_t now);

}  // namespace devserver
