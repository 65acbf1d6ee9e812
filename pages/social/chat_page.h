// The chat window (page type ChatPage, from the object template "chat/chat") with its system,
// world and guild channels, and the process-wide store of system lines. The world and guild
// histories belong to the chat connection, which calls Show when lines arrive. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "protocol/chat/chat.h"

class ChatPage : public engine::BehaviourComponent {
 public:
  // The chat channels.
  enum class ChatKind : int32_t { system = 0, world = 1, guild = 2 };

  // The system lines (rich text), oldest first, at most 50.
  static inline std::vector<std::string> systemMsg;

  // Adds a system line (dropping the oldest beyond 50) and announces it while the window shows the system channel.
  static void AddSystemMsg(const std::string& line);
  // Redraws the rows from the chat lines when kind is the channel the window shows; nothing otherwise.
  void Show(const std::vector<std::shared_ptr<Chat::ResChat>>& chats, ChatKind kind);
};
