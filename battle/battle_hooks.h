// Doors from the battle view to parts of the interface it refreshes but does not own. Whoever
// builds such a part sets its door once (the client's wiring); an unset door does nothing, so
// the battle view runs headless and in tests without them. Main thread only.
#pragma once

#include <cstdint>
#include <functional>

struct BattleHooks {
  // The top bar's hit-point and mana bars of the player's own role (TopUI.SetHpMp), with the
  // role's absolute values. Unset: nothing.
  static inline std::function<void(int32_t hp, int32_t maxHp, int32_t mp, int32_t maxMp)> setTopHpMp;
};
