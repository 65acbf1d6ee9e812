/*
 * Adds the PkRobot table to the map without any rows.
 */
#include "config/rows/pk_robot.h"
#include "config/world_tables/world_tables.h"

namespace PlanTable {

void BuildPkRobot(TableMap& map) { map.Add(ConfigTable::Make<PkRobot>("PkRobot", 0)); }

}  // namespace PlanTable
