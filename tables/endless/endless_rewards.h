#pragma once
// Reward cells ("<item id>#<count>") of the endless-trial floors: three on a normal floor, by the
// floor's hundreds and tens digits; four on a boss floor (a multiple of 10), each with a list of
// its own.
#include <cstdint>
#include <string>
#include <vector>

namespace PlanTable::EndlessRewards {

// The cells of floor 1 to 1000, in the order the page shows them; for any other floor none,
// with a logged error.
std::vector<std::string> ForFloor(int32_t floor);

}  // namespace PlanTable::EndlessRewards
