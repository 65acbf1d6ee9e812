#pragma once
// Builders of the skill, buff and rune tables. Each adds its one table, named after its row class, to the map.
#include "table_store/config_base.h"

namespace PlanTable {

void BuildWeaponRune(TableMap& map);
void BuildBuff(TableMap& map);
void BuildRunes(TableMap& map);
void BuildMagic(TableMap& map);

}  // namespace PlanTable
