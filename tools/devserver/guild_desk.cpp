// The game server's guild requests: the guild list, the own guild's member page, applying to
// a guild, founding one, leaving and the bulletin. The guilds are the canned ones (led and
// filled by the canned rivals), the one that --guild names and those the server's roles
// founded; an application to a guild whose level the role meets is accepted at once.
#include <algorithm>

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

std::string DefaultBulletin(const std::string& guild) { return "欢迎加入" + guild + "，每晚八点公会活动！"; }

}  // namespace

void DevServer::Core::WireGuild() {
  struct Guild {
    std::string name;
    int32_t id = 0;
    int32_t minLevel = 0;
  };
  // The founder of a guild the server's roles founded; null for the others.
  auto founder = [this](const std::string& server, const std::string& guild) -> StoredRole* {
    for (StoredRole* role : roles->RolesOf(server)) {
      if (role->Extra && role->Extra->GuildRank == 3 && role->Info->GuildName.str() == guild) return role;
    }
    return nullptr;
  };
  auto guilds = [this](const std::string& server) {
    std::vector<Guild> out;
    for (const CannedGuild& g : CannedGuilds()) out.push_back({g.name, g.id, g.minLevel});
    if (!options.guildName.empty() && !FindCannedGuild(options.guildName)) {
      out.push_back({options.guildName, kOptionGuildId, 1});
    }
    for (StoredRole* role : roles->RolesOf(server)) {
      if (!role->Extra || role->Extra->GuildRank != 3) continue;
      const std::string name = role->Info->GuildName.str();
      if (name.empty() || std::any_of(out.begin(), out.end(), [&](const Guild& g) { return g.name == name; })) continue;
      out.push_back({name, role->Info->GuildId, std::max(1, role->Extra->GuildMinLevel)});
    }
    return out;
  };
  // The members of a guild: its rivals, then the server's roles in it.
  auto members = [this](const std::string& server, const std::string& guild) {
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
    for (StoredRole* role : roles->RolesOf(server)) {
      if (role->Info->GuildName.str() != guild) continue;
      auto p = std::make_shared<LogicSer::GuildPerson>();
      p->Name = role->Info->Name;
      p->RoleId = role->Info->UUID;
      p->Level = role->Info->Level;
      p->Online = OnlineRole(role->Info->UUID) != nullptr;
      p->LastOnlineTime = p->Online || role->LastLogout == 0 ? 0 : std::max<int64_t>(0, Now() - role->LastLogout);
      if (role->Extra) p->TypeOfPerson = static_cast<LogicSer::GuildPersonType>(std::clamp(role->Extra->GuildRank, 0, 3));
      out.push_back(p);
    }
    return out;
  };

  OnRole<LogicSer::ReqGuildList>(MsgId::GuildList, [guilds, members](Call& call, const LogicSer::ReqGuildList&) {
    LogicSer::ResGuildList res;
    res.Max = kGuildMax;
    for (const Guild& g : guilds(call.session.server)) {
      auto people = members(call.session.server, g.name);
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
  });

  OnRole<LogicSer::ReqGuildPage>(MsgId::GuildPage, [guilds, members, founder](Call& call, const LogicSer::ReqGuildPage&) {
    const std::string name = call.info().GuildName.str();
    if (name.empty()) return call.Refuse("你还没有工会");
    LogicSer::ResGuildPage res;
    res.GuildName = name;
    res.GuildId = call.info().GuildId;
    res.PersonList = members(call.session.server, name);
    for (const auto& p : res.PersonList) {
      if (p->TypeOfPerson == LogicSer::GuildPersonType::GuilderPlus) {
        res.Owner = p->Name;
        res.OwnerUserId = p->RoleId;
      }
    }
    const StoredRole* lead = founder(call.session.server, name);
    const std::string stored = lead && lead->Extra ? lead->Extra->GuildBulletin.str() : "";
    res.Bulletin = stored.empty() ? DefaultBulletin(name) : stored;
    for (const Guild& g : guilds(call.session.server)) {
      if (g.name == name) res.GuildId = g.id;
    }
    call.Reply(res);
  });

  OnRole<LogicSer::ReqGuildRequest>(MsgId::GuildRequest, [this, guilds](Call& call, const LogicSer::ReqGuildRequest& req) {
    auto& info = call.info();
    if (!info.GuildName.str().empty()) return call.Refuse("你已经有工会了");
    const std::string name = req.GuildName.str();
    const auto all = guilds(call.session.server);
    auto g = std::find_if(all.begin(), all.end(), [&](const Guild& x) { return x.name == name; });
    if (g == all.end()) return call.Refuse("工会不存在");
    if (info.Level < g->minLevel) return call.Refuse("等级不足");
    info.GuildName = g->name;
    info.GuildId = g->id;
    call.extra().GuildJoins += 1;
    call.extra().GuildRank = 0;
    call.Save();
    LogicSer::ResGuildRequest res;
    res.Succeed = true;
    call.Reply(res);
    // Accepted at once: the push the client takes as the acceptance, and the guild channel.
    LogicSer::GuildEnterNotify push;
    push.GuildName = g->name;
    push.GuildId = g->id;
    Send(game, call.connection, static_cast<int32_t>(MsgId::GuildEnterNotify), push);
    for (auto& [connection, s] : chatSessions) {
      if (s.uuid == info.UUID) s.guild = g->name;
    }
  });
  // The role's own guild: its level, the horn and the gold; a name no guild bears. The founder
  // leads it; it stands in the guild list from then on.
  OnRole<LogicSer::ReqGuildCreateGuild>(MsgId::GuildCreateGuild, [this, guilds](Call& call, const LogicSer::ReqGuildCreateGuild& req) {
    auto& info = call.info();
    if (!info.GuildName.str().empty()) return call.Refuse("你已经有工会了");
    const std::string name = req.GuildName.str();
    if (name.empty() || !IsValidRoleName(name)) return call.Refuse("名字不合法");
    const auto all = guilds(call.session.server);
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
    for (auto& [connection, s] : chatSessions) {
      if (s.uuid == info.UUID) s.guild = name;
    }
    Log("role " + std::to_string(info.UUID) + " founded guild " + std::to_string(id));
    LogicSer::ResGuildCreateGuild res;
    res.GuildId = id;
    call.Reply(res);
  });

  // Leaving: a founder leaves only a guild without other members (the guild ends with it).
  OnRole<LogicSer::ReqGuildLeaveGuild>(MsgId::GuildLeaveGuild, [this, members](Call& call, const LogicSer::ReqGuildLeaveGuild&) {
    auto& info = call.info();
    const std::string name = info.GuildName.str();
    if (name.empty()) return call.Refuse("你还没有工会");
    RoleExtra& extra = call.extra();
    if (extra.GuildRank == 3 && members(call.session.server, name).size() > 1) return call.Refuse("请先转让会长");
    info.GuildName = "";
    info.GuildId = 0;
    extra.GuildRank = 0;
    extra.GuildBulletin = "";
    extra.LeftGuildAt = Now();
    call.Save();
    for (auto& [connection, s] : chatSessions) {
      if (s.uuid == info.UUID) s.guild.clear();
    }
    LogicSer::ResGuildLeaveGuild res;
    res.Succeed = true;
    call.Reply(res);
  });

  // The leader's (or vice leader's) new bulletin, pushed to the members in play.
  OnRole<LogicSer::ReqAlterGuildBulletin>(MsgId::AlterGuildBulletin, [this, founder](Call& call, const LogicSer::ReqAlterGuildBulletin& req) {
    const std::string name = call.info().GuildName.str();
    if (name.empty()) return call.Refuse("你还没有工会");
    StoredRole* lead = founder(call.session.server, name);
    if (!lead || call.extra().GuildRank < 2) return call.Refuse("权限不足");
    const std::string text = req.Msg.str();
    if (text.size() > kBulletinMax) return call.Refuse("公告过长");
    lead->Extra->GuildBulletin = text;
    SaveRole(*lead);
    call.Reply(LogicSer::ResAlterGuildBulletin{});
    LogicSer::GuildBulletinNotify push;
    push.Bulletin = text.empty() ? DefaultBulletin(name) : text;
    for (auto& [connection, s] : gameSessions) {
      if (s.role && s.role->Info->GuildName.str() == name) Send(game, connection, static_cast<int32_t>(MsgId::GuildBulletinNotify), push);
    }
  });
}

}  // namespace devserver
