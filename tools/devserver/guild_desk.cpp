// The game server's guild requests: the guild list, the own guild's member page, applying to
// a guild, founding one, leaving and the bulletin; in a guild the server's roles founded also
// the applications, expelling, ranks, the join level, the daily reward and the siege sign-up.
// The guilds are the canned ones (led and filled by the canned rivals), the one that --guild
// names and those the server's roles founded; an application to a guild of the first two kinds
// whose level the role meets is accepted at once, one to a founded guild waits for its leader or
// vice leader.
#include <algorithm>

#include "config/config_manager.h"
#include "config/rows/global.h"

#include "tools/devserver/progress.h"
#include "tools/devserver/text_rules.h"

#include "tools/devserver/rivals.h"
#include "tools/devserver/server_core.h"

namespace devserver {
namespace {

using LogicSer::MsgId;

// The id of the guild that --guild names when it is no canned guild.
constexpr int32_t kOptionGuildId = 100;
// Founding: the role's level, a "沃玛号角" and a million gold.
constexpr int32_t kFoundLevel = 35;
constexpr int32_t kFoundItem = 104;
constexpr int64_t kFoundGold = 1'000'000;
constexpr size_t kBulletinMax = 300;  // bytes
// Ids of founded guilds: this plus a serial of the server.
constexpr int32_t kFoundedGuildIds = 1000;
constexpr int32_t kMaxEnterLevel = 90;
// The daily guild reward: gold and a lucky-box key.
constexpr int64_t kRewardGold = 20'000;
constexpr int32_t kRewardKey = 923;
// Roles of the own guild a castle raid needs on the map.
constexpr size_t kRaidRoles = 20;

using Rank = LogicSer::GuildPersonType;
int32_t RankOf(Rank r) { return static_cast<int32_t>(r); }

std::string DefaultBulletin(const std::string& guild) { return "欢迎加入" + guild + "，每晚八点公会活动！"; }

}  // namespace

// The guild desk: what the guild requests share (the guild list, the members, the open
// applications, the push of a changed guild) and one method a request. Wire gives every handler
// the one desk it registers.
class DevServer::Core::GuildDesk {
 public:
  explicit GuildDesk(Core& core) : core(core) {}
  static void Wire(Core& core);

 private:
  struct Guild {
    std::string name;
    int32_t id = 0;
    int32_t minLevel = 0;
  };

  // The founder of a guild the server's roles founded; null for the others.
  StoredRole* Founder(const std::string& server, const std::string& guild) const;
  std::vector<Guild> Guilds(const std::string& server) const;
  // The person record of one of the server's roles.
  std::shared_ptr<LogicSer::GuildPerson> Person(StoredRole& role) const;
  // The members of a guild: its rivals, then the server's roles in it.
  std::vector<std::shared_ptr<LogicSer::GuildPerson>> Members(const std::string& server, const std::string& guild) const;
  // The roles waiting for an answer from a founded guild.
  std::vector<StoredRole*> Applicants(const std::string& server, const std::string& guild) const;
  // A server role in the caller's guild, by uid; null when none (or the caller itself).
  StoredRole* Fellow(const Call& call, int64_t uid) const;
  // The guild of a role changed: the push to the role when in play, and its guild channel.
  void TellGuild(StoredRole& role);
  // False, with the refusal sent, unless the caller is in a guild and holds at least that rank.
  static bool HoldsRank(const Call& call, Rank least);

  void List(const Call& call, const LogicSer::ReqGuildList&);
  void Page(const Call& call, const LogicSer::ReqGuildPage&);
  void Apply(const Call& call, const LogicSer::ReqGuildRequest& req);
  void Found(const Call& call, const LogicSer::ReqGuildCreateGuild& req);
  void Leave(const Call& call, const LogicSer::ReqGuildLeaveGuild&);
  void AlterBulletin(const Call& call, const LogicSer::ReqAlterGuildBulletin& req);
  void AnswerApplications(const Call& call, const LogicSer::ReqGuildRequestOption& req);
  void Expel(const Call& call, const LogicSer::ReqGuildDelPerson& req);
  void SetRank(const Call& call, const LogicSer::ReqGuildSetOfficer& req);
  void SetMinLevel(const Call& call, const LogicSer::ReqGuildSetEnterMinLevel& req);
  void Reward(const Call& call, const LogicSer::ReqGuildReward&);
  void SignUpSiege(const Call& call, const LogicSer::ReqGuildJoinGongCheng&);
  void SiegeList(const Call& call, const LogicSer::ReqGuildLookGongCheng&);
  void Raid(const Call& call, const LogicSer::ReqGuildTouxiShaBaKe&);

  Core& core;
};

void DevServer::Core::GuildDesk::Wire(Core& core) {
  auto desk = std::make_shared<GuildDesk>(core);
  core.OnRole(MsgId::GuildList, desk, &GuildDesk::List);
  core.OnRole(MsgId::GuildPage, desk, &GuildDesk::Page);
  core.OnRole(MsgId::GuildRequest, desk, &GuildDesk::Apply);
  core.OnRole(MsgId::GuildCreateGuild, desk, &GuildDesk::Found);
  core.OnRole(MsgId::GuildLeaveGuild, desk, &GuildDesk::Leave);
  core.OnRole(MsgId::AlterGuildBulletin, desk, &GuildDesk::AlterBulletin);
  core.OnRole(MsgId::GuildRequestOption, desk, &GuildDesk::AnswerApplications);
  core.OnRole(MsgId::GuildDelPerson, desk, &GuildDesk::Expel);
  core.OnRole(MsgId::GuildSetOfficer, desk, &GuildDesk::SetRank);
  core.OnRole(MsgId::GuildSetEnterMinLevel, desk, &GuildDesk::SetMinLevel);
  core.OnRole(MsgId::GuildReward, desk, &GuildDesk::Reward);
  core.OnRole(MsgId::GuildJoinGongCheng, desk, &GuildDesk::SignUpSiege);
  core.OnRole(MsgId::GuildLookGongCheng, desk, &GuildDesk::SiegeList);
  core.OnRole(MsgId::GuildTouxiShaBaKe, desk, &GuildDesk::Raid);
}

void DevServer::Core::WireGuild() { GuildDesk::Wire(*this); }

StoredRole* DevServer::Core::GuildDesk::Founder(const std::string& server, const std::string& guild) const {
  for (StoredRole* role : core.roles->RolesOf(server)) {
    if (role->Extra && role->Extra->GuildRank == 3 && role->Info->GuildName.str() == guild) return role;
  }
  return nullptr;
}

std::vector<DevServer::Core::GuildDesk::Guild> DevServer::Core::GuildDesk::Guilds(const std::string& server) const {
  std::vector<Guild> out;
  for (const CannedGuild& g : CannedGuilds()) out.push_back({g.name, g.id, g.minLevel});
  if (!core.options.guildName.empty() && !FindCannedGuild(core.options.guildName)) {
    out.push_back({core.options.guildName, kOptionGuildId, 1});
  }
  for (StoredRole* role : core.roles->RolesOf(server)) {
    if (!role->Extra || role->Extra->GuildRank != 3) continue;
    const std::string name = role->Info->GuildName.str();
    if (name.empty() || std::any_of(out.begin(), out.end(), [&](const Guild& g) { return g.name == name; })) continue;
    out.push_back({name, role->Info->GuildId, std::max(1, role->Extra->GuildMinLevel)});
  }
  return out;
}

std::shared_ptr<LogicSer::GuildPerson> DevServer::Core::GuildDesk::Person(StoredRole& role) const {
  auto p = std::make_shared<LogicSer::GuildPerson>();
  p->Name = role.Info->Name;
  p->RoleId = role.Info->UUID;
  p->Level = role.Info->Level;
  p->Online = core.OnlineRole(role.Info->UUID) != nullptr;
  p->LastOnlineTime = p->Online || role.LastLogout == 0 ? 0 : std::max<int64_t>(0, core.Now() - role.LastLogout);
  if (role.Extra) p->TypeOfPerson = static_cast<Rank>(std::clamp(role.Extra->GuildRank, 0, 3));
  return p;
}

std::vector<std::shared_ptr<LogicSer::GuildPerson>> DevServer::Core::GuildDesk::Members(const std::string& server, const std::string& guild) const {
  std::vector<std::shared_ptr<LogicSer::GuildPerson>> out;
  for (const Rival& r : Rivals()) {
    if (guild != r.guild) continue;
    auto p = std::make_shared<LogicSer::GuildPerson>();
    p->Name = r.name;
    p->RoleId = r.uid;
    p->Level = r.level;
    p->Online = r.online;
    p->LastOnlineTime = r.online ? 0 : 3600;
    p->TypeOfPerson = static_cast<LogicSer::GuildPersonType>(std::clamp(r.rank, 0, 3));
    out.push_back(p);
  }
  for (StoredRole* role : core.roles->RolesOf(server)) {
    if (role->Info->GuildName.str() == guild) out.push_back(Person(*role));
  }
  return out;
}

std::vector<StoredRole*> DevServer::Core::GuildDesk::Applicants(const std::string& server, const std::string& guild) const {
  std::vector<StoredRole*> out;
  for (StoredRole* role : core.roles->RolesOf(server)) {
    if (role->Extra && role->Info->GuildName.str().empty() && role->Extra->GuildAppliedTo.str() == guild) {
      out.push_back(role);
    }
  }
  return out;
}

StoredRole* DevServer::Core::GuildDesk::Fellow(const Call& call, int64_t uid) const {
  StoredRole* other = core.RoleByUid(call.session.server, uid);
  if (!other || other == &call.role || !other->Extra) return nullptr;
  return other->Info->GuildName.str() == call.info().GuildName.str() ? other : nullptr;
}

void DevServer::Core::GuildDesk::TellGuild(StoredRole& role) {
  LogicSer::GuildEnterNotify push;
  push.GuildName = role.Info->GuildName;
  push.GuildId = role.Info->GuildId;
  if (push.GuildName.str().empty()) push.GuildName = Serializer::NullableString();
  for (auto& [connection, s] : core.gameSessions) {
    if (s.role == &role) core.Send(core.game, connection, static_cast<int32_t>(MsgId::GuildEnterNotify), push);
  }
  for (auto& [connection, s] : core.chatSessions) {
    if (s.uuid == role.Info->UUID) s.guild = role.Info->GuildName.str();
  }
}

bool DevServer::Core::GuildDesk::HoldsRank(const Call& call, Rank least) {
  if (call.info().GuildName.str().empty()) {
    call.Refuse("你还没有工会");
    return false;
  }
  if (call.extra().GuildRank < RankOf(least)) {
    call.Refuse("权限不足");
    return false;
  }
  return true;
}

void DevServer::Core::GuildDesk::List(const Call& call, const LogicSer::ReqGuildList&) {
  LogicSer::ResGuildList res;
  res.Max = kGuildMax;
  for (const Guild& g : Guilds(call.session.server)) {
    auto people = Members(call.session.server, g.name);
    auto info = std::make_shared<LogicSer::GuildBaseInfo>();
    info->GuildName = g.name;
    info->NumOfPerson = static_cast<int32_t>(people.size());
    info->LevelEnter = g.minLevel;
    for (const auto& p : people) {
      if (p->TypeOfPerson == LogicSer::GuildPersonType::GuilderPlus) info->Owner = p->Name;
    }
    res.List.push_back(info);
  }
  call.Reply(res);
}

void DevServer::Core::GuildDesk::Page(const Call& call, const LogicSer::ReqGuildPage&) {
  const std::string name = call.info().GuildName.str();
  if (name.empty()) return call.Refuse("你还没有工会");
  LogicSer::ResGuildPage res;
  res.GuildName = name;
  res.GuildId = call.info().GuildId;
  res.PersonList = Members(call.session.server, name);
  for (const auto& p : res.PersonList) {
    if (p->TypeOfPerson == LogicSer::GuildPersonType::GuilderPlus) {
      res.Owner = p->Name;
      res.OwnerUserId = p->RoleId;
    }
  }
  const StoredRole* lead = Founder(call.session.server, name);
  const std::string stored = lead && lead->Extra ? lead->Extra->GuildBulletin.str() : "";
  res.Bulletin = stored.empty() ? DefaultBulletin(name) : stored;
  for (StoredRole* applicant : Applicants(call.session.server, name)) res.RequestList.push_back(Person(*applicant));
  for (const Guild& g : Guilds(call.session.server)) {
    if (g.name == name) res.GuildId = g.id;
  }
  call.Reply(res);
}

void DevServer::Core::GuildDesk::Apply(const Call& call, const LogicSer::ReqGuildRequest& req) {
  auto& info = call.info();
  if (!info.GuildName.str().empty()) return call.Refuse("你已经有工会了");
  const std::string name = req.GuildName.str();
  const auto all = Guilds(call.session.server);
  auto g = std::find_if(all.begin(), all.end(), [&](const Guild& x) { return x.name == name; });
  if (g == all.end()) return call.Refuse("工会不存在");
  if (info.Level < g->minLevel) return call.Refuse("等级不足");
  LogicSer::ResGuildRequest res;
  res.Succeed = true;
  if (Founder(call.session.server, g->name)) {
    // A founded guild: the application waits; its leaders in play hear of it.
    call.extra().GuildAppliedTo = g->name;
    call.Save();
    call.Reply(res);
    LogicSer::GuildRequestNotify push;
    push.Person = Person(call.role);
    for (auto& [connection, s] : core.gameSessions) {
      if (s.role && s.role->Extra && s.role->Info->GuildName.str() == g->name && s.role->Extra->GuildRank >= 2) {
        core.Send(core.game, connection, static_cast<int32_t>(MsgId::GuildRequestNotify), push);
      }
    }
    return;
  }
  info.GuildName = g->name;
  info.GuildId = g->id;
  call.extra().GuildJoins += 1;
  call.extra().GuildRank = 0;
  call.extra().GuildAppliedTo = "";
  call.Save();
  call.Reply(res);
  // Accepted at once: the push the client takes as the acceptance, and the guild channel.
  TellGuild(call.role);
}

// The role's own guild: its level, the horn and the gold; a name no guild bears. The founder
// leads it; it stands in the guild list from then on.
void DevServer::Core::GuildDesk::Found(const Call& call, const LogicSer::ReqGuildCreateGuild& req) {
  auto& info = call.info();
  if (!info.GuildName.str().empty()) return call.Refuse("你已经有工会了");
  const std::string name = req.GuildName.str();
  if (name.empty() || !IsValidRoleName(name)) return call.Refuse("名字不合法");
  const auto all = Guilds(call.session.server);
  if (std::any_of(all.begin(), all.end(), [&](const Guild& g) { return g.name == name; })) return call.Refuse("名字已被使用");
  if (info.Level < kFoundLevel) return call.Refuse("等级不足");
  Ledger ledger = call.NewLedger();
  if (!ledger.Pay(kFoundItem, 1) || !ledger.Pay(CannedWorld::kGold, kFoundGold)) return call.Refuse(ledger.refusal());
  call.Settle(ledger, Delivery::Push);
  int32_t id = kFoundedGuildIds;
  for (const Guild& g : all) id = std::max(id, g.id + 1);
  info.GuildName = name;
  info.GuildId = id;
  RoleExtra& extra = call.extra();
  extra.GuildRank = 3;
  extra.GuildJoins += 1;
  extra.GuildBulletin = DefaultBulletin(name);
  extra.GuildMinLevel = 1;
  call.Save();
  for (auto& [connection, s] : core.chatSessions) {
    if (s.uuid == info.UUID) s.guild = name;
  }
  core.Log("role " + std::to_string(info.UUID) + " founded guild " + std::to_string(id));
  LogicSer::ResGuildCreateGuild res;
  res.GuildId = id;
  call.Reply(res);
}

// Leaving: a founder leaves only a guild without other members (the guild ends with it).
void DevServer::Core::GuildDesk::Leave(const Call& call, const LogicSer::ReqGuildLeaveGuild&) {
  auto& info = call.info();
  const std::string name = info.GuildName.str();
  if (name.empty()) return call.Refuse("你还没有工会");
  RoleExtra& extra = call.extra();
  if (extra.GuildRank == 3 && Members(call.session.server, name).size() > 1) return call.Refuse("请先转让会长");
  info.GuildName = "";
  info.GuildId = 0;
  extra.GuildRank = 0;
  extra.GuildBulletin = "";
  extra.LeftGuildAt = core.Now();
  call.Save();
  for (auto& [connection, s] : core.chatSessions) {
    if (s.uuid == info.UUID) s.guild.clear();
  }
  LogicSer::ResGuildLeaveGuild res;
  res.Succeed = true;
  call.Reply(res);
}

// The leader's (or vice leader's) new bulletin, pushed to the members in play.
void DevServer::Core::GuildDesk::AlterBulletin(const Call& call, const LogicSer::ReqAlterGuildBulletin& req) {
  const std::string name = call.info().GuildName.str();
  if (name.empty()) return call.Refuse("你还没有工会");
  StoredRole* lead = Founder(call.session.server, name);
  if (!lead || call.extra().GuildRank < 2) return call.Refuse("权限不足");
  const std::string text = req.Msg.str();
  if (text.size() > kBulletinMax) return call.Refuse("公告过长");
  lead->Extra->GuildBulletin = text;
  core.SaveRole(*lead);
  call.Reply(LogicSer::ResAlterGuildBulletin{});
  LogicSer::GuildBulletinNotify push;
  push.Bulletin = text.empty() ? DefaultBulletin(name) : text;
  for (auto& [connection, s] : core.gameSessions) {
    if (s.role && s.role->Info->GuildName.str() == name) core.Send(core.game, connection, static_cast<int32_t>(MsgId::GuildBulletinNotify), push);
  }
}

// Answers to applications (leader or vice leader): an accepted role without a guild joins as
// a member while the guild is not full; the reply lists the applications still open.
void DevServer::Core::GuildDesk::AnswerApplications(const Call& call, const LogicSer::ReqGuildRequestOption& req) {
  if (!HoldsRank(call, Rank::GuilderFu)) return;
  const std::string name = call.info().GuildName.str();
  auto open = Applicants(call.session.server, name);
  bool answered = false;
  for (int64_t uid : req.UserId) {
    auto it = std::find_if(open.begin(), open.end(), [&](StoredRole* r) { return r->Info->UUID == uid; });
    if (it == open.end()) continue;
    if (!req.Reject && Members(call.session.server, name).size() >= static_cast<size_t>(kGuildMax)) {
      return call.Refuse("行会人数已满");
    }
    StoredRole& applicant = **it;
    open.erase(it);
    answered = true;
    applicant.Extra->GuildAppliedTo = "";
    if (!req.Reject) {
      applicant.Info->GuildName = name;
      applicant.Info->GuildId = call.info().GuildId;
      applicant.Extra->GuildRank = RankOf(Rank::Member);
      applicant.Extra->GuildJoins += 1;
      TellGuild(applicant);
    }
    core.SaveRole(applicant);
  }
  if (!answered) return call.Refuse("申请不存在");
  LogicSer::ResGuildRequestOption res;
  for (StoredRole* r : open) res.NewList.push_back(Person(*r));
  call.Reply(res);
}

// Expelling (leader or vice leader) a member of a lower rank.
void DevServer::Core::GuildDesk::Expel(const Call& call, const LogicSer::ReqGuildDelPerson& req) {
  if (!HoldsRank(call, Rank::GuilderFu)) return;
  const int32_t own = call.extra().GuildRank;
  StoredRole* other = Fellow(call, req.PersonUid);
  if (!other) return call.Refuse("成员不存在");
  if (other->Extra->GuildRank >= own) return call.Refuse("权限不足");
  other->Info->GuildName = "";
  other->Info->GuildId = 0;
  other->Extra->GuildRank = RankOf(Rank::Member);
  other->Extra->LeftGuildAt = core.Now();
  core.SaveRole(*other);
  TellGuild(*other);
  LogicSer::ResGuildDelPerson res;
  res.Succeed = true;
  call.Reply(res);
}

// Ranks: the leader names vice leaders and hands the leadership over (becoming a member, the
// guild's settings going with the leadership); the leader or a vice leader names officers and
// members among those below them.
void DevServer::Core::GuildDesk::SetRank(const Call& call, const LogicSer::ReqGuildSetOfficer& req) {
  if (call.info().GuildName.str().empty()) return call.Refuse("你还没有工会");
  RoleExtra& own = call.extra();
  const int32_t tp = RankOf(req.Tp);
  if (tp < 0 || tp > RankOf(Rank::GuilderPlus)) return call.Refuse("请求无法解析");
  if (own.GuildRank < RankOf(Rank::GuilderFu)) return call.Refuse("权限不足");
  if (tp >= RankOf(Rank::GuilderFu) && own.GuildRank < RankOf(Rank::GuilderPlus)) return call.Refuse("权限不足");
  StoredRole* other = Fellow(call, req.PersonUid);
  if (!other) return call.Refuse("成员不存在");
  RoleExtra& theirs = *other->Extra;
  if (theirs.GuildRank >= own.GuildRank) return call.Refuse("权限不足");
  if (tp == RankOf(Rank::GuilderPlus)) {
    theirs.GuildBulletin = own.GuildBulletin;
    theirs.GuildMinLevel = own.GuildMinLevel;
    theirs.GuildSiege = own.GuildSiege;
    own.GuildBulletin = "";
    own.GuildMinLevel = 0;
    own.GuildSiege = false;
    own.GuildRank = RankOf(Rank::Member);
    core.Log("role " + std::to_string(call.info().UUID) + " handed guild " + std::to_string(call.info().GuildId) +
        " over to " + std::to_string(other->Info->UUID));
  }
  theirs.GuildRank = tp;
  core.SaveRole(*other);
  call.Save();
  LogicSer::ResGuildSetOfficer res;
  res.Succeed = true;
  call.Reply(res);
}

void DevServer::Core::GuildDesk::SetMinLevel(const Call& call, const LogicSer::ReqGuildSetEnterMinLevel& req) {
  if (!HoldsRank(call, Rank::GuilderPlus)) return;
  if (req.Level < 0 || req.Level > kMaxEnterLevel) return call.Refuse("等级限制不正确");
  call.extra().GuildMinLevel = req.Level;
  call.Save();
  call.Reply(LogicSer::ResGuildSetEnterMinLevel{});
}

// The daily reward of a member of any guild, shown as it arrives.
void DevServer::Core::GuildDesk::Reward(const Call& call, const LogicSer::ReqGuildReward&) {
  if (call.info().GuildName.str().empty()) return call.Refuse("你还没有工会");
  const int32_t today = DayOf(core.Now());
  if (call.extra().GuildRewardDay == today) return call.Refuse("今日已领取");
  Ledger ledger = call.NewLedger();
  ledger.Give(CannedWorld::kGold, kRewardGold);
  ledger.Give(kRewardKey, 1);
  call.extra().GuildRewardDay = today;
  call.Settle(ledger, Delivery::Show);
  call.Save();
  LogicSer::ResGuildReward res;
  res.Succeed = true;
  call.Reply(res);
}

// The siege sign-up: the leader of a founded guild hands in the sign-up item, once.
void DevServer::Core::GuildDesk::SignUpSiege(const Call& call, const LogicSer::ReqGuildJoinGongCheng&) {
  if (!HoldsRank(call, Rank::GuilderPlus)) return;
  RoleExtra& extra = call.extra();
  if (extra.GuildSiege) return call.Refuse("已经报名了");
  const auto* global = PlanTable::ConfigManager::GetGlobalData();
  if (!global || global->TouXiangId <= 0) return call.Refuse("功能暂未开放");
  Ledger ledger = call.NewLedger();
  if (!ledger.Pay(global->TouXiangId, 1)) return call.Refuse(ledger.refusal());
  extra.GuildSiege = true;
  call.Settle(ledger, Delivery::Push);
  call.Save();
  call.Reply(LogicSer::ResGuildJoinGongCheng{});
}

// The guilds signed up, with their member counts.
void DevServer::Core::GuildDesk::SiegeList(const Call& call, const LogicSer::ReqGuildLookGongCheng&) {
  LogicSer::ResGuildLookGongCheng res;
  for (StoredRole* role : core.roles->RolesOf(call.session.server)) {
    if (!role->Extra || role->Extra->GuildRank != RankOf(Rank::GuilderPlus) || !role->Extra->GuildSiege) continue;
    const std::string name = role->Info->GuildName.str();
    res.GuildList.Set(name, static_cast<int32_t>(Members(call.session.server, name).size()));
  }
  call.Reply(res);
}

// The castle raid: the leader, with 20 roles of the guild on the map; the battlefields here
// hold one role each, so the count is never reached.
void DevServer::Core::GuildDesk::Raid(const Call& call, const LogicSer::ReqGuildTouxiShaBaKe&) {
  if (!HoldsRank(call, Rank::GuilderPlus)) return;
  const size_t onMap = call.session.field ? 1 : 0;
  if (onMap < kRaidRoles) return call.Refuse("人数不足20人");
  call.Reply(LogicSer::ResGuildTouxiShaBaKe{});
}

}  // namespace devserver
