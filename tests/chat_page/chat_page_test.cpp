// The chat window as the loading sequence makes it from "chat/chat", with the real chat
// connection's owner on a local link: lines the server sends are drawn on the channel shown,
// the player's lines go out on 520 within their limits, the guild channel is joined with 501,
// and the console shows every line as it arrives. Times are written in a fixed zone (UTC+8).
#include <gtest/gtest.h>

#include <sstream>

#include "battle/battle_page.h"
#include "engine/core/console_presenter.h"
#include "engine/core/event_router.h"
#include "engine/ui/clipboard.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "engine/ui/text_input.h"
#include "foundation/event_manager.h"
#include "foundation/host/utils_extend.h"
#include "services/chat_service.h"
#include "pages/social/chat_page.h"
#include "protocol/chat/chat.h"
#include "shell/assets/resources_loader.h"
#include "tests/support/harness/zone_scope.h"
#include "tests/support/page/page_harness.h"

namespace {

using harness::PageHarness;
using Chat::MsgId;
using Connection = PageHarness::Connection;
using harness::ZoneScope;

constexpr const char* kChat = "Canvas/chat";


std::shared_ptr<Chat::ResChat> Line(std::string msg, int kind = 1, std::string name = "剑圣", std::string way = "") {
  auto line = std::make_shared<Chat::ResChat>();
  line->Msg = std::move(msg);
  line->Kind = kind;
  line->Way = std::move(way);
  line->SelfName = std::move(name);
  line->Level = 12;
  line->Time = 1700033400;  // 2023-11-15 15:30 at UTC+8
  line->ServerName = "龙城一区";
  return line;
}

class ChatPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ChatPage::systemMsg.clear();
    h.Role().Level = 30;
    h.Role().UUID = 1001;
    service = engine::SceneObject::Create("ChatOwner")->AddComponent<ChatService>();
    ChatService::InitSer("127.0.0.1", 1);
    ASSERT_TRUE(service->StartServer());
    h.Step(40);
    ASSERT_EQ(h.RequestsOf(MsgId::AssignToServer).size(), 1u);
    Chat::ResAssignToServer assigned;
    assigned.Succeed = true;
    assigned.HistoryChat = {Line("早"), Line("大家好")};
    h.Reply(MsgId::AssignToServer, assigned, Connection::Chat);
    h.Step(20);

    auto tpl = ScriptHost::ResourcesLoader::LoadPrefab("chat/chat");
    ASSERT_TRUE(tpl);
    page = tpl->Instantiate(UIManager::instance->transform());
    ASSERT_TRUE(page);
    UIManager::SetUI(page, UIManager::UIType::ChatPage, true);
    UIManager::OpenPanel(UIManager::UIType::ChatPage);
    h.ClearRequests();
  }

  static std::string Path(std::string_view child) { return std::string(kChat) + "/" + std::string(child); }
  bool Click(std::string_view child) {
    const bool taken = h.Click(Path(child));
    h.Step(100);
    return taken;
  }
  // Types into the input (replacing its text) and presses "send".
  bool Send(std::string_view text) {
    h.Find(Path("input"))->GetComponent<engine::TextInput>()->SetText("");
    if (!h.Type(Path("input"), text, true)) return false;
    return Click("send");
  }
  std::vector<std::string> Sent() const {
    std::vector<std::string> out;
    for (const auto& r : h.RequestsOf(MsgId::Chat))
      out.push_back(std::static_pointer_cast<Chat::ReqChat>(r.record)->Msg.str());
    return out;
  }
  void Push(const std::shared_ptr<Chat::ResChat>& line) {
    h.Push(MsgId::Chat, *line, Connection::Chat);
    h.Step(20);
  }
  // The texts of the rows shown, in order.
  std::vector<std::string> Rows() const {
    std::vector<std::string> out;
    engine::SceneObject* content = h.Find(Path("chatList/Viewport/Content"));
    for (engine::Transform* row : content->transform()->children())
      if (row->sceneObject()->shownInTree()) out.push_back(row->sceneObject()->GetComponent<engine::Text>()->text);
    return out;
  }
  std::string Input() const { return h.Find(Path("input"))->GetComponent<engine::TextInput>()->text(); }

  ZoneScope zone{"CST-8"};
  PageHarness h;
  ChatService* service = nullptr;
  engine::SceneObject* page = nullptr;
};

TEST_F(ChatPageTest, ARowIsTheServerTheTimeOnA12HourClockTheSenderAndTheMessage) {
  EXPECT_TRUE(Rows().empty()) << "the window opens on the system channel";
  ASSERT_TRUE(Click("chatKind/worldBtn"));
  const std::vector<std::string> rows = Rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], "<color=green>[龙城一区]</color> 11/15 03:30 <color=yellow>剑圣 Lv.12</color>: 早");
  // The window's row and the chat connection's text of one line give it one time.
  EXPECT_EQ(rows[0], ChatService::LineText(*Line("早")));

  // Another player's markup is drawn as typed; the history keeps it as the server sent it.
  auto rogue = Line("<color=red>买金币</color><size=80>!", 1, "<b>托</b>");
  Push(rogue);
  ASSERT_EQ(Rows().size(), 3u);
  engine::Text* last = h.Find(Path("chatList/Viewport/Content"))->transform()->children()[2]->sceneObject()
                           ->GetComponent<engine::Text>();
  EXPECT_EQ(last->text,
            "<color=green>[龙城一区]</color> 11/15 03:30 <color=yellow><\u200Bb>托<\u200B/b> Lv.12</color>: "
            "<\u200Bcolor=red>买金币<\u200B/color><\u200Bsize=80>!");
  EXPECT_EQ(last->plainText(), "[龙城一区] 11/15 03:30 <\u200Bb>托<\u200B/b> Lv.12: <\u200Bcolor=red>买金币<\u200B/color><\u200Bsize=80>!");
  EXPECT_EQ(ChatService::hisChat_world.back()->Msg, "<color=red>买金币</color><size=80>!");

  // The 12-hour clock has no hour 0: a midnight line reads 12, as does a noon one; a press on a
  // row copies the sender's name as sent.
  EXPECT_EQ(ChatPage::TimeText(1699977600), "11/15 12:00");
  EXPECT_EQ(ChatPage::TimeText(1699977600 + 12 * 3600), "11/15 12:00");
  ASSERT_TRUE(engine::EventRouter::Click(last->sceneObject()));
  EXPECT_EQ(engine::Clipboard::GetText(), "<b>托</b>");
}

TEST_F(ChatPageTest, TheSendChecksStripTheLineAndCountUtf16CodeUnits) {
  ASSERT_TRUE(Click("chatKind/worldBtn"));
  struct Case {
    std::string typed;
    const char* toast;  // null: sent
  };
  const std::string forty(40, 'x');
  std::string thirtyNineAndEmoji;
  for (int i = 0; i < 39; ++i) thirtyNineAndEmoji += "字";
  thirtyNineAndEmoji += "\xF0\x9F\x98\x80";  // one character, two UTF-16 code units
  const Case cases[] = {
      {" \n \r ", "无法发送空消息"},
      {forty + "y", "消息过长"},
      {thirtyNineAndEmoji, "消息过长"},
      {"a b c", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const size_t toasts = h.Toasts().size();
    ASSERT_TRUE(Send(c.typed));
    if (c.toast) {
      ASSERT_EQ(h.Toasts().size(), toasts + 1);
      EXPECT_EQ(h.ToastTexts().back(), c.toast);
      EXPECT_TRUE(Sent().empty());
    }
  }
  ASSERT_EQ(Sent(), std::vector<std::string>{"abc"});
  const auto req = h.Sent<Chat::ReqChat>(MsgId::Chat);
  EXPECT_EQ(req->Kind, 1);
  EXPECT_EQ(req->Level, 30);
  EXPECT_TRUE(req->ToWho.empty());
  EXPECT_FALSE(h.LastRequest().needWait);
  EXPECT_EQ(h.LastRequest().connection, Connection::Chat);

  // The input keeps the text until the next line comes back from the chat server.
  EXPECT_EQ(Input(), "a b c");
  Push(Line("abc"));
  EXPECT_EQ(Input(), "");
}

TEST_F(ChatPageTest, WorldLinesAreHeldBack30SecondsAndGuildLinesOnlyAfterAWorldLine) {
  h.Role().GuildName = "龙门";
  ASSERT_TRUE(Click("chatKind/guildBtn"));
  h.Reply(MsgId::ChangeTroop, Chat::ResChangeTroop{}, Connection::Chat);
  h.Step(20);
  ASSERT_TRUE(Send("行会一"));
  ASSERT_TRUE(Send("行会二"));
  EXPECT_EQ(Sent(), (std::vector<std::string>{"行会一", "行会二"})) << "guild lines do not hold each other back";
  EXPECT_EQ(h.Sent<Chat::ReqChat>(MsgId::Chat)->Kind, 2);

  ASSERT_TRUE(Click("chatKind/worldBtn"));
  ASSERT_TRUE(Send("世界一"));
  EXPECT_EQ(Sent().size(), 3u) << "the first world line is always allowed";
  h.Step(10000);
  ASSERT_TRUE(Click("chatKind/guildBtn"));
  ASSERT_TRUE(Send("行会三"));
  EXPECT_EQ(h.ToastTexts().back(), "发送太频繁啦");
  ASSERT_TRUE(Click("chatKind/worldBtn"));
  h.Step(19600);  // 30 s after the first world line: 10 s, three clicks of 100 ms, 19.6 s
  ASSERT_TRUE(Send("世界二"));
  EXPECT_EQ(h.ToastTexts().back(), "发送太频繁啦");
  EXPECT_EQ(Sent().size(), 3u);
  h.Step(1000 - 100);  // 31 s
  ASSERT_TRUE(Send("世界三"));
  EXPECT_EQ(Sent().back(), "世界三");
}

TEST_F(ChatPageTest, TheSendButtonWaitsForTheChatLevelAndTheSystemChannelSendsNothing) {
  ASSERT_TRUE(Send("hello"));
  EXPECT_TRUE(Sent().empty());
  EXPECT_TRUE(h.Toasts().empty()) << "the system channel sends nothing";

  h.SetLevel(29);
  ASSERT_TRUE(Click("chatKind/worldBtn"));
  ASSERT_TRUE(Send("hello"));
  EXPECT_TRUE(Sent().empty());
  ASSERT_FALSE(h.ToastTexts().empty());
  EXPECT_NE(h.ToastTexts().back().find("聊天"), std::string::npos) << h.ToastTexts().back();
  h.SetLevel(30);
  ASSERT_TRUE(Send("hello"));
  EXPECT_EQ(Sent(), std::vector<std::string>{"hello"});
}

TEST_F(ChatPageTest, SystemLinesKeepTheNewest50AndAreAnnouncedOnlyOnTheSystemChannel) {
  int announced = 0;
  EventManager::Add(ChatPage::kSystemMsgEvent, EventListener(this, "count", [&] { ++announced; }));
  for (int i = 1; i <= 51; ++i) ChatPage::AddSystemMsg("掉落" + std::to_string(i));
  EXPECT_EQ(announced, 51);
  ASSERT_EQ(ChatPage::systemMsg.size(), 50u);
  EXPECT_EQ(ChatPage::systemMsg.front(), "掉落2");
  std::vector<std::string> rows = Rows();
  ASSERT_EQ(rows.size(), 50u);
  EXPECT_EQ(rows.front(), "系统: 掉落2");
  EXPECT_EQ(rows.back(), "系统: 掉落51");

  ASSERT_TRUE(Click("chatKind/worldBtn"));
  ChatPage::AddSystemMsg("<color=magenta>您被魔王击杀了</color>");
  EXPECT_EQ(announced, 51) << "on the world channel nothing is raised";
  EXPECT_EQ(Rows().size(), 2u) << "the world rows stay";
  ASSERT_TRUE(Click("chatKind/system"));
  EXPECT_EQ(Rows().back(), "系统: <color=magenta>您被魔王击杀了</color>");
  EventManager::Remove(ChatPage::kSystemMsgEvent, EventListener(this, "count", nullptr));
}

TEST_F(ChatPageTest, TheGuildChannelIsJoinedOnceForEachGuildTheRoleIsIn) {
  ASSERT_TRUE(Click("chatKind/worldBtn"));
  ASSERT_TRUE(Click("chatKind/guildBtn"));
  EXPECT_EQ(h.ToastTexts().back(), "你还没有工会");
  EXPECT_EQ(Rows().size(), 2u) << "the old rows stay";
  EXPECT_TRUE(h.RequestsOf(MsgId::ChangeTroop).empty());
  Push(Line("世界新消息"));
  EXPECT_EQ(Rows().size(), 2u) << "the channel is the guild's now: world lines no longer redraw";

  h.Role().GuildName = "龙门";
  ASSERT_TRUE(Click("chatKind/system"));
  ASSERT_TRUE(Click("chatKind/guildBtn"));
  auto join = h.Sent<Chat::ReqChangeTroop>(MsgId::ChangeTroop);
  ASSERT_TRUE(join);
  EXPECT_EQ(join->TroopId, "龙门");
  EXPECT_FALSE(h.LastRequest().needWait);
  Chat::ResChangeTroop history;
  history.Succeed = true;
  history.HistoryChat = {Line("行会旧话", 2, "掌门", "龙门")};
  h.Reply(MsgId::ChangeTroop, history, Connection::Chat);
  h.Step(20);
  ASSERT_EQ(Rows().size(), 1u);
  EXPECT_NE(Rows()[0].find("行会旧话"), std::string::npos);
  Push(Line("行会新话", 2, "长老", "龙门"));
  EXPECT_EQ(Rows().size(), 2u);

  // Joined: later presses redraw from the history without asking again.
  ASSERT_TRUE(Click("chatKind/worldBtn"));
  ASSERT_TRUE(Click("chatKind/guildBtn"));
  EXPECT_EQ(h.RequestsOf(MsgId::ChangeTroop).size(), 1u);
  EXPECT_EQ(Rows().size(), 2u);

  // Another guild: its channel is joined, and shown from its own history.
  h.Role().GuildName = "凌霄";
  ASSERT_TRUE(Click("chatKind/worldBtn"));
  ASSERT_TRUE(Click("chatKind/guildBtn"));
  ASSERT_EQ(h.RequestsOf(MsgId::ChangeTroop).size(), 2u);
  EXPECT_EQ(h.Sent<Chat::ReqChangeTroop>(MsgId::ChangeTroop)->TroopId, "凌霄");
  h.Reply(MsgId::ChangeTroop, Chat::ResChangeTroop{}, Connection::Chat);
  h.Step(20);
  EXPECT_TRUE(Rows().empty());
  // A late line of the guild left behind goes to that guild's history; the channel shows the new one.
  Push(Line("旧行会的话", 2, "长老", "龙门"));
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(ChatService::hisChat_guild["龙门"].back()->Msg, "旧行会的话");
  Push(Line("新行会的话", 2, "盟主", "凌霄"));
  ASSERT_EQ(Rows().size(), 1u);
  EXPECT_NE(Rows()[0].find("新行会的话"), std::string::npos);
}

// The role leaves the guild while its channel's history is on the way: the late history is kept
// with the chat connection but not drawn, and the next press joins the new guild.
TEST_F(ChatPageTest, AHistoryThatComesAfterTheRoleLeftItsGuildIsNotDrawn) {
  ASSERT_TRUE(Click("chatKind/worldBtn"));
  h.Role().GuildName = "龙门";
  ASSERT_TRUE(Click("chatKind/guildBtn"));
  h.Role().GuildName = "凌霄";
  Chat::ResChangeTroop history;
  history.HistoryChat = {Line("旧话", 2, "掌门", "龙门")};
  h.Reply(MsgId::ChangeTroop, history, Connection::Chat);
  h.Step(20);
  EXPECT_EQ(ChatService::hisChat_guild["龙门"].size(), 1u);
  EXPECT_EQ(Rows().size(), 2u) << "the world rows stay";
  ASSERT_TRUE(Click("chatKind/worldBtn"));
  ASSERT_TRUE(Click("chatKind/guildBtn"));
  ASSERT_EQ(h.RequestsOf(MsgId::ChangeTroop).size(), 2u);
  EXPECT_EQ(h.Sent<Chat::ReqChangeTroop>(MsgId::ChangeTroop)->TroopId, "凌霄");
}

TEST_F(ChatPageTest, ANewLineFollowsTheReaderOnlyAtTheBottom) {
  ASSERT_TRUE(Click("chatKind/worldBtn"));
  for (int i = 0; i < 30; ++i) Push(Line("第" + std::to_string(i) + "句"));
  h.Step(1100);
  auto* view = h.Find(Path("chatList"))->GetComponent<engine::ScrollView>();
  EXPECT_LT(view->verticalScrollPosition(), 0.1f);
  view->SetVerticalScrollPosition(0.6f);
  h.Step(20);
  const float up = view->verticalScrollPosition();
  ASSERT_GT(up, 0.5f);
  Push(Line("新来的"));
  h.Step(1100);
  EXPECT_GT(view->verticalScrollPosition(), 0.4f) << "the reader who scrolled up stays where he is";
}

TEST_F(ChatPageTest, TheBattlePagesButtonOpensTheWindowAndItsBackgroundClosesIt) {
  auto tpl = ScriptHost::ResourcesLoader::LoadPrefab("battle/battlePage");
  engine::SceneObject* battle = tpl->Instantiate(UIManager::instance->uiGroup.get());
  UIManager::SetUI(battle, UIManager::UIType::BattlePage, false);
  ASSERT_TRUE(Click("bg"));
  EXPECT_FALSE(page->shownInTree());
  ASSERT_TRUE(h.Click("Canvas/ROOT/uiGroup/battlePage/chatBtn"));
  h.Step(100);
  EXPECT_TRUE(page->shownInTree());
  EXPECT_EQ(h.PageTexts().back(), "系统 世界 行会 tab 系统");
}

TEST_F(ChatPageTest, TheConsoleShowsEachLineAsItArrives) {
  std::ostringstream out, log;
  engine::ConsolePresenter console(out, log);
  UIManager::ClosePanel(UIManager::UIType::ChatPage);  // shown or not, the lines are printed
  h.Role().GuildName = "龙门";  // the role's own guild: a line of another is not shown
  Push(Line("你好"));
  Push(Line("行会见", 2, "掌门", "龙门"));
  ChatPage::AddSystemMsg("<color=yellow>获得经验100</color>");
  EXPECT_EQ(out.str(),
            "[chat] [龙城一区] 11/15 03:30 剑圣 Lv.12: 你好\n"
            "[chat] [龙城一区] 11/15 03:30 掌门 Lv.12: 行会见\n"
            "[chat] 系统: 获得经验100\n");
}

}  // namespace
