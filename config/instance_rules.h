#pragma once
// Rules over map rows that the map list, the battle view and the player model share.
#include <cstdint>

#include "config/rows/instance.h"

namespace PlanTable {

// The map list shows a row unlocked when it asks for a rebirth level the character has reached,
// or, asking none (MetempLv 0), for a character level the character has reached. A row with a
// rebirth requirement ignores EnterMinLv.
bool InstanceUnlocked(const Instance& row, int32_t level, int32_t rebornLevel);

// Entering a safe map without a stay limit makes it the player's last safe map.
bool BecomesLastSafeMap(const Instance& row);

}  // namespace PlanTable
