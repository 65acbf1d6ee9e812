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
#include "tools/devserver/ledger.h"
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

// The walkable cells of the tile map "worldMap_p/map/<tmap>" when a built package holds it.
std::optional<FieldGrid> FindGrid(const std::filesystem::path& assetFolder, const std::string& tmap);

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
    int64_t countedUntil = 0;  // time online counted up to here
    int32_t mapId = 0;         // the battlefield the role is on
    uint64_t stayTimer = 0;    // ends the stay on a map with a time limit
    std::unique_ptr<BattleField> field;
    uint64_t stepTimer = 0;
    bool stopped = false;  // the player stopped the fight; it stays stopped on another map
  };
  // How the item changes of a settled action reach the client.
  enum class Delivery {
    Push,     // an item-change push the client applies quietly
    Show,     // an item-change push shown to the player
    InReply,  // the reply carries the list, which the client applies itself
  };
  // One request of a role in play, as its handler sees it.
  struct Call {
    Core& core;
    int connection;
    int32_t id;
    GameSession& session;
    StoredRole& role;
    LogicSer::AccountInfo& info() const { return *role.Info; }
    RoleExtra& extra() const { return *role.Extra; }
    // The common error push naming the request.
    void Refuse(std::string_view text, int32_t level = 1) const { core.Error(core.game, connection, id, level, text); }
    template <class T>
    void Reply(const T& res) const {
      core.Send(core.game, connection, id, res);
    }
    // Applies the ledger's changes to the role, saves it and tells the client (a level up or a
    // change of statistics also sends the new statistics). The applied list.
    std::vector<std::shared_ptr<LogicSer::Item>> Settle(Ledger& ledger, Delivery how) const;
    // The role's statistics were recomputed: push them and refresh the battlefield.
    void Restat() const { core.Restat(connection, session); }
    void Save() const { core.SaveRole(role); }
    Ledger NewLedger() const { return Ledger(core.world, role, core.Now()); }
    // A draw of the role's own generator, uniform in [lo, hi]: the same seed and role give the
    // same draws.
    int64_t Roll(int64_t lo, int64_t hi) const;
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
  int64_t Now() const;
  void Log(const std::string& line) const;
  void SaveRole(StoredRole& role);
  const GameServerEntry* FindServer(const std::string& uid) const;

  // The login server (login_desk.cpp).
  void WireLogin();
  void LoginClosed(int connection);
  std::string IssueToken(int64_t accountId, const std::string& server);

  // The game server (game_desk.cpp): entry, mail, the battlefield and the requests that steer
  // it; the other subjects in the desks named after them.
  void WireGame();
  class GameDesk;         // game_desk.cpp: a method a request of these
  void WireAccount();     // account_desk.cpp: gift codes, broadcast line, rebirth, renaming, options
  class AccountDesk;      // account_desk.cpp: a method a request of these
  void WireItems();       // item_desk.cpp: bag, equipment, warehouse, skills, leaderboards
  class ItemDesk;         // item_desk.cpp: a method a request of these
  void WireActivities();  // activity_desk.cpp: tasks, codex, sign-in, seven-day and holiday gifts
  class ActivityDesk;     // activity_desk.cpp: a method a request of these
  void WireGuild();       // guild_desk.cpp: guild list, member page, applications
  class GuildDesk;        // guild_desk.cpp: what the guild requests share, a method a request
  void WireHeroes();      // hero_desk.cpp: hero equipment, levels, rates, big skill, gems
  class HeroDesk;         // hero_desk.cpp: a method a request of these
  void WireCrafts();      // craft_desk.cpp: town shop, strengthening, refining, dismantling, combining
  class CraftDesk;        // craft_desk.cpp: a method a request of these
  void WireMarket();      // market_desk.cpp: the trade market
  class MarketDesk;       // market_desk.cpp: the canned stock it shares, a method a request
  void WireMining();      // mine_desk.cpp: digs, plunder
  class MineDesk;         // mine_desk.cpp: the digs it shares, a method a request
  void WireFeats();       // feat_desk.cpp: achievements, demon tower, endless trial, world boss
  class FeatDesk;         // feat_desk.cpp: a method a request of these
  void WireLuckyBox();    // lucky_desk.cpp: the lucky-box picks and boards
  class LuckyDesk;        // lucky_desk.cpp: a method a request of these
  void WireFurnace();     // furnace_desk.cpp: ring holes, special-ring strengthening, weapon runes
  class FurnaceDesk;      // furnace_desk.cpp: a method a request of these
  // A new lucky-box board for the role (nothing won, no pick made yet); the board.
  static OrderedMap<int32_t, int32_t> DealLuckyBoard(const Call& call);
  // Registers the handler of a request that needs a role in play; the session checks, the
  // daily reset and the decoding are done before it runs.
  template <class Req>
  void OnRole(LogicSer::MsgId id, std::function<void(Call&, const Req&)> fn) {
    game.handlers[static_cast<int32_t>(id)] = [this, id, fn](int c, const peer::Request& r) {
      GameSession* s = RoleSession(c, static_cast<int32_t>(id));
      if (!s) return;
      Call call{*this, c, static_cast<int32_t>(id), *s, *s->role};
      fn(call, *As<Req>(r));
    };
  }
  // The same for a method of a desk (a class of handlers); every handler keeps the desk.
  template <class Desk, class Req>
  void OnRole(LogicSer::MsgId id, const std::shared_ptr<Desk>& desk, void (Desk::*handle)(const Call&, const Req&)) {
    OnRole<Req>(id, [desk, handle](Call& call, const Req& req) { (desk.get()->*handle)(call, req); });
  }
  // The session of a logged-in connection with a role; otherwise the refusal goes out and the
  // result is null. Runs the daily reset of the role when the day changed.
  GameSession* RoleSession(int connection, int32_t msgId);
  // The session of a connection that has logged in with a token, with or without a role;
  // otherwise the refusal goes out and the result is null.
  GameSession* LoggedIn(int connection, int32_t msgId);
  void GameClosed(int connection);
  void EndGameSession(int connection, GameSession& session);
  void EnterBattle(int connection, GameSession& session, int32_t mapId);
  void BattleStep(int connection);
  void PushItems(int connection, const std::vector<std::shared_ptr<LogicSer::Item>>& items, bool show);
  void Restat(int connection, GameSession& session);
  // Counts time online and runs the daily reset (with its push) of every role in play.
  void MinuteTick();
  void CountOnline(GameSession& session);
  // The walkable cells of a map's tile map (an open field when no package holds it).
  const FieldGrid& GridOf(const std::string& tmap);
  GameSession* OnlineRole(int64_t uuid);
  // The role with this uid on the server, in play or not; null when none.
  StoredRole* RoleByUid(const std::string& server, int64_t uuid);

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
  std::map<std::string, FieldGrid> grids;  // by tile-map name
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
  uint64_t minuteTimer = 0;
  bool started = false;
};

}  // namespace devserver
