// Inside the development servers: the state of the login, game and chat servers and their
// request handlers. Every handler runs on the event loop; the peers' threads only hand requests
// and closes to it. Sends from the loop go straight to the peer of the connection.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/chat/chat.h"
#include "protocol/logic/logic_ser.h"
#include "protocol/registry/registry.h"
#include "protocol/serializer/proto.h"
#include "tools/devserver/account_store.h"
#include "tools/devserver/battle_field.h"
#include "tools/devserver/canned_world.h"
#include "tools/devserver/dev_server.h"
#include "tools/devserver/event_loop.h"
#include "tools/devserver/role_store.h"
#include "tools/devserver/update_http_server.h"
#include "tools/peer/record_peer.h"
#include "tools/peer/scripted_peer.h"

namespace devserver {

// One game server of the login server's list.
struct GameServerEntry {
  std::string uid;
  std::string name;
  int32_t index = 0;
  int32_t state = 0;  // 0 normal, 3 crowded
  bool recommend = false;
};

struct DevServer::Core {
  using Handler = std::function<void(int connection, const peer::Request&)>;

  struct Desk {
    Protocol::Connection kind;
    std::unique_ptr<peer::ScriptedPeer> peer;
    std::unique_ptr<peer::RecordPeer> records;
    std::map<int32_t, Handler> handlers;
  };

  struct LoginSession {
    int64_t accountId = 0;  // 0 until a login succeeds
  };
  struct GameSession {
    int64_t accountId = 0;  // 0 until the token login
    std::string server;
    StoredRole* role = nullptr;
    bool entered = false;
    bool rewardTaken = false;
    int64_t loginAt = 0;
    std::unique_ptr<BattleField> field;
    uint64_t stepTimer = 0;
  };
  struct ChatSession {
    int64_t uuid = 0;  // 0 until assigned
    std::string guild;
  };
  struct Token {
    int64_t accountId = 0;
    std::string server;
    int64_t expires = 0;
  };

  explicit Core(const DevServerOptions& options);

  bool Start(std::string& error);
  void Stop();

  // Plumbing (dev_server.cpp).
  void Open(Desk& desk, uint16_t port);
  void Dispatch(Desk& desk, const peer::Request& request);
  template <class T>
  void Send(Desk& desk, int connection, int32_t msgId, const T& record) {
    desk.peer->SendFrameTo(connection, msgId, Serializer::Proto::Marshal(record));
  }
  // The common error push (id 100) for the request msgId.
  void Error(Desk& desk, int connection, int32_t msgId, int32_t level, std::string_view info);
  template <class Req>
  static std::shared_ptr<Req> As(const peer::Request& r) {
    auto typed = std::dynamic_pointer_cast<Req>(r.record);
    return typed ? typed : std::make_shared<Req>();
  }
  static int64_t Now();
  void Log(const std::string& line) const;
  void SaveRole(StoredRole& role);
  const GameServerEntry* FindServer(const std::string& uid) const;

  // The login server (login_desk.cpp).
  void WireLogin();
  void LoginClosed(int connection);
  std::string IssueToken(int64_t accountId, const std::string& server);

  // The game server (game_desk.cpp).
  void WireGame();
  void GameClosed(int connection);
  void EndGameSession(int connection, GameSession& session);
  void EnterBattle(int connection, GameSession& session);
  void BattleStep(int connection);
  void PushItems(int connection, const std::vector<std::shared_ptr<LogicSer::Item>>& items, bool show);
  GameSession* OnlineRole(int64_t uuid);

  // The chat server (chat_desk.cpp).
  void WireChat();
  void ChatClosed(int connection);
  void SeedChat();
  void CannedChatLine();
  void Broadcast(const std::shared_ptr<Chat::ResChat>& line);
  std::shared_ptr<Chat::ResChat> Line(std::string msg, int32_t kind, std::string way, int64_t uid,
                                      std::string name, int32_t level, const std::string& serverName);

  const DevServerOptions& options;
  EventLoop loop;
  CannedWorld world;
  AccountStore accounts;
  std::unique_ptr<RoleStore> roles;
  std::vector<GameServerEntry> servers;
  std::optional<FieldGrid> startGrid;
  Desk login{Protocol::Connection::Login, nullptr, nullptr, {}};
  Desk game{Protocol::Connection::Game, nullptr, nullptr, {}};
  Desk chat{Protocol::Connection::Chat, nullptr, nullptr, {}};
  std::unique_ptr<UpdateHttpServer> http;

  std::map<int, LoginSession> loginSessions;
  std::map<std::string, Token> tokens;
  std::map<int, GameSession> gameSessions;
  std::map<int, ChatSession> chatSessions;
  std::deque<std::shared_ptr<Chat::ResChat>> worldHistory;
  std::map<std::string, std::deque<std::shared_ptr<Chat::ResChat>>> guildHistory;
  size_t cannedLine = 0;
  uint64_t chatTimer = 0;
  uint64_t saveTimer = 0;
  bool started = false;
};

}  // namespace devserver
