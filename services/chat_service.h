// The owner of the chat server connection and of the client's chat histories: an engine
// component of the game scene, reached through its static `instance` or GetInstance().
//
// The login page hands it the chat endpoint of the server choice (InitSer); the connection opens
// only once the player has entered the game with a character (StartServer). On connect it
// assigns the role to the chat server, which answers with the recent world history. Every line
// the server pushes on 520 goes into the world history or into the guild history of its guild
// (`Way`), each capped at 50 by dropping the oldest line as a new one arrives (and histories of
// at most kGuildHistories guilds), and the chat page is asked to redraw when it is registered. After a reconnect the role is assigned again, once
// the game connection has the role in play (after servers restart together its relogin comes
// first), and the world history replaced; the guild histories stay.
//
// Lines the player sends come back from the server like any other line; the client never adds
// them itself. ChatSender holds the chat window's checks before a send.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "foundation/host/door.h"
#include "foundation/host/process_state.h"
#include "net/request/socket_tcp.h"
#include "protocol/chat/chat.h"

class ChatService : public engine::BehaviourComponent {
 public:
  using Line = std::shared_ptr<Chat::ResChat>;
  using History = std::vector<Line>;

  // Channels as the chat page numbers them (ChatPage.ChatKind).
  static constexpr int kSystem = 0;
  static constexpr int kWorld = 1;
  static constexpr int kGuild = 2;
  // Lines a history keeps as live lines arrive.
  static constexpr size_t kHistoryLines = 50;
  // Guilds whose histories are kept (a role is in one guild at a time and seldom changes): a
  // line of a further guild, other than the role's own, is logged and dropped.
  static constexpr size_t kGuildHistories = 8;

  // The component; null before it wakes and once it is destroyed.
  static inline engine::Ref<ChatService> instance;
  static ChatService* GetInstance() { return instance.get(); }

  // The chat connection; null until StartServer opens one.
  std::shared_ptr<SocketTcp> net;
  // Runs once at the next incoming line, before the line is stored, then is cleared.
  std::function<void()> chatcall;

  // The chat endpoint from the server choice; empty or 0: no chat server.
  static inline std::string addr;
  static inline int32_t port = 0;
  // The world history, oldest first: every line whose Kind is not 2.
  static inline History hisChat_world;
  // The guild histories by guild name, oldest first.
  static inline std::map<std::string, History> hisChat_guild;

  // The door to the chat page, which is built with the social pages: ChatPage.Show(lines,
  // kind) of the page registered under UIManager::UIType::ChatPage. Called only while such a
  // page is registered. Unset: nothing is drawn (logged once).
  static inline Door<void(const History& lines, int kind)> showChatPage{"ChatService.showChatPage"};

  // Stores the chat endpoint; opens nothing. An endpoint that is not an IP address and a port
  // (other than the empty "no chat server") is logged here and refused by StartServer.
  static void InitSer(const std::string& addr, int32_t port);
  // Opens the chat connection with the common error and reconnect policy; a connection opened
  // earlier is closed first. False, opening nothing, without a chat server (empty address or
  // port 0) and, logged, when the endpoint is not an IP address and a port.
  bool StartServer();
  // Sends a chat line (520), filled by fill, without a mask and without a handler of its own.
  // Nothing without a chat connection.
  void SendChatMsg(std::function<void(Chat::ReqChat&)> fill);
  // Joins the guild channel on the chat server (501, no mask): its reply's lines are appended
  // to the guild's history (created when missing; neither sorted nor capped), then shown is
  // called with that history. A history reply that no join waits for is logged and dropped.
  // Nothing without a chat connection.
  void ChangeTroop(const std::string& guildName, std::function<void(const History&)> shown);
  void ListenSelfChat(std::function<void()> action) { chatcall = std::move(action); }

  // The name check of role creation and renaming: illegal exactly when the text holds "@" (the
  // result is then "*"); otherwise the text without decimal digits, spaces, ",", ".", "#", "*"
  // and "-".
  static std::string maskWords(std::string_view text, bool& illegal);
  // The text with every occurrence of each listed text removed, in list order.
  static std::string replaceThis(std::string_view text, const std::vector<std::string>& words);
  // Orders the lines by Time, oldest first; equal times keep their order. Missing lines go last.
  static void sortChat(History& lines);

  // A line as the chat window shows it: the server name in brackets in green, the time as local
  // "MM/dd hh:mm", the sender and " Lv." with the level in yellow, then ": " and the message.
  static std::string LineText(const Chat::ResChat& line);

  // Forgets the endpoint and both histories (a new process in tests).
  static void ClearHistories();

  void OnWake() override;
  void OnTeardown() override;

 private:
  void OnConnected();
  // Assigns the role to the chat server; false (logged) without a role record.
  bool SendAssign();
  // After a reconnect: the assignment once the game connection has the role in play again
  // (LogicService::WhenRoleLoggedIn), at once when there is no game connection's owner.
  void AssignAfterReconnect();
  void OnAssigned(const std::shared_ptr<Chat::ResAssignToServer>& res);
  void OnLine(const Line& line);
  static void ShowOnPage(const History& lines, int kind);
  // A join of the guild channel has been sent and its history not yet come.
  bool joinWaits_ = false;
  // Put back to their starting values for every test (ProcessState::Reset).
  static inline const ProcessState::Kept kept_{instance, addr, port, hisChat_world, hisChat_guild};
};

// The chat window's send action, with the window's own memory of the last world line. Only the
// world and guild channels send; the line loses every line feed, carriage return and space;
// an empty line floats "无法发送空消息", one longer than 40 UTF-16 code units "消息过长", and any
// line within 30 s of the last world line "发送太频繁啦" (only world lines start that wait). A sent
// line carries the role's level; afterLine becomes the chat connection's one-shot action for the
// next incoming line. The feature lock of the send button stays with the window's button guard.
class ChatSender {
 public:
  static constexpr int kMaxLength = 40;
  static constexpr int64_t kWorldGapSeconds = 30;

  // True when the line went to the chat connection.
  bool Send(int kind, std::string_view typed, std::function<void()> afterLine = nullptr);
  // The line as it would be sent.
  static std::string Strip(std::string_view typed);

  // Unix seconds of the last world line sent; 0 before the first.
  int64_t lastWorldSend = 0;
};
