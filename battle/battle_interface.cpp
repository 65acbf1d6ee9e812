/*
 * Gives the interface's virtual destructor its single out-of-line definition.
 */
#include "battle/battle_interface.h"

namespace Battle {

BattleInterface::~BattleInterface() = default;

}  // namespace Battle
