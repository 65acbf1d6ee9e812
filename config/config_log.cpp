/*
 * Forwards each error line unchanged to the engine log.
 */
#include "config/config_log.h"

#include "engine/core/engine_log.h"

namespace PlanTable {

void ConfigLogError(const std::string& line) { engine::EngineLog::LogError(line); }

}  // namespace PlanTable
