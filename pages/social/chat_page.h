// The chat window (page type ChatPage, from the object template "chat/chat") with its system,
// world and guild channels, over the chat state the whole client shares (ChatState: the system
// lines and the channel the window shows). The world and guild histories belong to the chat
// connection, which calls Show when lines arrive. Main thread only.
//
// The window binds its controls when it wakes (the loading sequence creates it once, hidden):
// the background closes it, the tabs switch the channel, "send" sends the typed line on the
// world or guild channel behind the chat feature's level gate. Lines of other players are
// drawn with their rich-text tags neutralised, so a name or a message cannot restyle the row;
// the histories keep them as the server sent them. Every line that arrives, and every system
// line, is posted as a "chat" notice.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "services/chat_service.h"
#include "protocol/chat/chat.h"
#include "state/chat_state.h"

namespace engine {
class ScrollView;
class TextInput;
class Transform;
}  // namespace engine

class ChatPage : public engine::BehaviourComponent {
 public:
  // The chat channels.
  using ChatKind = ChatState::ChatKind;

  // System lines kept.
  static constexpr size_t kSystemLines = ChatState::kSystemLines;
  // The event raised when a system line is added while the window shows the system channel.
  static constexpr const char* kSystemMsgEvent = ChatState::kSystemMsgEvent;
  // The notice kind of chat lines on the console.
  static constexpr const char* kNotice = ChatState::kNotice;

  // The system lines (rich text), oldest first, at most 50.
  static inline std::vector<std::string>& systemMsg = ChatState::systemMsg;

  // Adds a system line (dropping the oldest beyond 50) and announces it while the window shows the system channel.
  static void AddSystemMsg(const std::string& line) { ChatState::AddSystemMsg(line); }
  // Redraws the rows from the chat lines when kind is the channel the window shows; nothing otherwise.
  void Show(const std::vector<std::shared_ptr<Chat::ResChat>>& chats, ChatKind kind);
  // The chat connection's door: lines or a history arrived for the channel (kind as ChatKind). A
  // guild history whose newest line is of another guild than the role's is not drawn.
  void OnLinesArrived(const std::vector<std::shared_ptr<Chat::ResChat>>& chats, int32_t kind);

  // The channel the window shows.
  static ChatKind chatType() { return ChatState::windowChannel; }

  // A row of a chat line: "[server]" in green, the local time "MM/dd hh:mm", the sender with
  // " Lv." and the level in yellow, ": " and the message; sender and message neutralised.
  static std::string RowText(const Chat::ResChat& line);
  // The local time of a Unix second as "MM/dd hh:mm": the 12-hour clock without a day-half mark,
  // as the chat connection's line text writes it (ChatService::LineText).
  static std::string TimeText(int64_t unixSec);
  // Text typed by another player as it is drawn (ChatState::ShownAsTyped).
  static std::string ShownAsTyped(std::string_view typed) { return ChatState::ShownAsTyped(typed); }

  void OnWake() override;
  void OnActivate() override;
  void OnTeardown() override;

 private:
  // Redraws the system rows when the window shows the system channel.
  void Show();
  void OnTab(ChatKind kind, bool on);
  void OnGuildTab();
  void OnSend();
  // Stops the scroll tweens and scrolls to the bottom over the time.
  void ScrollToBottom(float seconds);
  // The scroll rule after a redraw: to the bottom only when the reader is at or near it.
  void FollowNewRows();
  // Draws one row per text; an empty list hides every row.
  void DrawRows(const std::vector<std::string>& texts, const std::vector<std::string>& names);
  void PostArrivedLine();

  static inline ChatKind& chatType_ = ChatState::windowChannel;

  engine::Transform* content_ = nullptr;  // "chatList/Viewport/Content"
  engine::ScrollView* rect_ = nullptr;    // "chatList"
  engine::TextInput* input_ = nullptr;    // "input"
  std::function<bool()> sendGuard_;
  // The guild whose channel was joined on the chat server; empty before the first join.
  std::string guildEntered_;
  // The window's send checks and its memory of the last world line.
  ChatSender sender_;
  // The newest line of the last arrival, and the last line posted to the console.
  ChatService::Line arrived_;
  ChatService::Line posted_;
};
