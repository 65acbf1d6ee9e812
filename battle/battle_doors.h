// The doors from the battle view to parts of the interface it refreshes but does not own, set
// once by whoever builds them (the battle view's wiring). An unset door logs once and does
// nothing. Main thread only.
#pragma once

#include <cstdint>

#include "foundation/host/door.h"

struct BattleDoors {
  // The top bar's hit-point and mana bars of the player's own role (TopUI.SetHpMp), with the
  // role's absolute values.
  static inline Door<void(int32_t hp, int32_t maxHp, int32_t mp, int32_t maxMp)> setTopHpMp{"BattleDoors.setTopHpMp"};
};
