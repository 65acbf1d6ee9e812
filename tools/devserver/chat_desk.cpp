// The chat server: assignment of a role that is in play on a game server, the world channel with
// its history, the guild channel of the role's guild, and a few canned lines every so often.
#include <cstdlib>
#include <set>

#include "tools/devserver/server_core.h"
#include "tools/devserver/text_rules.h"

namespace devserver {
namespace {

using Chat::MsgId;

constexpr int32_t Id(MsgId id) { return static_cast<int32_t>(id); }
// Upper bound for each history on its own: the world channel keeps up to 50 lines, and so does
// every guild.
constexpr size_t kHistory = 50;
constexpr int32_t kWorld = 1;
constexpr int32_t kGuild = 2;

struct Speaker {
  const char* name;
  int32_t level;
  const char* server;
};
constexpr Speaker kSpeakers[] = {
    {"剑圣无名", 12, "龙城一区"}, {"烈火法师", 8, "龙城二区"}, {"道长青云", 15, "龙城一区"}};
constexpr const char* kWorldLines[] = {
    "有人一起去新手村打鸡吗？", "稻草人掉的装备还不错", "求带升级，刚进来的新人", "今天运气好，出了一把木棍",
    "比奇城外见，组队刷怪",     "金创药记得多带几瓶",   "新人报到，请多关照",
};
constexpr const char* kGuildLines[] = {"今晚八点公会活动，大家准时上线！", "有需要药水的兄弟说一声",
                                       "公会仓库新放了几件装备"};

// Stores the shared pointer, not a copy, so a line must be finished, its Time included, before it
// comes here.
void Keep(std::deque<std::shared_ptr<Chat::ResChat>>& history, const std::shared_ptr<Chat::ResChat>& line) {
  history.push_back(line);
  while (history.size() > kHistory) history.pop_front();
}

}  // namespace

// Way stays unset when way is empty, as for world lines; for guild lines it holds the guild's
// name, which Broadcast uses to pick the history and the listeners.
std::shared_ptr<Chat::ResChat> DevServer::Core::Line(std::string msg, int32_t kind, std::string way,
                                                     int64_t uid, std::string name, int32_t level,
                                                     const std::string& serverName) {
  auto line = std::make_shared<Chat::ResChat>();
  line->Msg = std::move(msg);
  line->Kind = kind;
  if (!way.empty()) line->Way = std::move(way);
  line->SelfUid = std::to_string(uid);
  line->SelfName = std::move(name);
  line->Level = level;
  line->Time = Now();
  line->ServerName = serverName;
  return line;
}

// Files the line in its history first, then sends it to assigned sessions (uuid not 0). A guild
// line reaches just the sessions whose guild equals its Way.
void DevServer::Core::Broadcast(const std::shared_ptr<Chat::ResChat>& line) {
  const bool guildLine = line->Kind == kGuild;
  if (guildLine) {
    Keep(guildHistory[line->Way.str()], line);
  } else {
    Keep(worldHistory, line);
  }
  for (const auto& [connection, s] : chatSessions) {
    if (s.uuid == 0 || (guildLine && s.guild != line->Way.str())) continue;
    Send(chat, connection, Id(MsgId::Chat), *line);
  }
}

// Fills the world history directly through Keep, so nothing is sent. The speakers get the uids -1,
// -2 and -3.
void DevServer::Core::SeedChat() {
  for (size_t i = 0; i < 3; ++i) {
    const Speaker& who = kSpeakers[i % std::size(kSpeakers)];
    auto line =
        Line(kWorldLines[i], kWorld, "", -static_cast<int64_t>(i + 1), who.name, who.level, who.server);
    line->Time -= static_cast<int64_t>(300 - 100 * i);
    Keep(worldHistory, line);
  }
  cannedLine = 3;
}

void DevServer::Core::CannedChatLine() {
  const Speaker& who = kSpeakers[cannedLine % std::size(kSpeakers)];
  Broadcast(Line(kWorldLines[cannedLine % std::size(kWorldLines)], kWorld, "",
                 -static_cast<int64_t>(cannedLine % std::size(kSpeakers) + 1), who.name, who.level,
                 who.server));
  // Every guild with a member on the chat server hears from its leader.
  std::set<std::string> guilds;
  // Collecting the names in a set first gives each guild one line per round, however many of its
  // members are connected.
  for (const auto& [connection, s] : chatSessions) {
    if (s.uuid != 0 && !s.guild.empty()) guilds.insert(s.guild);
  }
  for (const std::string& guild : guilds) {
    Broadcast(
        Line(kGuildLines[cannedLine % std::size(kGuildLines)], kGuild, guild, -100, "会长", 30, "龙城一区"));
  }
  ++cannedLine;
}

void DevServer::Core::ChatClosed(int connection) { chatSessions.erase(connection); }

// Assignment has to come first on a connection: the other two handlers refuse a connection whose
// session is absent or has uuid 0.
void DevServer::Core::WireChat() {
  auto& h = chat.handlers;

  h[Id(MsgId::AssignToServer)] = [this](int c, const peer::Request& r) {
    const std::string text = As<Chat::ReqAssignToServer>(r)->UserId.str();
    const int32_t id = Id(MsgId::AssignToServer);
    // At most 18 digits pass, which always fit in 64 bits, so atoll cannot overflow. A minus sign
    // is refused, which keeps the negative uids of the canned speakers out of reach.
    const bool digits =
        !text.empty() && text.size() < 19 && text.find_first_not_of("0123456789") == std::string::npos;
    GameSession* player = digits ? OnlineRole(std::atoll(text.c_str())) : nullptr;
    // Only a role that is in play on a game server may talk.
    if (!player) return Error(chat, c, id, 3, "聊天服验证失败，请重新登录");
    // A repeated assignment overwrites the session of this connection. The guild is taken at this
    // moment, and the later guild checks use this value.
    ChatSession& s = chatSessions[c];
    s.uuid = player->role->Info->UUID;
    s.guild = player->role->Info->GuildName.str();
    Chat::ResAssignToServer res;
    res.Succeed = true;
    res.ServerTime = Now();
    res.HistoryChat.assign(worldHistory.begin(), worldHistory.end());
    Send(chat, c, id, res);
  };

  h[Id(MsgId::ChangeTroop)] = [this](int c, const peer::Request& r) {
    const int32_t id = Id(MsgId::ChangeTroop);
    auto it = chatSessions.find(c);
    if (it == chatSessions.end() || it->second.uuid == 0) return Error(chat, c, id, 1, "请先登录");
    const std::string troop = As<Chat::ReqChangeTroop>(r)->TroopId.str();
    // The troop id is the guild's name. The empty check is needed because an empty id would
    // otherwise match a role without a guild.
    if (it->second.guild.empty() || troop != it->second.guild) return Error(chat, c, id, 1, "你还没有工会");
    Chat::ResChangeTroop res;
    res.Succeed = true;
    const auto& history = guildHistory[troop];
    res.HistoryChat.assign(history.begin(), history.end());
    Send(chat, c, id, res);
  };

  h[Id(MsgId::Chat)] = [this](int c, const peer::Request& r) {
    const int32_t id = Id(MsgId::Chat);
    auto it = chatSessions.find(c);
    if (it == chatSessions.end() || it->second.uuid == 0) return Error(chat, c, id, 1, "请先登录");
    auto req = As<Chat::ReqChat>(r);
    std::string msg;
    // Spaces and line breaks are dropped inside the text too, so "a b" becomes "ab", and the empty
    // and length checks see the stripped text.
    for (char ch : req->Msg.str()) {
      if (ch != '\n' && ch != '\r' && ch != ' ') msg += ch;
    }
    if (msg.empty()) return Error(chat, c, id, 1, "无法发送空消息");
    if (Utf16Units(msg) > 40) return Error(chat, c, id, 1, "消息过长");
    const ChatSession& s = it->second;
    if (req->Kind == kGuild && s.guild.empty()) return Error(chat, c, id, 1, "你还没有工会");
    // Looked up again for each message, since the role may have left the game since assignment;
    // this also gives the current name and level.
    GameSession* player = OnlineRole(s.uuid);
    if (!player) return Error(chat, c, id, 1, "请先进入游戏");
    const auto& info = *player->role->Info;
    // Any kind other than kGuild is treated as world chat. The sender gets no separate reply but
    // receives the line through Broadcast like the other listeners.
    Broadcast(Line(msg, req->Kind == kGuild ? kGuild : kWorld, req->Kind == kGuild ? s.guild : "", s.uuid,
                   info.Name.str(), info.Level, info.ServerName.str()));
  };
}

}  // namespace devserver
