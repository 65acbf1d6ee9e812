// The game server: token login, role creation, the three data requests of the loading sequence,
// entering the game, the offline reward, the mailbox, and the battle on the maps with the
// requests that steer it (moves, forced target, stop and resume, entering a map, potions, the
// hero's big skill).
#include <algorithm>
#include <climits>

#include "config/config_manager.h"
#include "config/rows/instance.h"
#include "tables/items/item.h"
#include "tools/devserver/progress.h"
#include "tools/devserver/rivals.h"
#include "tools/devserver/server_core.h"
#include "tools/devserver/text_rules.h"

namespace devserver {
namespace {

using LogicSer::MsgId;

constexpr int32_t Id(MsgId id) { return static_cast<int32_t>(id); }

// Role uids: distinct per account and server, far below the monsters' uids.
int64_t RoleUid(int64_t accountId, size_t serverNumber) {
  // Account 12 on the third server gets 10'000'123. The server number counts from 1 and has one
  // decimal place to itself, so uids stay distinct for up to ten servers.
  return 10'000'000 + accountId * 10 + static_cast<int64_t>(serverNumber);
}

// A mail whose end time is exactly now counts as expired.
bool Expired(const LogicSer::Mail& mail, int64_t now) { return mail.EndTime - now <= 0; }

// Seconds between two uses of the hero's big skill.
constexpr int64_t kBigSkillCooldown = 240;

// The canned player ("小小刺客", no guild) who stands on every map that is not safe.
constexpr int64_t kBystanderUid = 9'000'007;

}  // namespace

// Commits what the ledger gathered and hands the changed items back, so that a handler using
// InReply can put them in its reply; the other deliveries push them at once. A rise in level found
// by the commit also renews the attributes. With no changes it returns early without saving, so a
// handler that altered the role outside the ledger has to save it itself.
std::vector<std::shared_ptr<LogicSer::Item>> DevServer::Core::Call::Settle(Ledger& ledger, Delivery how) const {
  int levels = 0;
  auto changes = ledger.Commit(&levels);
  if (changes.empty()) return changes;
  if (how != Delivery::InReply) core.PushItems(connection, changes, how == Delivery::Show);
  if (levels > 0) {
    Restat();
    core.Log("role " + std::to_string(role.Info->UUID) + " reached level " + std::to_string(role.Info->Level));
  }
  Save();
  return changes;
}

// Draws a number from lo to hi, both included. The draw count goes up before each draw, so
// successive rolls of a role differ, while the same seed, uid and count give the same number
// again. For 1 to 100 the mixed value is taken modulo 100 and 1 is added.
int64_t DevServer::Core::Call::Roll(int64_t lo, int64_t hi) const {
  // splitmix64 of the seed, the role and the role's draw count.
  uint64_t z = core.options.seed * 0x9E3779B97F4A7C15ULL ^ static_cast<uint64_t>(role.Info->UUID) ^
               (static_cast<uint64_t>(++extra().Draws) << 20);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  z ^= z >> 31;
  // An empty or reversed range yields lo, which also keeps the modulo from dividing by zero when
  // hi is lo - 1. The draw has been counted by then.
  return hi <= lo ? lo : lo + static_cast<int64_t>(z % static_cast<uint64_t>(hi - lo + 1));
}

// Recomputes the role's attributes from its present state, hands them to the running battle and
// pushes them to the client. Call it after anything that feeds the attributes has changed; without
// the field's refresh the fight would not be told of the new values.
void DevServer::Core::Restat(int connection, GameSession& s) {
  if (!s.role || !s.role->Info) return;
  auto& info = *s.role->Info;
  info.RoleAttribute = world.Attributes(info, s.role->Extra.get());
  if (s.field) s.field->Refresh(info);
  LogicSer::AttributeNotify push;
  push.Sum = info.RoleAttribute;
  Send(game, connection, Id(MsgId::AttributeNotify), push);
}

// The session of a connection that has passed the token login, or null after the error has been
// sent, so a caller just returns. It looks the connection up without inserting, and an accountId
// of 0 means not logged in.
DevServer::Core::GameSession* DevServer::Core::LoggedIn(int c, int32_t msgId) {
  auto it = gameSessions.find(c);
  if (it == gameSessions.end() || it->second.accountId == 0) {
    Error(game, c, msgId, 3, "请先登录");
    return nullptr;
  }
  return &it->second;
}

// Adds to LoggedIn the demand for a role, and brings the role over to the new day when its first
// request after the change of day comes in. That notice is sent before the session is returned, so
// it reaches the client ahead of the reply to the request.
DevServer::Core::GameSession* DevServer::Core::RoleSession(int c, int32_t msgId) {
  GameSession* logged = LoggedIn(c, msgId);
  if (!logged) return nullptr;
  GameSession& s = *logged;
  if (!s.role) {
    Error(game, c, msgId, 1, "请先创建角色");
    return nullptr;
  }
  if (CatchUpDay(*s.role, Now())) {
    Send(game, c, Id(MsgId::ZeroTimeInvokeNotify), LogicSer::ZeroTimeInvokeNotify{});
    SaveRole(*s.role);
  }
  return &s;
}

// Credits the seconds since the last count and moves the mark up to now, so no stretch is counted
// twice: with the mark at 1000 and the time at 1060, 60 seconds are noted and the mark becomes
// 1060. Time before the first map is entered does not count. If the clock went back, nothing is
// credited and the mark follows it.
void DevServer::Core::CountOnline(GameSession& s) {
  if (!s.role || !s.role->Extra || !s.entered) return;
  const int64_t now = Now();
  if (s.countedUntil > 0 && now > s.countedUntil) NoteOnline(*s.role->Extra, now - s.countedUntil);
  s.countedUntil = now;
}

// Keeps online time and the day current for roles whose client sends no requests. The time is
// counted before the day is caught up, so the seconds since the last count are noted before the
// role is moved to the new day.
void DevServer::Core::MinuteTick() {
  for (auto& [connection, s] : gameSessions) {
    if (!s.role) continue;
    CountOnline(s);
    if (CatchUpDay(*s.role, Now())) {
      Send(game, connection, Id(MsgId::ZeroTimeInvokeNotify), LogicSer::ZeroTimeInvokeNotify{});
    }
  }
}

// Searches all stored roles of one server, in play or not; OnlineRole is the one to use when a
// live session is needed.
StoredRole* DevServer::Core::RoleByUid(const std::string& server, int64_t uuid) {
  for (StoredRole* r : roles->RolesOf(server)) {
    if (r->Info->UUID == uuid) return r;
  }
  return nullptr;
}

// Grids are looked up once per map name and then kept. A map without a grid gets an open one of 24
// by 18, which is kept as well, so the failed search is not repeated each time someone enters.
const FieldGrid& DevServer::Core::GridOf(const std::string& tmap) {
  if (tmap == world.startMap().Tmap && startGrid) return *startGrid;
  auto it = grids.find(tmap);
  if (it != grids.end()) return it->second;
  auto found = FindGrid(options.assetFolder, tmap);
  return grids.emplace(tmap, found ? std::move(*found) : FieldGrid::Open(24, 18)).first->second;
}

// The result points into gameSessions, so it must not be held beyond the life of that entry.
DevServer::Core::GameSession* DevServer::Core::OnlineRole(int64_t uuid) {
  for (auto& [connection, s] : gameSessions) {
    if (s.role && s.role->Info && s.role->Info->UUID == uuid) return &s;
  }
  return nullptr;
}

void DevServer::Core::PushItems(int connection, const std::vector<std::shared_ptr<LogicSer::Item>>& items,
                                bool show) {
  LogicSer::ItemChangeNotify push;
  push.List = items;
  push.Show = show;
  Send(game, connection, Id(MsgId::ItemChangeNotify), push);
}

// Winds a session down but leaves its entry in gameSessions to the caller. Online time is counted
// first, while the session is still whole. The LastLogout written here is where OfflineReward
// starts counting at the next login. A fresh session passes through unchanged, which Login relies
// on.
void DevServer::Core::EndGameSession(int /*connection*/, GameSession& s) {
  CountOnline(s);
  if (s.stepTimer) loop.Cancel(s.stepTimer);
  if (s.stayTimer) loop.Cancel(s.stayTimer);
  s.stepTimer = s.stayTimer = 0;
  s.field.reset();
  if (s.role) {
    s.role->LastLogout = Now();
    SaveRole(*s.role);
  }
}

void DevServer::Core::GameClosed(int connection) {
  // Connections that never logged in, or that Login has already sent off, have no entry, so their
  // session is not ended a second time.
  auto it = gameSessions.find(connection);
  if (it == gameSessions.end()) return;
  if (it->second.role) Log("role " + std::to_string(it->second.role->Info->UUID) + " left the game");
  EndGameSession(connection, it->second);
  gameSessions.erase(it);
}

// Puts the role on a map with a new battlefield, sends the opening state and starts the step
// timer. It serves both the first entry and every later change of map, and the earlier field is
// dropped with its fight.
void DevServer::Core::EnterBattle(int connection, GameSession& s, int32_t mapId) {
  // Without this the old timer would go on beside the new one, and the new field would be stepped
  // by both.
  if (s.stepTimer) loop.Cancel(s.stepTimer);
  const auto* map = extendOfConfig::GetConfigById<PlanTable::Instance>(mapId);
  // An id the map table does not know leads to the start map instead of failing.
  if (!map) map = &world.startMap();
  FieldRules rules;
  rules.stepMs = std::max(kMinStepMs, options.stepMs);
  const uint64_t uuid = static_cast<uint64_t>(s.role->Info->UUID);
  // Built from the server's seed, the role and the map only, so the same role entering the same
  // map under the same options starts from the same seed.
  const uint64_t seed = options.seed ^ (uuid * 0x9E3779B97F4A7C15ULL) ^ static_cast<uint64_t>(map->Id);
  s.field = std::make_unique<BattleField>(world, GridOf(map->Tmap), seed, rules, world.MapMonsters(map->Id));
  // A stop the player asked for outlives the change of map because the session remembers it, not
  // only the field.
  s.field->SetStopped(s.stopped);
  // Another player stands on the maps that are not safe, where a player may be made the target.
  if (map->Kind != 1)
    if (const Rival* other = FindRival(kBystanderUid)) s.field->SetBystander({other->uid, other->name, other->level});
  s.mapId = map->Id;
  // Only the first entry starts the online count; on a later change of map the running count goes
  // on.
  if (!s.entered) s.countedUntil = Now();
  s.entered = true;
  LogicSer::BattleDataNotify push;
  push.Msg = s.field->Enter(*s.role->Info);
  Send(game, connection, Id(MsgId::BattleDataNotify), push);
  // The timer holds the connection number, not the session, and BattleStep looks the session up
  // again at each run.
  s.stepTimer =
      loop.Every(std::chrono::milliseconds(rules.stepMs), [this, connection] { BattleStep(connection); });
}

// One beat of the battle: the field computes it, the client is sent the step and any recovery, and
// then the loot and experience are credited to the role. The role is not saved here;
// EndGameSession does that when the session ends.
void DevServer::Core::BattleStep(int connection) {
  auto it = gameSessions.find(connection);
  if (it == gameSessions.end() || !it->second.field || !it->second.role) return;
  GameSession& s = it->second;
  StoredRole& role = *s.role;
  // The field asks for an item uid through the lambda, so loot draws from the role's own numbering
  // like its other items.
  BattleField::Outcome out = s.field->Step(*role.Info, [&role] { return role.NextItemUid(); });
  if (out.step) {
    LogicSer::BattleDataNotify push;
    push.Msg = out.step;
    Send(game, connection, Id(MsgId::BattleDataNotify), push);
  }
  if (out.recover) Send(game, connection, Id(MsgId::RecoverNotify), *out.recover);
  // The kills' loot and experience, as the client credits them when it plays the step.
  const int levels = world.Apply(*role.Info, out.loot) + world.AddExp(*role.Info, out.experience);
  // The gains and kills noted here feed the role's counters, some of which the achievements read.
  if (role.Extra) {
    NoteGains(*role.Extra, out.loot);
    NoteCount(*role.Extra, kTaskExp, out.experience);
    for (int32_t monster : out.killed) NoteKill(*role.Extra, monster);
  }
  if (out.heroExp > 0 && role.Info->RebornLevel > 0) {
    // The ball never passes its maximum: at 990 of 1000, a gain of 30 leaves it at 1000 and the
    // other 20 are lost.
    role.Info->HeroExpBall = std::min(role.Info->HeroExpBallMax, role.Info->HeroExpBall + out.heroExp);
  }
  // Attributes are renewed only on a level gain, so an ordinary step sends no attribute push.
  if (levels > 0) {
    Restat(connection, s);
    Log("role " + std::to_string(role.Info->UUID) + " reached level " + std::to_string(role.Info->Level));
  }
}

// The game desk: one method a request of the entry (token login, role creation, the data of the
// loading sequence, entering the game, the offline reward), the mailbox and the battlefield.
// Wire gives every handler the one desk it registers.
class DevServer::Core::GameDesk {
 public:
  explicit GameDesk(Core& core) : core(core) {}
  static void Wire(Core& core);

 private:
  // Before a role: the token login and the role's creation.
  void Login(int connection, const LogicSer::ReqLogin& req);
  void CreateRole(int connection, const LogicSer::ReqCreateNewRole& req);
  // The data requests of the loading sequence.
  void Storage(const Call& call, const LogicSer::ReqGetStorageData&);
  void Collection(const Call& call, const LogicSer::ReqEquipCollectionInfo&);
  void MailList(const Call& call, const LogicSer::ReqMailList&);
  void ReadMail(const Call& call, const LogicSer::ReqReadMail& req);
  void DeleteMail(const Call& call, const LogicSer::ReqDeleteMail& req);
  void TakeMailReward(const Call& call, const LogicSer::ReqTakeRewardMail& req);
  void EnterGame(const Call& call, const LogicSer::ReqEnterGame&);
  void OfflineReward(const Call& call, const LogicSer::ReqOfflineReward&);
  // The battlefield.
  void Move(const Call& call, const LogicSer::ReqMoveStick& req);
  void SelectTarget(const Call& call, const LogicSer::ReqSelectTarget& req);
  void StopBattle(const Call& call, const LogicSer::ReqPlayerStopBattleLogic& req);
  void EnterMap(const Call& call, const LogicSer::ReqGameInstanceEnterMap& req);
  void QuickDrug(const Call& call, const LogicSer::ReqBattleQuickDrug& req);
  void BigSkill(const Call& call, const LogicSer::ReqReleaseBigSkill&);

  Core& core;
};

// The handlers share one desk, which lives as long as they hold it. Login and CreateNewRole go
// straight into the handler table because a Call needs a role, and at that point there may be
// none.
void DevServer::Core::GameDesk::Wire(Core& core) {
  auto desk = std::make_shared<GameDesk>(core);
  auto& h = core.game.handlers;
  h[Id(MsgId::Login)] = [desk](int c, const peer::Request& r) { desk->Login(c, *As<LogicSer::ReqLogin>(r)); };
  h[Id(MsgId::CreateNewRole)] = [desk](int c, const peer::Request& r) {
    desk->CreateRole(c, *As<LogicSer::ReqCreateNewRole>(r));
  };
  core.OnRole(MsgId::GetStorageData, desk, &GameDesk::Storage);
  core.OnRole(MsgId::EquipCollectionInfo, desk, &GameDesk::Collection);
  core.OnRole(MsgId::MailList, desk, &GameDesk::MailList);
  core.OnRole(MsgId::ReadMail, desk, &GameDesk::ReadMail);
  core.OnRole(MsgId::DeleteMail, desk, &GameDesk::DeleteMail);
  core.OnRole(MsgId::TakeRewardMail, desk, &GameDesk::TakeMailReward);
  core.OnRole(MsgId::EnterGame, desk, &GameDesk::EnterGame);
  core.OnRole(MsgId::OfflineReward, desk, &GameDesk::OfflineReward);
  core.OnRole(MsgId::MoveStick, desk, &GameDesk::Move);
  core.OnRole(MsgId::SelectTarget, desk, &GameDesk::SelectTarget);
  core.OnRole(MsgId::PlayerStopBattleLogic, desk, &GameDesk::StopBattle);
  core.OnRole(MsgId::GameInstanceEnterMap, desk, &GameDesk::EnterMap);
  core.OnRole(MsgId::BattleQuickDrug, desk, &GameDesk::QuickDrug);
  core.OnRole(MsgId::ReleaseBigSkill, desk, &GameDesk::BigSkill);
}

void DevServer::Core::WireGame() { GameDesk::Wire(*this); }

// The token the login server issued, once: the same account in play on the server elsewhere is
// sent off, and an existing role is brought up to date before it goes out in the reply.
void DevServer::Core::GameDesk::Login(int c, const LogicSer::ReqLogin& req) {
  const int32_t id = Id(MsgId::Login);
  auto t = core.tokens.find(req.Token.str());
  // A token whose expiry is exactly now is refused too, and an expired one is removed as it is
  // met.
  if (t == core.tokens.end() || t->second.expires <= core.Now()) {
    if (t != core.tokens.end()) core.tokens.erase(t);
    return core.Error(core.game, c, id, 3, "登录凭证无效，请重新登录");
  }
  // Copied before the erase, which destroys the stored one. Erasing it before anything else is
  // done means a second login with the same token fails.
  const Token token = t->second;
  core.tokens.erase(t);
  // The same role in play elsewhere is sent off.
  std::vector<int> older;
  // Collected first and closed afterwards, since erasing entries inside this loop would invalidate
  // its iterator.
  for (auto& [oc, os] : core.gameSessions) {
    if (oc != c && os.accountId == token.accountId && os.server == token.server) older.push_back(oc);
  }
  for (int oc : older) {
    // Message id 0, as this error answers no request of that connection.
    core.Error(core.game, oc, 0, 3, "账号在别处登录");
    core.EndGameSession(oc, core.gameSessions[oc]);
    // The entry goes before the connection is closed, so that GameClosed finds nothing left to
    // end.
    core.gameSessions.erase(oc);
    core.game.peer->CloseConnection(oc);
  }
  GameSession& s = core.gameSessions[c];
  // A second login on the same connection ends its earlier session properly, timers and save
  // included, before the fields are reset.
  core.EndGameSession(c, s);
  s = GameSession{};
  s.accountId = token.accountId;
  s.server = token.server;
  s.loginAt = core.Now();
  s.role = core.roles->Find(token.server, token.accountId);
  LogicSer::ResLogin res;
  // Without a role the reply carries no Info, and the client has to create one with CreateNewRole.
  res.IsNewHuman = s.role == nullptr;
  if (s.role) {
    // Expired mails go at login, as their notice promised.
    auto& mails = s.role->Mails;
    mails.erase(std::remove_if(mails.begin(), mails.end(),
                               [&](const auto& m) { return !m || Expired(*m, s.loginAt); }),
                mails.end());
    // This and the steps below change what the attributes are built from or fill Extra, which
    // NoteLogin dereferences, so they come before the attributes are computed.
    CompleteRole(*s.role, s.loginAt);
    if (s.role->Info->LotteryData.size() == 0) DealLuckyBoard(Call{core, c, id, s, *s.role});
    // An appearance that expired while the role was away comes off (and its bonus with it).
    for (auto& look : s.role->Info->FashionList) {
      if (look && look->Used && look->EndTime - s.loginAt <= 0) look->Used = false;
    }
    CatchUpDay(*s.role, s.loginAt);
    NoteLogin(*s.role->Extra, s.loginAt);
    s.role->Info->ServerTime = s.loginAt;
    // Set directly rather than through Restat: no battle is running yet, and the login reply
    // carries the attributes.
    s.role->Info->RoleAttribute = core.world.Attributes(*s.role->Info, s.role->Extra.get());
    res.Info = s.role->Info;
    core.Log("role " + std::to_string(s.role->Info->UUID) + " logged in on server " + token.server);
  }
  core.Send(core.game, c, id, res);
}

// Creates the account's one role on the server it logged in to. It starts from LoggedIn, because
// RoleSession would refuse a session that has no role yet. Each refusal leaves the session as it
// was, so the client can try again with another name.
void DevServer::Core::GameDesk::CreateRole(int c, const LogicSer::ReqCreateNewRole& req) {
  const int32_t id = Id(MsgId::CreateNewRole);
  GameSession* s = core.LoggedIn(c, id);
  if (!s) return;
  if (s->role) return core.Error(core.game, c, id, 1, "角色已存在");
  const std::string name = req.Name.str();
  if (name.empty()) return core.Error(core.game, c, id, 1, "名字不能为空");
  if (!IsValidRoleName(name)) return core.Error(core.game, c, id, 1, "名字不合法");
  if (core.roles->NameTaken(s->server, name)) return core.Error(core.game, c, id, 1, "名字已被使用");
  // The server's place in the list, counted from 1, for the role's uid: the third entry gives 3. A
  // server not found in the list counts as 1.
  size_t number = 1;
  for (size_t i = 0; i < core.servers.size(); ++i) {
    if (core.servers[i].uid == s->server) number = i + 1;
  }
  const GameServerEntry* server = core.FindServer(s->server);
  auto stored = std::make_unique<StoredRole>();
  stored->AccountId = s->accountId;
  stored->ServerUid = s->server;
  stored->Info = std::make_shared<LogicSer::AccountInfo>();
  stored->Info->UUID = RoleUid(s->accountId, number);
  const int64_t now = core.Now();
  // The item uids of the starting gear come from the role while it is still being built. The plain
  // pointer lets the lambda reach it, as the owning pointer is moved away only at the Add below.
  StoredRole* raw = stored.get();
  stored->Info = core.world.NewRole(stored->Info->UUID, name, server ? server->name : "", core.options.guildName,
                                    now, core.options.newRole, [raw] { return raw->NextItemUid(); });
  stored->Mails.push_back(core.world.WelcomeMail(stored->NextMailId(), now));
  CompleteRole(*stored, now);
  NoteLogin(*stored->Extra, now);
  if (!core.options.guildName.empty()) stored->Extra->GuildJoins = 1;
  s->role = core.roles->Add(std::move(stored));
  // A failed Add leaves the session without a role, so nothing below may run.
  if (!s->role) return core.Error(core.game, c, id, 2, "服务器繁忙，请稍后再试");
  // Dealt only now, since a Call needs the session and the role in its final place; the save after
  // it takes the board in.
  DealLuckyBoard(Call{core, c, id, *s, *s->role});
  core.SaveRole(*s->role);
  core.Log("role " + std::to_string(s->role->Info->UUID) + " created on server " + s->server);
  LogicSer::ResCreateNewRole res;
  res.Succeed = true;
  res.Info = s->role->Info;
  core.Send(core.game, c, id, res);
}

void DevServer::Core::GameDesk::Storage(const Call& call, const LogicSer::ReqGetStorageData&) {
  LogicSer::ResGetStorageData res;
  res.List = call.role.Storage;
  call.Reply(res);
}

void DevServer::Core::GameDesk::Collection(const Call& call, const LogicSer::ReqEquipCollectionInfo&) {
  LogicSer::ResEquipCollectionInfo res;
  if (call.role.Extra) {
    res.CollectionInfo = call.role.Extra->Collection;
    res.TotalAttribute = core.world.CollectionBonus(*call.role.Extra);
  } else {
    // An empty attribute set rather than null, so the reply has a total in either case.
    res.TotalAttribute = std::make_shared<LogicSer::Attribute>();
  }
  call.Reply(res);
}

void DevServer::Core::GameDesk::MailList(const Call& call, const LogicSer::ReqMailList&) {
  LogicSer::ResMailList res;
  res.MailList = call.role.Mails;
  call.Reply(res);
}

// Marks the named mails as read. The reply lists only those that were found; unknown ids are
// passed over without an error.
void DevServer::Core::GameDesk::ReadMail(const Call& call, const LogicSer::ReqReadMail& req) {
  LogicSer::ResReadMail res;
  for (const auto& [mailId, unused] : req.MailUidList) {
    for (auto& m : call.role.Mails) {
      if (m && m->MailId == mailId) {
        m->Read = true;
        res.MailUidList.push_back(mailId);
        break;
      }
    }
  }
  call.Save();
  call.Reply(res);
}

void DevServer::Core::GameDesk::DeleteMail(const Call& call, const LogicSer::ReqDeleteMail& req) {
  LogicSer::ResDeleteMail res;
  auto& mails = call.role.Mails;
  for (const auto& [mailId, unused] : req.MailUidList) {
    // The id is copied into the capture under a new name because a structured binding cannot be
    // captured directly before C++20.
    auto it = std::find_if(mails.begin(), mails.end(), [id = mailId](const auto& m) { return m && m->MailId == id; });
    if (it == mails.end()) continue;
    mails.erase(it);
    res.MailUidList.push_back(mailId);
  }
  call.Save();
  call.Reply(res);
}

// Takes the attachments of several mails at once. An expired mail goes into the time-out list and
// a fresh one into the taken list; one that was already taken or holds nothing appears in neither.
// The items are gathered over all mails and credited together.
void DevServer::Core::GameDesk::TakeMailReward(const Call& call, const LogicSer::ReqTakeRewardMail& req) {
  StoredRole& role = call.role;
  const int64_t now = core.Now();
  LogicSer::ResTakeRewardMail res;
  std::vector<std::shared_ptr<LogicSer::Item>> items;
  for (const auto& [mailId, unused] : req.MailUidList) {
    for (auto& m : role.Mails) {
      if (!m || m->MailId != mailId) continue;
      if (Expired(*m, now)) {
        res.TimeOutList.push_back(mailId);
      } else if (!m->TakeReward && !m->ItemList.empty()) {
        for (const auto& a : m->ItemList) {
          // A new item with a uid of the role is made from the attachment's id and count, so the
          // bag does not share the object in the mail.
          if (a) items.push_back(core.world.MakeItem(a->ItemId, a->Count, role.NextItemUid()));
        }
        // Marked within the loop, so an id that came up again would find the reward gone.
        m->Read = m->TakeReward = true;
        res.MailUidList.push_back(mailId);
      }
      break;
    }
  }
  const int levels = core.world.Apply(*role.Info, items);
  if (role.Extra) NoteGains(*role.Extra, items);
  if (levels > 0) call.Restat();
  call.Save();
  call.Reply(res);
  // The attachments do not travel in the reply: they come as an item change to show.
  if (!items.empty()) core.PushItems(call.connection, items, true);
}

void DevServer::Core::GameDesk::EnterGame(const Call& call, const LogicSer::ReqEnterGame&) {
  // The reply goes out before the battle's opening push. The map entered is the one stored in the
  // role, which EnterMap changes only for safe maps without a time limit.
  call.Reply(LogicSer::ResEnterGame{});
  core.EnterBattle(call.connection, call.session, call.info().MapId);
}

void DevServer::Core::GameDesk::OfflineReward(const Call& call, const LogicSer::ReqOfflineReward&) {
  GameSession& s = call.session;
  StoredRole& role = call.role;
  LogicSer::ResOfflineReward res;
  // Once per login: a repeated request (the re-entry after a reconnect) gets nothing more.
  if (!s.rewardTaken && role.LastLogout > 0) {
    // Logged out at 1000 and in again at 4600 gives 3600 seconds. A clock that went back gives 0,
    // and the upper bound keeps the cast below within range.
    const int64_t seconds = std::clamp<int64_t>(s.loginAt - role.LastLogout, 0, INT32_MAX);
    res.Long = static_cast<int32_t>(seconds);
    res.List = core.world.OfflineReward(*role.Info, seconds);
    // The uids are set before Apply credits the items, so the role and the reply carry the same
    // ones.
    for (auto& item : res.List) item->ItemUUID = role.NextItemUid();
    if (core.world.Apply(*role.Info, res.List) > 0) {
      // The same recomputation as in Restat, but without its AttributeNotify push.
      role.Info->RoleAttribute = core.world.Attributes(*role.Info, role.Extra.get());
      if (s.field) s.field->Refresh(*role.Info);
    }
    if (role.Extra) NoteGains(*role.Extra, res.List);
    call.Save();
  }
  // Set even when nothing was due, so the question is settled for the rest of this login.
  s.rewardTaken = true;
  call.Reply(res);
}

void DevServer::Core::GameDesk::Move(const Call& call, const LogicSer::ReqMoveStick& req) {
  GameSession& s = call.session;
  std::optional<LogicSer::Position> to;
  // Without a battlefield the position stays empty and the move is treated like one the field
  // refused.
  if (s.field) to = s.field->Move(req.X, req.Y);
  if (!to) {
    // A refused move has no reply; the push tells the client.
    core.Send(core.game, call.connection, Id(MsgId::BattleMovingErrorNotify), LogicSer::BattleMovingErrorNotify{});
    return;
  }
  LogicSer::ResMoveStick res;
  res.NewPosition = std::make_shared<LogicSer::Position>(*to);
  res.Speed = s.field->rules().moveMs;
  call.Reply(res);
}

void DevServer::Core::GameDesk::SelectTarget(const Call& call, const LogicSer::ReqSelectTarget& req) {
  if (!call.session.field || !call.session.field->Select(req.TargetUid)) return call.Refuse("目标不存在");
  call.Reply(LogicSer::ResSelectTarget{});
}

void DevServer::Core::GameDesk::StopBattle(const Call& call, const LogicSer::ReqPlayerStopBattleLogic& req) {
  // Kept in the session as well, so that EnterBattle can pass it to the field of the next map.
  call.session.stopped = req.Stop;
  if (call.session.field) call.session.field->SetStopped(req.Stop);
  call.Reply(LogicSer::ResPlayerStopBattleLogic{});
}

// Any map of the map table the world map offers (and the event maps items lead into): the
// level or rebirth level it asks, a guild for a guild map, and its entry items; a map with a
// time limit sends the role out when the time is up.
void DevServer::Core::GameDesk::EnterMap(const Call& call, const LogicSer::ReqGameInstanceEnterMap& req) {
  const auto* map = extendOfConfig::GetConfigById<PlanTable::Instance>(req.CnfMapId);
  auto& info = call.info();
  // Maps of kind 4 and those with a negative MetempLv are closed to this request.
  if (!map || map->Kind == 4 || map->MetempLv < 0) return call.Refuse("该地图暂未开放");
  // A map that asks for a rebirth level is judged by that alone; the ordinary level counts only
  // where MetempLv is 0.
  if (map->MetempLv > 0 && info.RebornLevel < map->MetempLv) return call.Refuse("转生等级不足");
  if (map->MetempLv == 0 && info.Level < map->EnterMinLv) return call.Refuse("等级不足");
  if (map->Kind == 3 && info.GuildName.str().empty()) return call.Refuse("请先加入行会");
  Ledger ledger = call.NewLedger();
  // Payment comes after all other checks, so a refused entry costs nothing.
  if (!ledger.PayCells(map->EnterNeed)) return call.Refuse(ledger.refusal());
  call.Settle(ledger, Delivery::Push);
  // Only a safe map without a time limit becomes the place where the role enters after its next
  // login; elsewhere the session alone knows the current map.
  if (map->Kind == 1 && map->EnterTimeLimit <= 0) info.MapId = map->Id;
  LogicSer::ResGameInstanceEnterMap res;
  // The table gives minutes: 30 becomes 1800 seconds, and 0 means no limit.
  res.LeftSec = map->EnterTimeLimit > 0 ? map->EnterTimeLimit * 60 : 0;
  call.Reply(res);
  GameSession& s = call.session;
  // A timer left from the previous map would otherwise send its notice while the role is on the
  // new one.
  if (s.stayTimer) core.loop.Cancel(s.stayTimer);
  s.stayTimer = 0;
  if (res.LeftSec > 0) {
    const int c = call.connection;
    Core* owner = &core;
    // The callback looks the session up by connection, as a reference could outlive it. It only
    // sends the notice; the battlefield stays as it is until another request changes the map.
    s.stayTimer = core.loop.After(std::chrono::seconds(res.LeftSec), [owner, c] {
      auto it = owner->gameSessions.find(c);
      if (it == owner->gameSessions.end()) return;
      it->second.stayTimer = 0;
      owner->Send(owner->game, c, Id(MsgId::MapAutoKickNotify), LogicSer::MapAutoKickNotify{});
    });
  }
  call.Save();
  // Last, so the client has the reply to its request before the new map's opening push arrives.
  core.EnterBattle(call.connection, s, map->Id);
}

// A potion: the potion bar names it by its item id, the automatic potions by the bag entry.
void DevServer::Core::GameDesk::QuickDrug(const Call& call, const LogicSer::ReqBattleQuickDrug& req) {
  Ledger ledger = call.NewLedger();
  auto entry = ledger.Entry(req.ItemUid);
  // Tried only when no bag entry has this uid. The range check keeps a large uid from being cut
  // down by the cast to an item id that happens to match.
  if (!entry && req.ItemUid > 0 && req.ItemUid <= INT32_MAX) {
    for (const auto& e : call.info().Package->Items) {
      if (e && e->ItemId == static_cast<int32_t>(req.ItemUid)) {
        entry = e;
        break;
      }
    }
  }
  if (!entry) return call.Refuse("药品不足");
  if (entry->ItemType != LogicSer::EquipType::ItemTypeDRUG) return call.Refuse("该物品无法服用");
  const auto* row = extendOfConfig::GetConfigById<PlanTable::Item>(entry->ItemId);
  if (!ledger.Take(entry->ItemUUID, 1)) return call.Refuse(ledger.refusal());
  call.Settle(ledger, Delivery::Push);
  call.Reply(LogicSer::ResBattleQuickDrug{});
  if (call.session.field && row) {
    // The recovery push follows the reply, and is left out when the field reports no recovery.
    if (auto recover = call.session.field->Drink(row->Ac, row->Ac2)) {
      core.Send(core.game, call.connection, Id(MsgId::RecoverNotify), *recover);
    }
  }
}

void DevServer::Core::GameDesk::BigSkill(const Call& call, const LogicSer::ReqReleaseBigSkill&) {
  auto& info = call.info();
  if (info.HeroBigSkillId == 0) return call.Refuse("未装配元神大招");
  const int64_t now = core.Now();
  // Last used at second 1000, the skill is refused at 1239 and allowed again at 1240.
  if (now - info.LastBigSkillReleaseTimeSec < kBigSkillCooldown) return call.Refuse("怒气汇集中");
  // Queued before the time of use is written, so a refusal for want of a target does not start the
  // cooldown.
  if (!call.session.field || !call.session.field->QueueBigSkill(info.HeroBigSkillId)) {
    return call.Refuse("没有可攻击的目标");
  }
  info.LastBigSkillReleaseTimeSec = now;
  call.Reply(LogicSer::ResReleaseBigSkill{});
}

}  // namespace devserver
