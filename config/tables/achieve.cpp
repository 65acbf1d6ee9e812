#include "config/rows/achieve.h"
#include "config/tables/world_tables.h"

namespace PlanTable {

// The achievement ladders are still to be written; the table exists without rows until then.
void BuildAchieve(TableMap& map) { map.Add(ConfigTable::Make<Achieve>("Achieve", 142)); }

}  // namespace PlanTable
