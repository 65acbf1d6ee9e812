#pragma once
// Error-level log line of the design-table store. Goes to stderr until the engine log is in place.
#include <string>

namespace PlanTable {

void ConfigLogError(const std::string& line);

}  // namespace PlanTable
