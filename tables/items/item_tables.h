#pragma once
// Builders of the item and equipment tables. Each adds its one table, named after its row class, to the map.
#include "table_store/config_base.h"

namespace PlanTable {

void BuildGroceryStore(TableMap& map);
void BuildExterior(TableMap& map);
void BuildEquipSlotStrength(TableMap& map);
void BuildRingStrength(TableMap& map);
void BuildLottery(TableMap& map);
void BuildEquipShow(TableMap& map);
void BuildSynthesis(TableMap& map);
void BuildEquipSlot(TableMap& map);
void BuildItem(TableMap& map);

}  // namespace PlanTable
