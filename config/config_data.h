#pragma once
// The table content of the design-table store: the 36 table builders and the one build of the
// store's table map. Main thread only; no locks.
#include "table_store/config_base.h"

namespace PlanTable {

class ConfigData {
 public:
  // The table-content singleton; the first call builds every table (if nothing touched the
  // tables before). It carries no data.
  static ConfigData* GetInstance();

  // The store's table map. The first touch builds all 36 tables into it, once per process.
  static const TableMap& classDataMap();

  // Runs the 36 builders, in their fixed order, into the given map (which the build fills and
  // never changes afterwards). A duplicate table or row id throws std::logic_error.
  static void BuildTables(TableMap& map);

  // How many times the store's own map was built (0 before the first touch, 1 afterwards).
  static int BuildCount();
};

}  // namespace PlanTable
