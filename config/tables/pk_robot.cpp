/*
 * Registers a table without rows, so a lookup by name finds an empty table rather than null.
 */
#include "config/rows/pk_robot.h"
#include "config/tables/world_tables.h"

namespace PlanTable {

void BuildPkRobot(TableMap& map) { map.Add(ConfigTable::Make<PkRobot>("PkRobot", 0)); }

}  // namespace PlanTable
