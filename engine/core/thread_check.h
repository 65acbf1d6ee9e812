// The guard of operations that belong to the engine's main thread.
//
//   if (!engine::OnMainThread("SocketTcp::SendDataToServer")) return;
//
// On the current engine's main thread (or when no engine runs) it returns true. Elsewhere it is a
// programming error: debug builds stop at an assertion; release builds log "<what>: called off
// the main thread; refused" as an error and return false, and the caller does nothing.
#pragma once

#include <cassert>
#include <string>

#include "engine/core/engine_log.h"
#include "engine/core/engine.h"

namespace engine {

inline bool OnMainThread(const char* what) {
  const Engine* current = Engine::Current();
  if (!current || current->IsMainThread()) return true;
  assert(!"called off the main thread");
  EngineLog::LogError(std::string(what) + ": called off the main thread; refused");
  return false;
}

}  // namespace engine
