// The request interface through the harness's own connection, without sockets: handlers, waiting
// masks, the decoding of replies and pushes, refusals, and the reconnect policy.
#include <gtest/gtest.h>

#include <thread>

#include "net/request/error_policy.h"
#include "protocol/chat/chat.h"
#include "protocol/logic/logic_ser.h"
#include "protocol/login/login_ser.h"
#include "tests/support/page/page_harness.h"

namespace {

using harness::PageHarness;
using Connection = Protocol::Connection;
using LogicSer::MsgId;

// The harness is declared before the connection because the connection is made from it. One fixed
// step of 20 ms runs after the connect and before each test body; a connection opened later in a
// test needs its own step.
struct RequestTest : ::testing::Test {
  PageHarness h;
  std::shared_ptr<SocketTcp> net = h.Connect(Connection::Game);
  void SetUp() override { h.Step(20); }
};

// SendAndListen registers its handler under the same id as the RegistFunc before it and replaces
// that one, so the reply reaches only the second: first stays 0 and second becomes 4.
TEST_F(RequestTest, RequestsAreRecordedAsSentAndTheLastRegistrationWins) {
  int first = 0, second = 0;
  net->RegistFunc<LogicSer::ResSignDay>(MsgId::SignDay, [&](auto) { ++first; });
  net->SendAndListen<LogicSer::ReqSignDay, LogicSer::ResSignDay>(
      MsgId::SignDay, [&](std::shared_ptr<LogicSer::ResSignDay> res) { second += res->SignDay; }, false);
  net->SendDataToServer<LogicSer::ReqAlterName>(MsgId::AlterName, [](auto& r) { r.Name = "阿飞"; }, true);
  // Registering a handler sends nothing, so three calls leave two requests.
  ASSERT_EQ(h.Requests().size(), 2u);
  EXPECT_EQ(h.Requests()[0].connection, Connection::Game);
  EXPECT_EQ(h.Requests()[0].msgId, 2067);
  EXPECT_FALSE(h.Requests()[0].needWait);
  EXPECT_TRUE(h.LastRequest().needWait);
  // Sent gives null when no such request was made, so this has to be fatal before the next line
  // reads through it.
  ASSERT_NE(h.Sent<LogicSer::ReqAlterName>(MsgId::AlterName), nullptr);
  EXPECT_EQ(h.Sent<LogicSer::ReqAlterName>(MsgId::AlterName)->Name, "阿飞");
  EXPECT_EQ(h.Link().framesSent(), 2);

  LogicSer::ResSignDay res;
  res.SignDay = 4;
  h.Reply(MsgId::SignDay, res);
  EXPECT_EQ(second, 0) << "delivered at the next fixed step";
  h.Step(20);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 4);
}

TEST_F(RequestTest, EveryMessageOfTheIdClosesEveryWaitingMaskOfIt) {
  int replies = 0;
  net->RegistFunc<LogicSer::ResAlterName>(MsgId::AlterName, [&](auto) { ++replies; });
  net->SendDataToServer<LogicSer::ReqAlterName>(MsgId::AlterName, nullptr, true);
  // Two requests for one id make two masks, but their waits share a single key in waitingEvent.
  net->SendDataToServer<LogicSer::ReqAlterName>(MsgId::AlterName, nullptr, true);
  net->SendDataToServer<LogicSer::ReqSignDay>(MsgId::SignDay, nullptr, false);
  EXPECT_EQ(h.LoadingMasks(), 2);
  EXPECT_EQ(net->waitingEvent.count(2057), 1u);
  EXPECT_EQ(net->waitingEvent.count(2067), 0u) << "no wait without the flag";
  // The masks count from the moment of sending; their visible panels are looked at only after 600
  // ms of steps.
  h.Step(600);
  EXPECT_EQ(h.LoadingPanelsShown(), 2);
  EXPECT_TRUE(h.Noticed("loading", "connecting..."));
  h.Reply(MsgId::AlterName, LogicSer::ResAlterName{});
  h.Step(20);
  EXPECT_EQ(replies, 1);
  EXPECT_EQ(h.LoadingMasks(), 0);
  // Once the waits have run, the key itself is gone, not merely its list emptied.
  EXPECT_TRUE(net->waitingEvent.empty());

  // A push on the id of a waiting request closes that request's mask as well.
  auto chat = h.Connect(Connection::Chat);
  h.Step(20);
  int lines = 0;
  chat->RegistFunc<Chat::ResChat>(Chat::MsgId::Chat, [&](auto) { ++lines; });
  // Another player's line comes under the same id as the reply to this request. Waits are matched
  // by id alone, so that line ends the mask although it does not answer the request.
  chat->SendDataToServer<Chat::ReqChat>(Chat::MsgId::Chat, [](auto& r) { r.Msg = "hi"; }, true);
  EXPECT_EQ(h.LoadingMasks(), 1);
  Chat::ResChat line;
  line.Msg = "someone else";
  h.Push(Chat::MsgId::Chat, line, Connection::Chat);
  h.Step(20);
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(h.LoadingMasks(), 0);
}

// An empty body and a null record both reach the handler as a record with default values, so
// handlers need no null check for them. A body that cannot be read is logged and dropped, and an
// undecipherable one is dropped without an error. The mask closes in all four cases, so the player
// is not left waiting.
TEST_F(RequestTest, BodiesThatGiveNoRecordAreDefaultsOrDroppedAndTheMaskStillCloses) {
  struct Case {
    const char* what;
    std::function<void()> deliver;
    bool handled;
    // Null means that no error may be logged at all.
    const char* logged;
  };
  const std::vector<Case> cases = {
      {"empty body", [&] { h.ReplyBytes(MsgId::SignDay, {}); }, true, nullptr},
      {"null record", [&] { h.ReplyBytes(MsgId::SignDay, {0x00}); }, true, nullptr},
      {"bad body", [&] { h.ReplyBytes(MsgId::SignDay, {0x03, 0xFF}); }, false, "could not be read as LogicSer::ResSignDay"},
      {"undecipherable", [&] { h.ReplyUndecipherable(MsgId::SignDay); }, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    h.ClearLogs();
    std::vector<std::shared_ptr<LogicSer::ResSignDay>> got;
    // Each round registers a handler that refers to its own "got" and thereby replaces the one of
    // the round before, whose vector no longer exists.
    net->SendAndListen<LogicSer::ReqSignDay, LogicSer::ResSignDay>(
        MsgId::SignDay, [&](auto res) { got.push_back(res); }, true);
    c.deliver();
    h.Step(20);
    EXPECT_EQ(h.LoadingMasks(), 0);
    // Fatal, because the lines below read got[0].
    ASSERT_EQ(got.size(), c.handled ? 1u : 0u);
    if (c.handled) {
      ASSERT_NE(got[0], nullptr);
      EXPECT_EQ(got[0]->SignDay, 0);
      EXPECT_TRUE(got[0]->List.empty());
    }
    if (c.logged) {
      EXPECT_TRUE(h.Logged(engine::LogLevel::Error, c.logged));
    } else {
      EXPECT_EQ(h.ErrorCount(), 0);
    }
  }
  // The connection goes on.
  int later = 0;
  // Besides proving that the connection still works, this replaces the last round's handler, which
  // refers to a vector that is already gone.
  net->RegistFunc<LogicSer::ResSignDay>(MsgId::SignDay, [&](auto res) { later = res->SignDay; });
  LogicSer::ResSignDay res;
  res.SignDay = 2;
  h.Reply(MsgId::SignDay, res);
  h.Step(20);
  EXPECT_EQ(later, 2);
}

// Both replies are delivered in the same step, the throwing one first, so "after" reaches 1 only
// if the exception is caught around the single handler.
TEST_F(RequestTest, AThrowingHandlerIsLoggedAndTheStepGoesOn) {
  int after = 0;
  net->RegistFunc<LogicSer::ResSignDay>(MsgId::SignDay, [](auto) { throw std::runtime_error("page broke"); });
  net->RegistFunc<LogicSer::ResAlterName>(MsgId::AlterName, [&](auto) { ++after; });
  h.Reply(MsgId::SignDay, LogicSer::ResSignDay{});
  h.Reply(MsgId::AlterName, LogicSer::ResAlterName{});
  h.Step(20);
  EXPECT_TRUE(h.Logged(engine::LogLevel::Exception, "page broke"));
  EXPECT_EQ(after, 1);
}

// The first wait registers another one for the same id while it runs. Because the list is taken
// out before its entries are called, the new wait is neither run in the same pass nor cleared with
// the old ones: it is the one entry left afterwards. The second call then runs it with the error
// flag, and the third finds nothing.
TEST_F(RequestTest, WaitsOfAnIdAreTakenOutBeforeTheyRun) {
  std::vector<std::string> calls;
  net->ListenMsgIdWait(2057, [&](bool error) {
    calls.push_back(error ? "first error" : "first");
    net->ListenMsgIdWait(2057, [&](bool e) { calls.push_back(e ? "second error" : "second"); });
  });
  net->InvokeWaitingEvent(2057, false);
  EXPECT_EQ(calls, std::vector<std::string>{"first"});
  EXPECT_EQ(net->waitingEvent[2057].size(), 1u);
  net->InvokeWaitingEvent(2057, true);
  net->InvokeWaitingEvent(2057, true);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second error"}));
}

// Each id of a connection has one class for requests and one for replies, and both directions are
// checked against it. The refusal comes before any effect: no request is recorded, no frame goes
// out and no mask is left open.
TEST_F(RequestTest, ARecordThatIsNotTheRegistrysClassOfTheIdIsRefused) {
  int calls = 0;
  net->RegistFunc<LogicSer::ResSignDay>(MsgId::AlterName, [&](auto) { ++calls; });
  EXPECT_TRUE(h.Logged(engine::LogLevel::Error,
                       "message 2057 of the game connection is read as LogicSer::ResAlterName, not as "
                       "LogicSer::ResSignDay; the handler is not registered"));
  net->SendDataToServer<LogicSer::ReqSignDay>(MsgId::AlterName, nullptr, true);
  EXPECT_TRUE(h.Logged(engine::LogLevel::Error, "is sent as LogicSer::ReqAlterName, not as LogicSer::ReqSignDay"));
  EXPECT_TRUE(h.Requests().empty());
  EXPECT_EQ(h.Link().framesSent(), 0);
  EXPECT_EQ(h.LoadingMasks(), 0);
  // A login message on the game connection is no game message.
  net->SendDataToServer<LoginSer::ReqLoginToSer>(LoginSer::MsgId::LoginToSer, nullptr, false);
  EXPECT_TRUE(h.Requests().empty());
  // A reply of the right class still finds no handler, which shows that the refused registration
  // left nothing behind; the warning says that id 2057 is not registered.
  h.Reply(MsgId::AlterName, LogicSer::ResAlterName{});
  h.Step(20);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(h.Logged(engine::LogLevel::Warning, "消息id ->2057 没有注册"));
}

TEST_F(RequestTest, EntryPointsAreRefusedOffTheMainThread) {
#ifndef NDEBUG
  GTEST_SKIP() << "debug builds stop at the assertion";
#endif
  std::shared_ptr<SocketTcp> other;
  // The thread is joined at once, so the checks below run after all three calls and need no
  // locking.
  std::thread([&] {
    net->SendDataToServer<LogicSer::ReqSignDay>(MsgId::SignDay, nullptr, true);
    net->RegistFunc<LogicSer::ResSignDay>(MsgId::SignDay, [](auto) {});
    other = SocketTcp::NewInstance(Connection::Game, "127.0.0.1", 1, nullptr, {});
  }).join();
  EXPECT_EQ(other, nullptr);
  EXPECT_TRUE(h.Requests().empty());
  EXPECT_TRUE(h.Logged(engine::LogLevel::Error, "SocketTcp::SendDataToServer: called off the main thread; refused"));
  EXPECT_TRUE(h.Logged(engine::LogLevel::Error, "SocketTcp::RegistFunc: called off the main thread; refused"));
}

TEST_F(RequestTest, ALostConnectionReconnectsEveryFiveSecondsAndThenRunsTheOwnersAction) {
  int restored = 0;
  // Both actions raise the same counter. The final value of 1 therefore shows that only one of
  // them ran, and that the one given to the ignored Reconnect was not kept for later.
  Extend::RegisterErrorMsg(net, [&] { ++restored; });
  net->Reconnect([&] { ++restored; });
  h.Step(100);
  EXPECT_EQ(h.Link().connects(), 1) << "a reconnect of a connection that is up does nothing";
  EXPECT_EQ(restored, 0);

  // Unreachable has to be set before the drop, or the first retry would already succeed.
  h.Link().SetReachable(false);
  h.Link().Drop();
  h.Step(20);
  EXPECT_EQ(h.LoadingMasks(), 1);
  for (int attempt = 0; attempt < 3; ++attempt) h.Step(5000);
  EXPECT_EQ(restored, 0);
  EXPECT_EQ(h.LoadingMasks(), 1) << "one mask per attempt, each ended by the next reconnect";
  EXPECT_TRUE(h.Questions().empty()) << "it never asks the player";
  h.Link().SetReachable(true);
  h.Step(5000);
  // The 5 s step reaches the next attempt, and one more fixed step lets its result be handled.
  h.Step(20);
  EXPECT_EQ(restored, 1);
  // The first connect and the one that succeeded: the failed attempts in between are not counted.
  EXPECT_EQ(h.Link().connects(), 2);
  EXPECT_EQ(h.LoadingMasks(), 0);
  h.Step(10000);
  EXPECT_EQ(restored, 1);
}

TEST_F(RequestTest, AnErrorPushForAnIdWithoutWaitsStillShowsItsReaction) {
  Extend::RegisterErrorMsg(net, {});
  int replies = 0;
  net->RegistFunc<LogicSer::ResAlterName>(MsgId::AlterName, [&](auto) { ++replies; });
  h.Error(MsgId::AlterName, 1, "名字已被使用");
  // An error with request id 0 belongs to no request and is shown like the others.
  h.Error(0, 1, "公告");
  h.Step(20);
  EXPECT_EQ(h.ToastTexts(), (std::vector<std::string>{"<color=red>名字已被使用</color>", "<color=red>公告</color>"}));
  h.Reply(MsgId::AlterName, LogicSer::ResAlterName{});
  h.Step(20);
  EXPECT_EQ(replies, 1) << "the reply handler stays registered";
}

}  // namespace
