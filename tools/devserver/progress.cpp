/*
 * Turns events of play into day, week and lifetime counters in RoleExtra, and clears the day and
 * week ones when their period is over. Times are Unix seconds, and periods are compared by day and
 * week numbers stored in the record. CompleteRole has to run first for a role without an extra
 * record, because CatchUpDay does nothing without one. CatchUpDay should come before counts of a
 * new day are noted, or it would clear them along with the old ones.
 */
#include "tools/devserver/progress.h"

#include <algorithm>

#include "config/daily_reset.h"
#include "tools/devserver/canned_world.h"
#include "tools/devserver/role_store.h"

namespace devserver {
namespace {

constexpr int64_t kDay = 86400;
// 1970-01-01 was a Thursday: day 4 is the first Monday.
constexpr int64_t kMondayOffset = 3;

void Bump(Serializer::OrderedMap<int32_t, int64_t>& map, int32_t key, int64_t n) {
  if (int64_t* v = map.Find(key)) {
    *v += n;
  } else {
    map.Set(key, n);
  }
}

}  // namespace

int32_t DayOf(int64_t now) { return static_cast<int32_t>(std::max<int64_t>(0, now) / kDay); }

// The offset moves the week's edge to Monday: day 3, a Sunday, gives 6 / 7 = 0, and day 4 gives 7
// / 7 = 1.
int32_t WeekOf(int64_t now) { return static_cast<int32_t>((DayOf(now) + kMondayOffset) / 7); }

int64_t WeekLeft(int64_t now) {
  // The inverse of WeekOf, giving the next week's first day. At the start of day 4 it is 2 * 7 - 3
  // = 11, so seven days or 604800 seconds are left.
  const int64_t nextWeekDay = (static_cast<int64_t>(WeekOf(now)) + 1) * 7 - kMondayOffset;
  return std::max<int64_t>(0, nextWeekDay * kDay - now);
}

void NoteCount(RoleExtra& extra, int32_t requirement, int64_t n) {
  if (n <= 0) return;
  Bump(extra.DayCounts, requirement, n);
  Bump(extra.WeekCounts, requirement, n);
}

void NoteGains(RoleExtra& extra, const std::vector<std::shared_ptr<LogicSer::Item>>& changes) {
  for (const auto& c : changes) {
    if (!c || c->ChangeType != LogicSer::ChangeType::Add || c->Count <= 0) continue;
    if (c->ItemId == CannedWorld::kGold) {
      // A lifetime total, which the resets leave alone, unlike the task counter below.
      extra.GoldGot += c->Count;
      NoteCount(extra, kTaskGold, c->Count);
    } else if (c->ItemId == CannedWorld::kExperience) {
      NoteCount(extra, kTaskExp, c->Count);
    }
  }
}

void NoteKill(RoleExtra& extra, int32_t monsterId) {
  ++extra.Kills;
  Bump(extra.KillsByMonster, monsterId, 1);
  NoteCount(extra, kTaskKills, 1);
}

void NoteOnline(RoleExtra& extra, int64_t seconds) {
  if (seconds <= 0) return;
  // Counts the whole minutes crossed, so short stretches add up: with 50 seconds stored, 20 more
  // give 70 / 60 - 50 / 60 = 1. Day and week keep separate remainders because they are reset at
  // different times.
  const int64_t dayBefore = extra.DayOnlineSec / 60, weekBefore = extra.WeekOnlineSec / 60;
  extra.DayOnlineSec += seconds;
  extra.WeekOnlineSec += seconds;
  Bump(extra.DayCounts, kTaskMinutes, extra.DayOnlineSec / 60 - dayBefore);
  Bump(extra.WeekCounts, kTaskMinutes, extra.WeekOnlineSec / 60 - weekBefore);
}

void CompleteRole(StoredRole& role, int64_t now) {
  if (!role.Extra) {
    role.Extra = std::make_shared<RoleExtra>();
    // Stamped with the current day and week, so a new record does not trigger a reset at the first
    // CatchUpDay.
    role.Extra->CreatedDay = DayOf(now);
    role.Extra->Day = DayOf(now);
    role.Extra->Week = WeekOf(now);
  }
  if (!role.Info) return;
  auto& info = *role.Info;
  for (int32_t slot = 1; slot <= 17; ++slot) {
    const auto index = static_cast<LogicSer::EquipIndex>(slot);
    // Only missing slots are added, so strengthening already in the record survives repeated
    // calls.
    const bool known = std::any_of(info.SlotList.begin(), info.SlotList.end(),
                                   [&](const auto& s) { return s && s->Index == index; });
    if (known) continue;
    auto entry = std::make_shared<LogicSer::EquipSlotStrength>();
    entry->Index = index;
    info.SlotList.push_back(entry);
  }
  // The mine desk dereferences AdTimes and MineData without testing them, so these must exist
  // before its requests run.
  if (!info.AdTimes) info.AdTimes = std::make_shared<LogicSer::AdTime>();
  if (!info.MineData) info.MineData = std::make_shared<LogicSer::MineRoleData>();
  if (!info.AutoSell) info.AutoSell = std::make_shared<LogicSer::AutoSell>();
  if (!info.Package) info.Package = std::make_shared<LogicSer::Package>();
  UnlockHeroes(info);
}

void NoteLogin(RoleExtra& extra, int64_t now) {
  const int32_t today = DayOf(now);
  if (extra.LastLoginDay == today) return;
  // With a last login on day 100, day 101 extends the run by one, while day 103 starts it again at
  // 1.
  extra.LoginDays = extra.LastLoginDay == today - 1 ? extra.LoginDays + 1 : 1;
  extra.LastLoginDay = today;
}

bool CatchUpDay(StoredRole& role, int64_t now) {
  if (!role.Extra || !role.Info) return false;
  RoleExtra& extra = *role.Extra;
  const int32_t today = DayOf(now), week = WeekOf(now);
  // Done before the early return below and not reflected in the result, which speaks of the day
  // alone.
  if (extra.Week != week) {
    extra.Week = week;
    extra.WeekCounts.clear();
    extra.WeekOnlineSec = 0;
    extra.WeekTasksTaken.clear();
  }
  if (extra.Day == today) return false;
  extra.Day = today;
  extra.DayCounts.clear();
  extra.DayOnlineSec = 0;
  extra.DayTasksTaken.clear();
  extra.ShopBoughtToday.clear();
  extra.BossDamageToday.clear();
  // What the client resets itself at the daily push.
  DailyReset::ResetRole(*role.Info);
  return true;
}

}  // namespace devserver
