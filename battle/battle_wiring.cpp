#include "battle/battle_wiring.h"

void WireBattle() {
  // Each page adds its registrations and doors here.
}
