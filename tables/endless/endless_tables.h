#pragma once
// Builders of the endless-trial tables. Each adds its one table, named after its row class, to the map.
#include "table_store/config_base.h"

namespace PlanTable {

void BuildEndless(TableMap& map);

}  // namespace PlanTable
