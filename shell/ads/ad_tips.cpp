/*
 * Forwards toasts and loading masks to the installed functions, tested afresh on each call, and
 * otherwise falls back to the log, so an unset function is never invoked.
 */
#include "shell/ads/ad_tips.h"

#include <fmt/format.h>

#include "engine/core/engine_log.h"
#include "engine/core/notices.h"

void AdTips::Fly(std::string_view line) {
  if (fly) {
    fly(line);
    return;
  }
  engine::EngineLog::Log(fmt::format("toast: {}", line));
  engine::Notices::Post(engine::Notices::kToast, line);
}

std::function<void()> AdTips::Loading(std::string_view text, float seconds) {
  if (loading) return loading(text, seconds);
  engine::EngineLog::Log(fmt::format("loading mask: {} ({} s)", text, seconds));
  return [] { engine::EngineLog::Log("loading mask ended"); };
}
