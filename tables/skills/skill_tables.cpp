#include "tables/skills/skill_tables.h"

// Not built yet: each builder adds nothing until its table lands.
namespace PlanTable {

void BuildWeaponRune(TableMap&) {}
void BuildRunes(TableMap&) {}

}  // namespace PlanTable
