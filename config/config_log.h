#pragma once
// Error-level log line of the design-table store, written to the engine log.
#include <string>

namespace PlanTable {

void ConfigLogError(const std::string& line);

}  // namespace PlanTable
