/*
 * Keeps the chat connection and the world and guild histories, and checks a typed line before it
 * is sent. InitSer stores the endpoint, StartServer connects to it, and OnConnected assigns the
 * role and registers the two handlers that fill the histories and ask the chat page to redraw. The
 * endpoint and the histories are static and outlive the component, while net, chatcall and
 * joinWaits_ belong to it. Connection callbacks hold a Ref to the component and test it before
 * use.
 */
#include "services/chat_service.h"

#include <algorithm>

#include "engine/core/engine_log.h"
#include "engine/ui/text_input.h"
#include "foundation/event_manager.h"
#include "foundation/host/utils_extend.h"
#include "foundation/log.h"
#include "net/player/server_data.h"
#include "net/request/error_policy.h"
#include "services/logic_service.h"
#include "services/server_address.h"
#include "shell/ui/tips_manager.h"
#include "shell/ui/ui_manager.h"

namespace {

using Chat::MsgId;

void Error(const std::string& line) { engine::EngineLog::LogError("ChatService: " + line); }

// Tells "no chat server configured", which stays silent, from a malformed endpoint, which is
// logged. Either half missing is enough.
bool NoChatServer(const std::string& addr, int32_t port) { return addr.empty() || port == 0; }

// Appends the line and drops the oldest one when the history has grown past its cap.
void Append(ChatService::History& history, const ChatService::Line& line) {
  history.push_back(line);
  // One line enters and at most one leaves: the 51st line pushes out the first, while a history
  // that a join made longer than 50 keeps its length.
  if (history.size() > ChatService::kHistoryLines) history.erase(history.begin());
}

}  // namespace

// ---- endpoint and connection ----

void ChatService::InitSer(const std::string& addr_, int32_t port_) {
  // A malformed endpoint is stored all the same; StartServer tests it again and refuses it.
  addr = addr_;
  port = port_;
  if (!NoChatServer(addr, port) && !ServerAddress::IsEndpoint(addr, port)) {
    Error("the chat endpoint \"" + addr + ":" + std::to_string(port) + "\" is not an IP address and a port");
  }
}

bool ChatService::StartServer() {
  if (NoChatServer(addr, port)) return false;
  if (!ServerAddress::IsEndpoint(addr, port)) {
    Error("the chat endpoint \"" + addr + ":" + std::to_string(port) +
          "\" is not an IP address and a port; no chat connection");
    return false;
  }
  // One chat connection at a time: an earlier one is closed before it is let go, so it
  // neither reports a loss nor reconnects behind the new one.
  if (net) {
    net->CloseAll();
    net.reset();
  }
  engine::Ref<ChatService> self(this);
  net = SocketTcp::NewInstance(Protocol::Connection::Chat, addr, port, transform(), [self] {
    if (self) self->OnConnected();
  });
  if (!net) return false;
  // A reconnect takes this path instead of OnConnected, so the role is assigned again without
  // registering the handlers a second time.
  Extend::RegisterErrorMsg(net, [self] {
    if (self) self->AssignAfterReconnect();
  });
  return true;
}

void ChatService::AssignAfterReconnect() {
  // The chat server takes only a role that is in play on the game server: after servers come
  // back together, the game connection's relogin has to bring the role back first.
  LogicService* game = LogicService::GetInstance();
  // Without a game service there is no relogin to wait for.
  if (!game) {
    SendAssign();
    return;
  }
  engine::Ref<ChatService> self(this);
  // Held weakly so that a pending wait does not keep a replaced connection alive. Once that
  // connection is gone, lock() gives null and cannot equal the non-null net tested before it.
  std::weak_ptr<SocketTcp> connection = net;
  game->WhenRoleLoggedIn([self, connection] {
    // A later StartServer replaced this connection: its own connect assigns it.
    if (self && self->net && self->net == connection.lock()) self->SendAssign();
  });
}

void ChatService::OnConnected() {
  Log::Error("聊天服登录成功");
  SendAssign();
  if (!net) return;
  engine::Ref<ChatService> self(this);
  net->RegistFunc<Chat::ResAssignToServer>(MsgId::AssignToServer, [self](std::shared_ptr<Chat::ResAssignToServer> r) {
    if (self) self->OnAssigned(r);
  });
  net->RegistFunc<Chat::ResChat>(MsgId::Chat, [self](std::shared_ptr<Chat::ResChat> line) {
    if (self) self->OnLine(line);
  });
}

// True means that the request was handed to the connection, not that the chat server accepted the
// role.
bool ChatService::SendAssign() {
  if (!net) return false;
  const std::shared_ptr<LogicSer::AccountInfo>& role = ServerData::roleInfo;
  if (!role) {
    Error("no role record; the role is not assigned to the chat server");
    return false;
  }
  const std::string userId = std::to_string(role->UUID);
  net->SendDataToServer<Chat::ReqAssignToServer>(
      MsgId::AssignToServer, [&userId](Chat::ReqAssignToServer& r) { r.UserId = userId; }, false);
  return true;
}

void ChatService::SendChatMsg(std::function<void(Chat::ReqChat&)> fill) {
  if (!net) {
    Error("no chat connection; the line is not sent");
    return;
  }
  net->SendDataToServer<Chat::ReqChat>(MsgId::Chat, std::move(fill), false);
}

void ChatService::ChangeTroop(const std::string& guildName, std::function<void(const History&)> shown) {
  if (!net) {
    Error("no chat connection; the guild channel is not joined");
    return;
  }
  engine::Ref<ChatService> self(this);
  // Set before the request goes out, so the reply finds it. It is a single flag, not a count: the
  // first reply clears it for all joins sent so far.
  joinWaits_ = true;
  net->SendAndListen<Chat::ReqChangeTroop, Chat::ResChangeTroop>(
      MsgId::ChangeTroop, [&guildName](Chat::ReqChangeTroop& r) { r.TroopId = guildName; },
      [self, guildName, shown = std::move(shown)](std::shared_ptr<Chat::ResChangeTroop> res) {
        // One history per join: another one would be appended to the guild's lines again.
        if (!self || !self->joinWaits_) {
          Error("a guild channel history that no join waits for is dropped");
          return;
        }
        // Cleared before shown runs, so shown may itself start another join.
        self->joinWaits_ = false;
        // Creates the history when missing. An empty reply therefore still ends the wait and calls
        // shown, with whatever lines the guild already had.
        History& history = hisChat_guild[guildName];
        if (res) {
          for (const Line& line : res->HistoryChat)
            if (line) history.push_back(line);
        }
        if (shown) shown(history);
      },
      false);
}

// ---- what the server sends ----

void ChatService::OnAssigned(const std::shared_ptr<Chat::ResAssignToServer>& res) {
  // Each assignment brings the recent history anew, so the old lines go first; appending would
  // show them twice after a reconnect.
  hisChat_world.clear();
  if (res) {
    for (const Line& line : res->HistoryChat)
      if (line) hisChat_world.push_back(line);
  }
  sortChat(hisChat_world);
  ShowOnPage(hisChat_world, kWorld);
}

void ChatService::OnLine(const Line& line) {
  if (chatcall) {
    // Moved out and cleared before the call, so an action that registers a new one does not have
    // it wiped afterwards. It runs even when the line itself is missing.
    std::function<void()> once = std::move(chatcall);
    chatcall = nullptr;
    once();
  }
  if (!line) return;
  if (line->Kind == kGuild) {
    const std::string guild = line->Way.str();
    const std::shared_ptr<LogicSer::AccountInfo>& role = ServerData::roleInfo;
    // With 8 guilds kept, a line of a ninth is dropped unless that guild is the role's own, which
    // may then become the ninth entry. Guilds already kept go on receiving lines.
    if (!hisChat_guild.contains(guild) && hisChat_guild.size() >= kGuildHistories && !(role && role->GuildName.str() == guild)) {
      Error("a line of a further guild is dropped: the histories of " + std::to_string(kGuildHistories) +
            " guilds are kept already");
      return;
    }
    History& history = hisChat_guild[guild];
    Append(history, line);
    ShowOnPage(history, kGuild);
  } else {
    // System lines land here too, since only kGuild is kept apart.
    Append(hisChat_world, line);
    ShowOnPage(hisChat_world, kWorld);
  }
  // Raised after the line is stored, so listeners find it in its history. Dropped lines return
  // earlier and raise nothing.
  EventManager::Invoke(EventManager::EType::NewChat);
}

void ChatService::ShowOnPage(const History& lines, int kind) {
  if (UIManager::Page(UIManager::UIType::ChatPage)) showChatPage(lines, kind);
}

// ---- texts ----

std::string ChatService::maskWords(std::string_view text, bool& illegal) {
  illegal = text.find('@') != std::string_view::npos;
  if (illegal) return "*";
  // "Al-ex 7" loses the digit, then the space, then the dash, and becomes "Alex". A text of digits
  // alone comes back empty with illegal still false.
  return replaceThis(UtilsExtend::replaceAllDigt(text), {" ", ",", ".", "#", "*", "-"});
}

std::string ChatService::replaceThis(std::string_view text, const std::vector<std::string>& words) {
  std::string out(text);
  for (const std::string& word : words) {
    // An empty word is found at every position and erases nothing, so the loop below would never
    // end.
    if (word.empty()) continue;
    for (size_t at = out.find(word); at != std::string::npos; at = out.find(word, at)) out.erase(at, word.size());
  }
  return out;
}

void ChatService::sortChat(History& lines) {
  std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
    // A present line sorts before a missing one and two missing lines count as equal, which keeps
    // the strict ordering that stable_sort requires.
    if (!a || !b) return a && !b;
    return a->Time < b->Time;
  });
}

std::string ChatService::LineText(const Chat::ResChat& line) {
  return UtilsExtend::ColorText("[" + line.ServerName.str() + "]", "green") + " " +
         UtilsExtend::ConvertStringToDateTime(line.Time, "MM/dd hh:mm") + " " +
         UtilsExtend::ColorText(line.SelfName.str() + " Lv." + std::to_string(line.Level), "yellow") + ": " +
         line.Msg.str();
}

void ChatService::ClearHistories() {
  addr.clear();
  port = 0;
  hisChat_world.clear();
  hisChat_guild.clear();
}

// ---- lifecycle ----

void ChatService::OnWake() { instance = engine::Ref<ChatService>(this); }

void ChatService::OnTeardown() {
  if (net) net->CloseAll();
  net.reset();
  // Cleared only while it still names this component, so a newer one that woke in the meantime
  // stays reachable.
  if (instance.get() == this) instance = engine::Ref<ChatService>();
}

// ---- the chat window's send action ----

std::string ChatSender::Strip(std::string_view typed) {
  std::string line;
  // In UTF-8 these three byte values never occur inside a longer character, so going byte by byte
  // leaves Chinese text whole. Tabs stay.
  for (char c : typed)
    if (c != '\n' && c != '\r' && c != ' ') line += c;
  return line;
}

bool ChatSender::Send(int kind, std::string_view typed, std::function<void()> afterLine) {
  if (kind != ChatService::kWorld && kind != ChatService::kGuild) return false;
  const std::string line = Strip(typed);
  if (line.empty()) {
    ExtentOfTips::Fly("无法发送空消息");
    return false;
  }
  // Measured after stripping, so spaces do not count: 40 units pass and 41 are refused. A
  // character outside the basic plane, such as most emoji, counts as two.
  if (engine::TextInput::Utf16Length(line) > kMaxLength) {
    ExtentOfTips::Fly("消息过长");
    return false;
  }
  const int64_t now = UtilsExtend::CurTimeOfSeconds();
  // The bound is inclusive: after a world line at second 1000, a line at 1030 is refused and one
  // at 1031 goes out.
  if (now - lastWorldSend <= kWorldGapSeconds) {
    ExtentOfTips::Fly("发送太频繁啦");
    return false;
  }
  ChatService* service = ChatService::GetInstance();
  if (!service || !service->net) {
    engine::EngineLog::LogError("ChatSender: no chat connection; the line is not sent");
    return false;
  }
  const int32_t level = ServerData::GetRoleLv();
  service->SendChatMsg([&](Chat::ReqChat& r) {
    r.Kind = kind;
    r.Msg = line;
    r.Level = level;
  });
  // Set only once the line has been handed over, so a refused attempt does not start the wait.
  if (kind == ChatService::kWorld) lastWorldSend = now;
  // Replaces an action still waiting, and a null afterLine clears it. The next incoming line
  // triggers it, whoever sent that line.
  service->ListenSelfChat(std::move(afterLine));
  return true;
}
