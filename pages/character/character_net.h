// The game connection as the character pages reach it: the connection of the game connection's
// owner, or null (logged, naming the page and what is not sent) before there is one.
// Main thread only.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/engine_log.h"
#include "net/request/socket_tcp.h"
#include "net/services/logic_service.h"

namespace CharacterNet {

inline SocketTcp* Game(std::string_view page, std::string_view what) {
  LogicService* service = LogicService::GetInstance();
  if (!service || !service->net) {
    engine::EngineLog::LogError(std::string(page) + ": no game connection; " + std::string(what) + " is not sent");
    return nullptr;
  }
  return service->net.get();
}

}  // namespace CharacterNet
