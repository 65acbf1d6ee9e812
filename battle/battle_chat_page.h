// The chat strip of the battle page: a read-only view of the last chat lines with its own three
// channel tabs (system, world, guild), independent of the chat window's channel. It keeps no
// lines: the system lines are the shared chat state's (ChatState::systemMsg), the world and
// guild histories the chat connection's (ChatService). A new line of any channel puts the red dot on
// the world tab while that tab is off. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "foundation/host/process_state.h"
#include "protocol/chat/chat.h"
#include "state/chat_state.h"

namespace engine {
class ScrollView;
class Toggle;
}  // namespace engine

class BattleChatPage : public engine::BehaviourComponent {
 public:
  using Lines = std::vector<std::shared_ptr<Chat::ResChat>>;

  // The strip's own channel; system at start, kept for the whole process.
  static inline ChatState::ChatKind chatType = ChatState::ChatKind::system;

  // The row list "chatList/Viewport/Content" (every row a text, the first the row template), the
  // scroll view "chatList" and the world tab's toggle, which carries the red dot.
  engine::Ref<engine::Transform> content;
  engine::Ref<engine::ScrollView> rect;
  engine::Ref<engine::Toggle> worldToggle;

  // Redraws the rows from chat lines when kind is the strip's channel; a missing or empty list hides every row.
  void Show(const Lines* chats, ChatState::ChatKind kind);
  void Show(const Lines& chats, ChatState::ChatKind kind) { Show(&chats, kind); }
  // Redraws the rows from the system lines when the strip's channel is system.
  void Show(const std::vector<std::string>& systemMsg);
  // The time of a line: Unix seconds as local "MM/dd hh:mm" (12-hour clock, no day-half mark).
  static std::string timeStamp(int64_t timeStampSec);

  void OnWake() override;
  void OnTeardown() override;

 private:
  void OnSystemLine();
  void OnNewChat();
  void OnTab(ChatState::ChatKind kind, bool on);
  // The list of the player's guild, or null.
  static const Lines* GuildHistory();
  // Scrolls to the bottom over 1 s, stopping the view's running tweens first.
  void ScrollToBottom();
  // After a redraw: a reader at the bottom (below 0.1) is kept there; one scrolled up stays put.
  void FollowBottom();
  // Put back to their starting values for every test (ProcessState::Reset).
  static inline const ProcessState::Kept kept_{chatType};
};
