/*
 * Puts a role's daily counters back in place.
 */
#include "config/daily_reset.h"

#include <memory>

namespace DailyReset {

void ResetRole(LogicSer::AccountInfo& role) {
  // The writes below go through both pointers, so they must be set first; a record already present
  // is kept with its other fields.
  if (!role.MineData) role.MineData = std::make_shared<LogicSer::MineRoleData>();
  if (!role.AdTimes) role.AdTimes = std::make_shared<LogicSer::AdTime>();
  role.WorldBossTimes.clear();
  role.MineData->DigMineTimes = 3;
  role.MineData->DigMinePkTimes = 5;
  role.AdTimes->LeftGoldAdTimes = 6;
  role.AdTimes->LeftDigMineDecTimes = 6;
  role.AdTimes->LeftSuperDigTimes = 2;
  role.EndlessLeftTimes = 3;
  role.LotteryAdFlashTimes = 0;
}

}  // namespace DailyReset
