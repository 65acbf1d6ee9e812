// The chat state the whole client shares: the chat channels, the system lines (the chat
// window's system channel and the battle page's chat strip both show them) and the channel the
// chat window shows. Whoever has a system line adds it here (the battle playback, the game
// connection's pushes); the views subscribe to kSystemMsgEvent. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/host/process_state.h"

struct ChatState {
  // The chat channels.
  enum class ChatKind : int32_t { system = 0, world = 1, guild = 2 };

  // System lines kept.
  static constexpr size_t kSystemLines = 50;
  // The event raised when a system line is added while the chat window shows the system channel.
  static constexpr const char* kSystemMsgEvent = "系统消息";
  // The notice kind of chat lines on the console.
  static constexpr const char* kNotice = "chat";

  // The system lines (rich text), oldest first, at most 50.
  static inline std::vector<std::string> systemMsg;
  // The channel the chat window shows; system when the process starts and whenever the window
  // is made.
  static inline ChatKind windowChannel = ChatKind::system;

  // Adds a system line (dropping the oldest beyond 50), posts it as a "chat" notice
  // ("系统: " and the line without its tags) and raises kSystemMsgEvent while the chat window
  // shows the system channel.
  static void AddSystemMsg(const std::string& line);
  // Posts a chat line (rich text) as a "chat" notice, without its tags.
  static void PostLine(const std::string& richText);
  // Text typed by another player as it is drawn: every "<" is followed by a zero-width space,
  // so no part of it is read as a rich-text tag; what the player reads is unchanged.
  static std::string ShownAsTyped(std::string_view typed);
  // Put back to their starting values for every test (ProcessState::Reset).
  static inline const ProcessState::Kept kept_{systemMsg, windowChannel};
};
