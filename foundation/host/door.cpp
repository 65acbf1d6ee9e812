/*
 * Logs an unset door's use once, until logged_ is cleared.
 */
#include "foundation/host/door.h"

#include "engine/core/engine_log.h"

void DoorBase::LogUnset() const {
  if (logged_) return;
  logged_ = true;
  engine::EngineLog::LogError(std::string(name_) + " is not wired");
}
