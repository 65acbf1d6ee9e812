/*
 * Supplies what the two ad doors run while nothing else is installed: both write to the engine
 * log, and no mask or timer is started.
 */
#include "shell/ads/ad_doors.h"

#include <fmt/format.h>

#include "engine/core/engine_log.h"
#include "engine/core/notices.h"

void AdDoors::LoggedToast(std::string_view line) {
  engine::EngineLog::Log(fmt::format("toast: {}", line));
  engine::Notices::Post(engine::Notices::kToast, line);
}

std::function<void()> AdDoors::LoggedMask(std::string_view text, float seconds) {
  engine::EngineLog::Log(fmt::format("loading mask: {} ({} s)", text, seconds));
  return [] { engine::EngineLog::Log("loading mask ended"); };
}
