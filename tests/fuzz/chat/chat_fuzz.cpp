// The chat server's replies and pushes as the client applies them: the chat connection's owner
// with its histories, the shared chat state and the chat window, in a live game scene (an entered
// role in a guild, every main page made, the chat window open, its guild channel joined). A
// message of any id the chat connection handles (the role's assignment with the world history,
// the guild channel's history, a chat line), with any body, is read as its record class and
// applied, with the window on the channel the input chooses (a guild channel's history answers
// the join of the role's next guild); a body that does not read is logged and dropped. What must
// hold:
//
// - the client keeps running (no crash, no sanitizer report, no exception out of the frame loop);
// - the window shows the lines of the channel it is on, one row each, oldest first: the world
//   history on the world channel, the history of the role's own guild on the guild channel, the
//   system lines on the system channel (a guild channel being joined keeps the rows it had until
//   its history comes);
// - the histories of only so many guilds are kept (those of the role's guilds among them);
// - a chat line that arrives (on the world channel or the role's guild's) is posted on the console
//   with the sender's message as typed (its markup neutralised, never taken as tags).
//
// Input: one byte choosing the message and the channel shown, then the body.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/notices.h"
#include "engine/ui/text.h"
#include "net/player/server_data.h"
#include "services/chat_service.h"
#include "pages/social/chat_page.h"
#include "protocol/chat/chat.h"
#include "protocol/registry/registry.h"
#include "protocol/serializer/proto.h"
#include "shell/ui/ui_manager.h"
#include "state/chat_state.h"
#include "tests/fuzz/driver/fuzz_target.h"
#include "tests/fuzz/scenes/scenes.h"

namespace {

using harness::PageHarness;
using Chat::MsgId;
using Connection = Protocol::Connection;
using ChatKind = ChatState::ChatKind;

// The two guilds the role goes between: each history reply answers a join of the other one.
constexpr const char* kGuild = "青龙会";
constexpr const char* kOtherGuild = "朱雀堂";

PageHarness* g_h = nullptr;
std::vector<int32_t> g_ids;  // ids the chat server sends that reach a handler, in registration order
std::shared_ptr<Chat::ResChat> g_line;  // the chat line of the input, as the client received it
std::vector<std::string> g_chatNotices;
// The last join of a guild channel has had its history; until then the window keeps its rows.
bool g_joinAnswered = true;

std::shared_ptr<Chat::ResChat> Line(std::string msg, int kind, std::string way, std::string name, int64_t time) {
  auto line = std::make_shared<Chat::ResChat>();
  line->Msg = std::move(msg);
  line->Kind = kind;
  line->Way = std::move(way);
  line->SelfUid = "900002";
  line->SelfName = std::move(name);
  line->Level = 35;
  line->Time = time;
  line->ServerName = "龙城一区";
  return line;
}

Chat::ResAssignToServer Assigned() {
  Chat::ResAssignToServer res;
  res.Succeed = true;
  res.ServerTime = 1700033400;
  res.HistoryChat = {Line("大家好", 1, "", "剑圣", 1700033000), Line("<color=red>收金币</color>", 1, "", "<b>托</b>", 1700033100)};
  return res;
}

Chat::ResChangeTroop GuildHistory() {
  Chat::ResChangeTroop res;
  res.Succeed = true;
  res.HistoryChat = {Line("今晚打沙巴克", 2, kGuild, "会长", 1700032000)};
  return res;
}

engine::SceneObject* Window() {
  engine::SceneObject* page = UIManager::Page(UIManager::UIType::ChatPage);
  if (!page) Fuzz::Fail("the chat window is gone");
  return page;
}

void Answer(MsgId id, const Serializer::ISerializable& record) {
  g_h->ReplyBytes(id, Serializer::Proto::Marshal(record), Connection::Chat);
  g_h->Step(40);
}

// Puts the window on the channel.
void ShowChannel(ChatKind kind) {
  if (!Window()->shownInTree()) {
    UIManager::OpenPanel(UIManager::UIType::ChatPage);
    g_h->Step(40);
  }
  if (ChatPage::chatType() == kind) return;
  static constexpr const char* kTabs[] = {"chatKind/system", "chatKind/worldBtn", "chatKind/guildBtn"};
  if (!g_h->Click(Window()->Path() + "/" + kTabs[static_cast<int>(kind)])) Fuzz::Fail("a chat tab could not be clicked");
  g_h->Step(60);
  if (ChatPage::chatType() != kind) Fuzz::Fail("the chat window did not change its channel");
}

std::string RoleGuild() { return ServerData::roleInfo->GuildName.str(); }

// The role moves to the other guild, entering it afresh (its old history forgotten, so that the
// scene stays the size of a game), and the window's guild tab joins its channel.
void JoinTheOtherGuild() {
  const std::string next = RoleGuild() == kGuild ? kOtherGuild : kGuild;
  ChatService::hisChat_guild.erase(next);
  ServerData::roleInfo->GuildName = next;
  ShowChannel(ChatKind::world);
  ShowChannel(ChatKind::guild);
  g_joinAnswered = false;
}

void Init() {
  PageHarness& h = Fuzz::LiveGame([](engine::SceneObject& owners) {
    owners.AddComponent<ChatService>();
    ChatService::InitSer("127.0.0.1", 7002);
  });
  g_h = &h;
  ChatService* chat = ChatService::GetInstance();
  if (!chat || !chat->net) Fuzz::Fail("the chat connection did not open with the role's entry");
  ServerData::roleInfo->GuildName = kGuild;
  Answer(MsgId::AssignToServer, Assigned());
  ShowChannel(ChatKind::guild);
  Answer(MsgId::ChangeTroop, GuildHistory());
  g_ids = Fuzz::HandledIds(h, Connection::Chat);
  if (g_ids.size() < 3) Fuzz::Fail("the chat connection handles almost nothing: " + std::to_string(g_ids.size()) + " ids");
  Answer(MsgId::AssignToServer, Assigned());
  ShowChannel(ChatKind::world);

  engine::Notices::Subscribe([](const engine::Notice& n) {
    if (n.kind == ChatState::kNotice) g_chatNotices.push_back(n.text);
  });
  SocketTcp::receiveObserver = [](Connection connection, int32_t id, const SocketTcp::Record& record) {
    if (connection != Connection::Chat) return;
    if (id == static_cast<int32_t>(MsgId::Chat)) g_line = std::dynamic_pointer_cast<Chat::ResChat>(record);
    if (id == static_cast<int32_t>(MsgId::ChangeTroop)) g_joinAnswered = true;
  };
  h.ClearSeen();
}

// The texts of the shown rows, top first.
std::vector<std::string> Rows() {
  std::vector<std::string> rows;
  engine::Transform* content = Window()->transform()->Find("chatList/Viewport/Content");
  if (!content) Fuzz::Fail("the chat window has no row list");
  for (engine::Transform* row : content->children()) {
    if (!row->sceneObject()->ownShown()) continue;
    auto* text = row->sceneObject()->GetComponent<engine::Text>();
    rows.push_back(text ? text->text : "?");
  }
  return rows;
}

// The rows the window's channel holds.
std::vector<std::string> ExpectedRows() {
  std::vector<std::string> rows;
  const ChatService::History* lines = nullptr;
  switch (ChatPage::chatType()) {
    case ChatKind::system:
      for (const std::string& line : ChatState::systemMsg) rows.push_back("系统: " + line);
      return rows;
    case ChatKind::world:
      lines = &ChatService::hisChat_world;
      break;
    case ChatKind::guild: {
      const auto it = ChatService::hisChat_guild.find(RoleGuild());
      if (it == ChatService::hisChat_guild.end()) return rows;
      lines = &it->second;
      break;
    }
  }
  for (const auto& line : *lines)
    if (line) rows.push_back(ChatPage::RowText(*line));
  return rows;
}

// The text without its zero-width spaces.
std::string Visible(std::string_view text) {
  std::string out(text);
  for (size_t at = out.find("\xE2\x80\x8B"); at != std::string::npos; at = out.find("\xE2\x80\x8B", at)) out.erase(at, 3);
  return out;
}

int g_count = 0;

void One(const uint8_t* data, size_t size) {
  if (size < 1) return;
  PageHarness& h = *g_h;
  const size_t n = g_ids.size();
  const int32_t id = g_ids[data[0] % n];
  const int channel = static_cast<int>(data[0] / n % 4);
  if (id == static_cast<int32_t>(MsgId::ChangeTroop)) JoinTheOtherGuild();
  else if (channel < 3) ShowChannel(static_cast<ChatKind>(channel));
  g_line.reset();
  g_chatNotices.clear();
  h.ReplyBytes(id, std::vector<uint8_t>(data + 1, data + size), Connection::Chat);
  h.Step(40);

  if (ChatPage::chatType() != ChatKind::guild || g_joinAnswered) {
    const std::vector<std::string> rows = Rows(), expected = ExpectedRows();
    Fuzz::Check(rows == expected, "the chat window on channel " + std::to_string(static_cast<int>(ChatPage::chatType())) +
                                      " shows " + std::to_string(rows.size()) + " rows, not the " +
                                      std::to_string(expected.size()) + " lines of its channel");
  }
  Fuzz::Check(ChatService::hisChat_guild.size() <= ChatService::kGuildHistories + 2,
              "the client keeps the histories of more guilds than it holds");
  // Lines of another guild than the role's are kept, not shown.
  if (g_line && (g_line->Kind != static_cast<int32_t>(ChatKind::guild) || g_line->Way.str() == RoleGuild())) {
    const std::string typed = Visible(g_line->Msg.str());
    Fuzz::Check(!g_chatNotices.empty() && Visible(g_chatNotices.back()).find(typed) != std::string::npos,
                "a chat line did not reach the console as typed");
  }

  if (++g_count % 64 == 0) Fuzz::Tidy(h);
}

// Real messages as the chat server writes them (on the world, guild and system channels), then
// each message's record at its defaults and with every field filled.
std::vector<Fuzz::Input> Seeds() {
  std::vector<Fuzz::Input> seeds;
  const size_t n = g_ids.size();
  auto add = [&](MsgId id, ChatKind channel, const Serializer::ISerializable& record) {
    const auto at = std::find(g_ids.begin(), g_ids.end(), static_cast<int32_t>(id));
    if (at == g_ids.end()) return;
    Fuzz::Input in{static_cast<uint8_t>(static_cast<size_t>(at - g_ids.begin()) + n * static_cast<size_t>(channel))};
    const std::vector<uint8_t> body = Serializer::Proto::Marshal(record);
    in.insert(in.end(), body.begin(), body.end());
    seeds.push_back(std::move(in));
  };
  add(MsgId::AssignToServer, ChatKind::world, Assigned());
  add(MsgId::ChangeTroop, ChatKind::guild, GuildHistory());
  add(MsgId::Chat, ChatKind::world, *Line("组队刷塔，来人", 1, "", "剑圣", 1700033400));
  add(MsgId::Chat, ChatKind::world, *Line("<size=80>大字</size><color=#ff0000>红</color>", 0, "", "<i>某人</i>", 0));
  add(MsgId::Chat, ChatKind::guild, *Line("集合", 2, kGuild, "副会长", 1700033500));
  add(MsgId::Chat, ChatKind::guild, *Line("别的公会的话", 2, "白虎堂", "路人", 1700033600));
  add(MsgId::Chat, ChatKind::system, *Line("系统里看不到", 1, "", "剑圣", 1700033700));
  for (size_t index = 0; index < n; ++index) {
    const Protocol::MessageEntry* m = Protocol::Registry::Instance().Find(Connection::Chat, g_ids[index]);
    for (const bool filled : {false, true}) {
      auto record = m->reply->create();
      if (filled) m->reply->fill(*record, index);
      const std::vector<uint8_t> body = Serializer::Proto::Marshal(*record);
      Fuzz::Input in{static_cast<uint8_t>(index + n)};
      in.insert(in.end(), body.begin(), body.end());
      seeds.push_back(std::move(in));
    }
  }
  return seeds;
}

std::vector<std::string> Tokens() {
  return {std::string("\x01", 1), std::string("\xff\xff\xff\x7f", 4), std::string("\x00\x00\x00\x80", 4),
          std::string("\x02", 1), std::string("\xff\xff\xff\xff\xff\xff\xff\xff\x7f", 9), kGuild,
          "<color=red>", "</color>", "<b>", "<size=", "\xE2\x80\x8B"};
}

}  // namespace

const Fuzz::Target& Fuzz::TheTarget() {
  static const Target target{"chat", 1, Init, One, Seeds, Tokens};
  return target;
}
