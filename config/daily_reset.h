#pragma once
// What a new day resets in the role record, the same on the client at the daily push and on
// the development server at the first request of a day.
#include "protocol/shared/account_info.h"

namespace DailyReset {

// The daily counts back to their starting values: the world-boss entries cleared, 3 digs and 5
// plunders of the mine, 6 gold videos, 6 dig-shortening videos, 2 high-pick videos, 3 endless
// trials and no lottery refresh by video. A missing mine or video record is made first.
void ResetRole(LogicSer::AccountInfo& role);

}  // namespace DailyReset
