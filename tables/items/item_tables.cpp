#include "tables/items/item_tables.h"

// Not built yet: each builder adds nothing until its table lands.
namespace PlanTable {

void BuildGroceryStore(TableMap&) {}
void BuildExterior(TableMap&) {}
void BuildEquipSlotStrength(TableMap&) {}
void BuildRingStrength(TableMap&) {}
void BuildLottery(TableMap&) {}
void BuildEquipShow(TableMap&) {}
void BuildSynthesis(TableMap&) {}
void BuildEquipSlot(TableMap&) {}
void BuildItem(TableMap&) {}

}  // namespace PlanTable
