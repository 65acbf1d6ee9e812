#include "config/config_log.h"

#include "engine/core/debug.h"

namespace PlanTable {

void ConfigLogError(const std::string& line) { engine::Debug::LogError(line); }

}  // namespace PlanTable
