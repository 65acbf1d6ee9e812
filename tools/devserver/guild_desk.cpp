// The game server's guild requests: the guild list, the own guild's member page and applying to
// a guild. The guilds are the canned ones (led and filled by the canned rivals) and the one that
// --guild names; an application to a guild whose level the role meets is accepted at once.
#include <algorithm>

#include "tools/devserver/rivals.h"
#include "tools/devserver/server_core.h"

namespace devserver {
namespace {

using LogicSer::MsgId;

// The id of the guild that --guild names when it is no canned guild.
constexpr int32_t kOptionGuildId = 100;

}  // namespace

void DevServer::Core::WireGuild() {
  struct Guild {
    std::string name;
    int32_t id = 0;
    int32_t minLevel = 0;
  };
  auto guilds = [this] {
    std::vector<Guild> out;
    for (const CannedGuild& g : CannedGuilds()) out.push_back({g.name, g.id, g.minLevel});
    if (!options.guildName.empty() && !FindCannedGuild(options.guildName)) {
      out.push_back({options.guildName, kOptionGuildId, 1});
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
      out.push_back(p);
    }
    return out;
  };

  OnRole<LogicSer::ReqGuildList>(MsgId::GuildList, [guilds, members](Call& call, const LogicSer::ReqGuildList&) {
    LogicSer::ResGuildList res;
    res.Max = kGuildMax;
    for (const Guild& g : guilds()) {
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

  OnRole<LogicSer::ReqGuildPage>(MsgId::GuildPage, [guilds, members](Call& call, const LogicSer::ReqGuildPage&) {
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
    res.Bulletin = "欢迎加入" + name + "，每晚八点公会活动！";
    for (const Guild& g : guilds()) {
      if (g.name == name) res.GuildId = g.id;
    }
    call.Reply(res);
  });

  OnRole<LogicSer::ReqGuildRequest>(MsgId::GuildRequest, [this, guilds](Call& call, const LogicSer::ReqGuildRequest& req) {
    auto& info = call.info();
    if (!info.GuildName.str().empty()) return call.Refuse("你已经有工会了");
    const std::string name = req.GuildName.str();
    const auto all = guilds();
    auto g = std::find_if(all.begin(), all.end(), [&](const Guild& x) { return x.name == name; });
    if (g == all.end()) return call.Refuse("工会不存在");
    if (info.Level < g->minLevel) return call.Refuse("等级不足");
    info.GuildName = g->name;
    info.GuildId = g->id;
    call.extra().GuildJoins += 1;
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
}

}  // namespace devserver
