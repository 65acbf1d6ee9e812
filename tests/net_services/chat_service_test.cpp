// The chat connection's owner against the scripted chat server over loopback: the assignment and
// the world history it brings, world and guild lines with their 50-line caps, the one-shot
// action, the reassignment after a reconnect, the endpoint checks and the chat window's send
// checks and throttle.
#include <gtest/gtest.h>

#include <atomic>

#include "foundation/event_manager.h"
#include "foundation/host/utils_extend.h"
#include "net/player/server_data.h"
#include "shell/ui/ui_manager.h"
#include "tests/net_services/services_fixture.h"

namespace services_test {
namespace {

using Chat::MsgId;

// Way, the guild's name, is left unset when empty, so world lines carry none. The sender is the
// same for every line, since the tests tell lines apart by text, kind and time.
std::shared_ptr<Chat::ResChat> MakeLine(std::string msg, int kind, int64_t time, std::string way = "") {
  auto line = std::make_shared<Chat::ResChat>();
  line->Msg = std::move(msg);
  line->Kind = kind;
  line->Time = time;
  if (!way.empty()) line->Way = std::move(way);
  line->SelfName = "剑圣无名";
  line->Level = 12;
  line->ServerName = "龙城一区";
  return line;
}

std::vector<std::string> Texts(const ChatService::History& lines) {
  std::vector<std::string> out;
  for (const auto& l : lines) out.push_back(l ? l->Msg.str() : "<none>");
  return out;
}

// SetUp prepares the role, the scripted answer and the endpoint but does not connect, so a test
// can fill "history" before it calls Assigned. Chat lines are pushed over the socket and handled
// in later steps, so each test has to wait for a visible effect, such as a drawing, a NewChat
// count or a log line, before it checks the histories.
class ChatOverSockets : public SocketTest {
 protected:
  void SetUp() override {
    h.Role().UUID = 123456789012;
    h.Role().Level = 35;
    // The answer reads "history" when a request comes in, not now. A test can therefore change it
    // between two assignments and get the new lines after a reconnect.
    records.Answer<Chat::ReqAssignToServer, Chat::ResAssignToServer>(
        Id(MsgId::AssignToServer), [this](const Chat::ReqAssignToServer&, Chat::ResAssignToServer& res) {
          res.Succeed = true;
          res.HistoryChat = history;
        });
    // Only the texts are copied, so a recorded drawing does not change when the history does
    // later.
    ChatService::showChatPage.Set([this](const ChatService::History& lines, int kind) {
      drawn.push_back({Texts(lines), kind});
    });
    service = Owner<ChatService>("ChatOwner");
    ChatService::InitSer(ScriptedPeer::address(), server.port());
  }
  // Starts the chat connection and waits until the assignment's answer has been handled (seen
  // through a chat page in the page table, which stays only with keepPage).
  bool Assigned(bool keepPage = false) {
    // Drawing happens only while a chat page is in the table, so the page has to be there before
    // the start. Without keepPage it is taken out again and the record of drawings emptied, and
    // the test then begins with no page and nothing drawn.
    RegisterChatPage();
    if (!service->StartServer()) return false;
    const bool done = h.StepUntil([&] { return !drawn.empty(); });
    if (!keepPage) {
      UIManager::uiList.erase(UIManager::UIType::ChatPage);
      drawn.clear();
    }
    return done;
  }
  // A stand-in chat page in the page table.
  void RegisterChatPage() {
    UIManager::SetUI(engine::SceneObject::Create("chat"), UIManager::UIType::ChatPage, true);
  }
  bool Push(const std::shared_ptr<Chat::ResChat>& line) { return records.Push(Id(MsgId::Chat), *line); }
  // Waits until this many lines reached the service.
  bool Lines(int count) {
    // The count is the total since CountNewChats, which has to be called first; otherwise this
    // only runs into its time limit. Callers therefore pass running totals, not the number of new
    // lines.
    return h.StepUntil([&] { return newChats >= count; });
  }
  void CountNewChats() {
    EventManager::Add(EventManager::EType::NewChat, EventListener(this, "count", [this] { ++newChats; }));
  }
  void TearDown() override {
    // The listener is found again by its owner and name, so the action given here can be null.
    EventManager::Remove(EventManager::EType::NewChat, EventListener(this, "count", nullptr));
  }

  struct Drawn {
    std::vector<std::string> lines;
    int kind;
  };
  ScriptedPeer server;
  // Keeps a reference to the server, which is therefore declared before it.
  RecordPeer records{server, Connection::Chat};
  ChatService* service = nullptr;
  ChatService::History history;
  std::vector<Drawn> drawn;
  int newChats = 0;
};

// The history is sent out of order on purpose. Lines "a" and "a2" share time 10 and must keep
// their order, so the sort has to be stable.
TEST_F(ChatOverSockets, TheAssignmentSendsTheRoleAndBringsTheWorldHistoryInTimeOrder) {
  history = {MakeLine("c", 1, 30), MakeLine("a", 1, 10), MakeLine("b", 1, 20), MakeLine("a2", 1, 10)};
  ASSERT_TRUE(Assigned(true));
  const auto assign = records.Received<Chat::ReqAssignToServer>(Id(MsgId::AssignToServer));
  ASSERT_EQ(assign.size(), 1u);
  EXPECT_EQ(assign[0]->UserId, "123456789012");
  EXPECT_FALSE(h.RequestsOf(MsgId::AssignToServer).at(0).needWait);
  // The message reports a successful login but is logged at Error level, so a count of errors is
  // no measure of failure here.
  EXPECT_TRUE(h.Logged(engine::LogLevel::Error, "聊天服登录成功"));
  EXPECT_EQ(Texts(ChatService::hisChat_world), (std::vector<std::string>{"a", "a2", "b", "c"}))
      << "by time, equal times in the order received";
  // One drawing for the whole history, not one per line.
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].kind, ChatService::kWorld);
  EXPECT_EQ(drawn[0].lines, Texts(ChatService::hisChat_world));
}

TEST_F(ChatOverSockets, LinesGoToTheWorldOrToTheirGuildAndEachHistoryKeepsTheNewestFifty) {
  ASSERT_TRUE(Assigned());
  CountNewChats();
  EXPECT_TRUE(drawn.empty()) << "no chat page registered: nothing is drawn";
  int count = 0;
  // The remainder of i by 3 spreads the kinds: 1 gives kind 1, 2 gives kind 3 and 0 gives kind 0.
  // All 51 lines must land in the one world history, which then holds w2 to w51.
  for (int i = 1; i <= 51; ++i) {
    // Kind 0 (system), 3 and 1 all count as world lines.
    ASSERT_TRUE(Push(MakeLine("w" + std::to_string(i), i % 3 == 0 ? 0 : (i % 3 == 1 ? 1 : 3), 1000 + i)));
    ++count;
  }
  ASSERT_TRUE(Lines(count));
  ASSERT_EQ(ChatService::hisChat_world.size(), 50u);
  EXPECT_EQ(ChatService::hisChat_world.front()->Msg, "w2") << "the 51st line evicted the oldest";
  EXPECT_EQ(ChatService::hisChat_world.back()->Msg, "w51");

  // The page comes back only now, so the 51 world lines left no drawing and exactly the three
  // guild lines below are recorded.
  RegisterChatPage();
  ASSERT_TRUE(Push(MakeLine("g1", 2, 2000, "龙门")));
  ASSERT_TRUE(Push(MakeLine("h1", 2, 2001, "虎帐")));
  ASSERT_TRUE(Push(MakeLine("g2", 2, 2002, "龙门")));
  ASSERT_TRUE(Lines(count + 3));
  EXPECT_EQ(Texts(ChatService::hisChat_guild["龙门"]), (std::vector<std::string>{"g1", "g2"}));
  EXPECT_EQ(Texts(ChatService::hisChat_guild["虎帐"]), (std::vector<std::string>{"h1"}));
  EXPECT_EQ(ChatService::hisChat_world.size(), 50u) << "guild lines leave the world history alone";
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_EQ(drawn[2].kind, ChatService::kGuild);
  EXPECT_EQ(drawn[2].lines, (std::vector<std::string>{"g1", "g2"})) << "the page is shown the line's own guild";

  // g3 to g51 are 49 more lines. With g1 and g2 that guild has received 51, so g1 is the one that
  // goes. The cap counts each guild by itself: h1 of the other guild plays no part.
  for (int i = 3; i <= 51; ++i) ASSERT_TRUE(Push(MakeLine("g" + std::to_string(i), 2, 2000 + i, "龙门")));
  ASSERT_TRUE(Lines(count + 3 + 49));
  ASSERT_EQ(ChatService::hisChat_guild["龙门"].size(), 50u);
  EXPECT_EQ(ChatService::hisChat_guild["龙门"].front()->Msg, "g2");
  EXPECT_EQ(newChats, count + 3 + 49) << "NewChat once per line";
}

TEST_F(ChatOverSockets, TheOneShotActionRunsAtTheNextLineWhoeverSentIt) {
  ASSERT_TRUE(Assigned());
  CountNewChats();
  std::vector<size_t> seenAt;  // history length when the action ran
  // The action takes the history's length as it runs. The assignment brought no lines, so a 0
  // means that it ran before the first line was stored, and a second entry would mean that it ran
  // again for the next line.
  service->ListenSelfChat([&] { seenAt.push_back(ChatService::hisChat_world.size()); });
  ASSERT_TRUE(Push(MakeLine("someone else", 1, 5)));
  ASSERT_TRUE(Push(MakeLine("another", 1, 6)));
  ASSERT_TRUE(Lines(2));
  EXPECT_EQ(seenAt, std::vector<size_t>{0}) << "once, before the line was stored";
  // The service lets go of the action after the call, which is what makes it run once.
  EXPECT_FALSE(service->chatcall);
}

TEST_F(ChatOverSockets, AReconnectAssignsAgainAndReplacesOnlyTheWorldHistory) {
  history = {MakeLine("old", 1, 1)};
  ASSERT_TRUE(Assigned());
  CountNewChats();
  ASSERT_TRUE(Push(MakeLine("g", 2, 5, "龙门")));
  ASSERT_TRUE(Lines(1));
  // Registered after the guild line was handled, so "drawn" is still empty and its first entry can
  // only come from the second assignment.
  RegisterChatPage();

  // Changed before the connection is cut, because the next assignment is answered with whatever is
  // here at that moment.
  history = {MakeLine("new2", 1, 20), MakeLine("new1", 1, 10)};
  server.CloseConnection();
  ASSERT_TRUE(h.StepUntil([&] { return h.LoadingMasks() == 1; })) << "Reconnecting...";
  // The mask shows that the client has noticed the loss; this step then carries it over the 5 s
  // retry delay.
  h.Step(5000);
  ASSERT_TRUE(server.WaitForConnections(2));
  ASSERT_TRUE(h.StepUntil([&] { return !drawn.empty(); }));
  EXPECT_EQ(records.Received<Chat::ReqAssignToServer>(Id(MsgId::AssignToServer)).size(), 2u);
  EXPECT_EQ(Texts(ChatService::hisChat_world), (std::vector<std::string>{"new1", "new2"}));
  EXPECT_EQ(Texts(ChatService::hisChat_guild["龙门"]), std::vector<std::string>{"g"});
  EXPECT_EQ(drawn.back().kind, ChatService::kWorld) << "only the world channel is redrawn";
}

TEST_F(ChatOverSockets, AReconnectWithoutARoleRecordAssignsNothing) {
  ASSERT_TRUE(Assigned());
  // The record is removed after the first assignment. The link itself must still come back, hence
  // two connections, but without a role there is no user to assign and the server sees no second
  // request.
  ServerData::roleInfo = nullptr;
  server.CloseConnection();
  ASSERT_TRUE(h.StepUntil([&] { return h.LoadingMasks() == 1; }));
  h.Step(5000);
  ASSERT_TRUE(server.WaitForConnections(2));
  ASSERT_TRUE(h.StepUntil([&] { return h.Logged(engine::LogLevel::Error, "no role record"); }));
  EXPECT_EQ(records.Received<Chat::ReqAssignToServer>(Id(MsgId::AssignToServer)).size(), 1u);
}

TEST_F(ChatOverSockets, ASecondStartClosesTheEarlierConnectionFirst) {
  ASSERT_TRUE(Assigned());
  // Atomic because the server's callback may run on a thread other than the one that steps and
  // reads here. It stores the number of the closed connection, so 1 means the first.
  std::atomic<int> closed{0};
  server.OnClose([&](ScriptedPeer&, int c) { closed = c; });
  ASSERT_TRUE(service->StartServer());
  EXPECT_TRUE(server.WaitForConnections(2));
  ASSERT_TRUE(h.StepUntil([&] { return closed == 1; })) << "the first connection was closed by the client";
  ASSERT_TRUE(h.StepUntil([&] {
    return records.Received<Chat::ReqAssignToServer>(Id(MsgId::AssignToServer)).size() == 2;
  }));
  // Longer than the 5 s retry delay: if the replaced connection counted as lost, a mask or a third
  // connection would appear by now.
  h.Step(6000);
  EXPECT_EQ(h.LoadingMasks(), 0) << "the closed connection reports no loss and does not reconnect";
  EXPECT_EQ(server.connections(), 2);
  // The callback refers to the local "closed", while the server lives on in the fixture, so it has
  // to be taken off before the test ends.
  server.OnClose(nullptr);
}

// Endpoints that open no chat connection.
TEST(ChatEndpoint, NoChatServerOrABadEndpointOpensNothingAndNeverQuits) {
  PageHarness h;
  auto* service = engine::SceneObject::Create("ChatOwner")->AddComponent<ChatService>();
  struct Case {
    const char* addr;
    int32_t port;
    bool logged;
  };
  // An empty address or port 0 means that there is no chat server and is passed over silently. A
  // host name, a port above 65535 or a negative one is a faulty endpoint and is logged.
  // StartServer returns false and leaves no connection in each case.
  for (const Case& c : {Case{"", 6003, false}, Case{"127.0.0.1", 0, false}, Case{"chat.example.com", 6003, true},
                        Case{"127.0.0.1", 70000, true}, Case{"127.0.0.1", -1, true}}) {
    h.ClearLogs();
    ChatService::InitSer(c.addr, c.port);
    EXPECT_FALSE(service->StartServer()) << c.addr << ":" << c.port;
    EXPECT_EQ(service->net, nullptr);
    EXPECT_EQ(h.Logged(engine::LogLevel::Error, "is not an IP address and a port"), c.logged) << c.addr;
  }
  // Sending without a connection must simply do nothing, since the chat window can exist without a
  // chat server.
  service->SendChatMsg([](Chat::ReqChat& r) { r.Msg = "hi"; });
  h.Step(40);
  EXPECT_TRUE(h.Requests().empty());
  EXPECT_FALSE(h.QuitRequested());
}

// ---- the chat window's send checks ----

class ChatSending : public ChatOverSockets {
 protected:
  // The line the chat server received last, or null.
  std::shared_ptr<Chat::ReqChat> LastSent() {
    // Waits for the server's total of messages, the assignment included, and only then looks for
    // chat lines. A test must therefore raise sentExpected for every accepted line before it calls
    // this, or it may get an earlier line or null.
    h.StepUntil([&] { return server.Messages().size() == sentExpected; });
    auto sent = records.Received<Chat::ReqChat>(Id(MsgId::Chat));
    return sent.empty() ? nullptr : sent.back();
  }
  size_t sentExpected = 1;  // the assignment
  ChatSender sender;
};

// Spaces and line breaks are removed everywhere in the text, not only at the ends, and before the
// length is checked: the second case is typed with 42 characters and passes with 40. The limit
// counts characters and not bytes, so 40 Chinese characters pass although they take 120 bytes in
// UTF-8, and the 41st is refused. Guild lines are used because a world line would start the wait
// and hold back the cases after it.
TEST_F(ChatSending, TheLineIsStrippedCheckedForLengthAndSentWithTheRoleLevel) {
  ASSERT_TRUE(Assigned());
  struct Case {
    int kind;
    std::string typed;
    const char* toast;  // null: sent
    const char* sent;
  };
  // The cases keep bare pointers into this string and the next, so both must live as long as the
  // table.
  const std::string forty(40, 'x');
  const std::string fortyChinese = [] {
    std::string s;
    for (int i = 0; i < 40; ++i) s += "字";
    return s;
  }();
  const Case cases[] = {
      {ChatService::kGuild, "a b\nc\r", nullptr, "abc"},
      {ChatService::kGuild, " " + forty + " ", nullptr, forty.c_str()},
      {ChatService::kGuild, fortyChinese, nullptr, fortyChinese.c_str()},
      {ChatService::kGuild, forty + "y", "消息过长", nullptr},
      {ChatService::kGuild, fortyChinese + "字", "消息过长", nullptr},
      {ChatService::kGuild, " \n \r ", "无法发送空消息", nullptr},
      {ChatService::kSystem, "hello", "", nullptr},
  };
  for (const Case& c : cases) {
    const size_t toasts = h.Toasts().size();
    const bool sent = sender.Send(c.kind, c.typed);
    EXPECT_EQ(sent, c.toast == nullptr) << c.typed;
    if (c.toast == nullptr) {
      // Raised before LastSent, which waits for exactly this total.
      ++sentExpected;
      auto line = LastSent();
      ASSERT_TRUE(line);
      EXPECT_EQ(line->Msg, c.sent);
      EXPECT_EQ(line->Kind, c.kind);
      EXPECT_EQ(line->Level, 35);
      EXPECT_FALSE(h.RequestsOf(MsgId::Chat).back().needWait);
    } else if (*c.toast) {
      ASSERT_EQ(h.Toasts().size(), toasts + 1) << c.typed;
      EXPECT_EQ(h.ToastTexts().back(), c.toast);
    } else {
      EXPECT_EQ(h.Toasts().size(), toasts) << "the system channel sends nothing and says nothing";
    }
  }
  // Three of the seven cases are sent; this catches a refused line that reached the server all the
  // same.
  EXPECT_EQ(records.Received<Chat::ReqChat>(Id(MsgId::Chat)).size(), 3u);
}

// A world line holds back both channels, while a guild line holds back neither. The steps put the
// attempts at 10, 30 and 31 s after w1, and the wait has to be exceeded, not just reached. The
// refused attempts do not start it anew, or w3 would still be too early at 31 s.
TEST_F(ChatSending, OnlyWorldLinesStartTheThirtySecondWait) {
  ASSERT_TRUE(Assigned());
  auto send = [&](int kind, const char* text) {
    const bool sent = sender.Send(kind, text);
    // Refused lines never reach the server, so they must not raise the total that LastSent waits
    // for.
    if (sent) ++sentExpected;
    return sent;
  };
  EXPECT_TRUE(send(ChatService::kGuild, "g1"));
  EXPECT_TRUE(send(ChatService::kGuild, "g2")) << "guild lines do not hold back guild lines";
  EXPECT_TRUE(send(ChatService::kWorld, "w1")) << "the first world line is always allowed";
  h.Step(10000);
  EXPECT_FALSE(send(ChatService::kGuild, "g3")) << "10 s after a world line";
  EXPECT_EQ(h.ToastTexts().back(), "发送太频繁啦");
  h.Step(20000);
  EXPECT_FALSE(send(ChatService::kWorld, "w2")) << "30 s after: still too soon";
  h.Step(1000);
  EXPECT_TRUE(send(ChatService::kWorld, "w3")) << "31 s after";
  // Called for its waiting: it returns once the assignment and all four accepted lines have
  // arrived, so the list below is complete.
  ASSERT_TRUE(LastSent());
  std::vector<std::string> got;
  for (const auto& r : records.Received<Chat::ReqChat>(Id(MsgId::Chat))) got.push_back(r->Msg.str());
  EXPECT_EQ(got, (std::vector<std::string>{"g1", "g2", "w1", "w3"}));
}

TEST_F(ChatSending, TheSendersActionRunsWhenTheServerDeliversTheNextLine) {
  ASSERT_TRUE(Assigned());
  CountNewChats();
  // The server echoes the request as a chat line, because the sender does not store its own text:
  // the line enters the history only when it comes back. A request that could not be read is
  // echoed empty instead of being read through a null pointer.
  server.On(Id(MsgId::Chat), [](ScriptedPeer& p, const peer::Request& r) {
    auto req = std::dynamic_pointer_cast<Chat::ReqChat>(r.record);
    Chat::ResChat line;
    line.Msg = req ? req->Msg : Serializer::NullableString();
    line.Kind = req ? req->Kind : 0;
    p.SendFrame(520, Serializer::Proto::Marshal(line));
  });
  int cleared = 0;
  ASSERT_TRUE(sender.Send(ChatService::kWorld, "你好", [&] { ++cleared; }));
  ASSERT_TRUE(Lines(1));
  EXPECT_EQ(cleared, 1);
  EXPECT_EQ(ChatService::hisChat_world.back()->Msg, "你好") << "the own line comes back from the server";
}

TEST_F(ChatOverSockets, JoiningTheGuildChannelAppendsItsHistoryAsItCame) {
  ASSERT_TRUE(Assigned());
  // One line is there before the join, to show that the history is appended and does not replace
  // it: 1 + 60 = 61.
  ChatService::hisChat_guild["龙门"] = {MakeLine("kept", 2, 50, "龙门")};
  records.Answer<Chat::ReqChangeTroop, Chat::ResChangeTroop>(
      Id(MsgId::ChangeTroop), [](const Chat::ReqChangeTroop&, Chat::ResChangeTroop& res) {
        // The times run down from 60 to 1, so a sort would put t1 ahead of t60. Finding t60 right
        // after the kept line proves that the order of arrival is kept.
        for (int i = 60; i > 0; --i) res.HistoryChat.push_back(MakeLine("t" + std::to_string(i), 2, i, "龙门"));
      });
  std::vector<size_t> shown;
  service->ChangeTroop("龙门", [&](const ChatService::History& lines) { shown.push_back(lines.size()); });
  ASSERT_TRUE(h.StepUntil([&] { return !shown.empty(); }));
  EXPECT_EQ(records.Received<Chat::ReqChangeTroop>(Id(MsgId::ChangeTroop)).at(0)->TroopId, "龙门");
  EXPECT_FALSE(h.RequestsOf(MsgId::ChangeTroop).at(0).needWait);
  EXPECT_EQ(shown, std::vector<size_t>{61}) << "neither cut to 50 nor sorted";
  EXPECT_EQ(ChatService::hisChat_guild["龙门"][1]->Msg, "t60");

  // A history no join waits for (a repeat of the server's) would add the lines again: dropped.
  Chat::ResChangeTroop again;
  again.HistoryChat = {MakeLine("again", 2, 70, "龙门")};
  ASSERT_TRUE(records.Push(Id(MsgId::ChangeTroop), again));
  // A dropped history changes nothing that could be waited for, so the log line is the signal that
  // it was handled.
  ASSERT_TRUE(h.StepUntil([&] { return h.Logged(engine::LogLevel::Error, "no join waits for"); }));
  EXPECT_EQ(shown, std::vector<size_t>{61});
  EXPECT_EQ(ChatService::hisChat_guild["龙门"].size(), 61u);
}

// Lines for eight guilds fill the table and the ninth guild is turned away. The role's own guild
// still gets in although the table is full, and a guild that already has a history, like the
// fourth one here, goes on receiving.
TEST_F(ChatOverSockets, GuildLinesAreKeptForEightGuildsAndAlwaysForTheRolesOwn) {
  ASSERT_TRUE(Assigned());
  CountNewChats();
  for (int g = 0; g < 8; ++g) ASSERT_TRUE(Push(MakeLine("line", 2, 10 + g, "行会" + std::to_string(g))));
  ASSERT_TRUE(Lines(8));
  ASSERT_TRUE(Push(MakeLine("ninth", 2, 20, "行会8")));
  // The dropped line raises no NewChat, so Lines could not wait for it.
  ASSERT_TRUE(h.StepUntil([&] { return h.Logged(engine::LogLevel::Error, "a line of a further guild is dropped"); }));
  // Asked with contains because the index operator would create the missing entry.
  EXPECT_FALSE(ChatService::hisChat_guild.contains("行会8"));
  // Set only after the ninth guild was refused, so the one thing that differs for the next new
  // guild is that it is the role's own.
  h.Role().GuildName = "本会";
  ASSERT_TRUE(Push(MakeLine("own", 2, 21, "本会")));
  ASSERT_TRUE(Push(MakeLine("more", 2, 22, "行会3")));
  ASSERT_TRUE(Lines(10));
  EXPECT_EQ(newChats, 10) << "no NewChat for the dropped line";
  EXPECT_EQ(Texts(ChatService::hisChat_guild["本会"]), std::vector<std::string>{"own"});
  EXPECT_EQ(Texts(ChatService::hisChat_guild["行会3"]), (std::vector<std::string>{"line", "more"}));
}

// ---- texts ----

TEST(ChatTexts, NameCheckFilterAndLineFormat) {
  bool illegal = false;
  // One forbidden character turns the whole name into "*" and sets the flag, rather than just
  // being cut out.
  EXPECT_EQ(ChatService::maskWords("abc@def", illegal), "*");
  EXPECT_TRUE(illegal);
  // Spaces, digits and these punctuation marks are dropped without making the name illegal. The
  // flag is still true from the call before, so the false below proves that every call sets it
  // anew.
  EXPECT_EQ(ChatService::maskWords("A b,c.d#e*f-g 123 龙", illegal), "Abcdefg龙");
  EXPECT_FALSE(illegal);
  // The listed words are cut out wherever they occur. The empty word at the end must have no
  // effect, although an empty string would match at every position.
  EXPECT_EQ(ChatService::replaceThis("aXbYYc", {"YY", "X", ""}), "abc");

  Chat::ResChat line;
  line.ServerName = "龙城一区";
  line.SelfName = "剑圣无名";
  line.Level = 12;
  line.Msg = "有人吗";
  line.Time = 1700000000;
  // The time is formatted by the same helper with the same pattern, so only the arrangement, the
  // colours and the other fields are fixed as text here.
  EXPECT_EQ(ChatService::LineText(line), "<color=green>[龙城一区]</color> " +
                                             UtilsExtend::ConvertStringToDateTime(1700000000, "MM/dd hh:mm") +
                                             " <color=yellow>剑圣无名 Lv.12</color>: 有人吗");
}

}  // namespace
}  // namespace services_test
