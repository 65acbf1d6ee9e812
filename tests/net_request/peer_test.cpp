// The request interface and the error and reconnect policy against the scripted server peer over
// real loopback sockets.
#include <gtest/gtest.h>

#include "net/request/error_policy.h"
#include "protocol/common/common_protocol.h"
#include "protocol/logic/logic_ser.h"
#include "tests/support/page/page_harness.h"
#include "tests/support/peer/record_peer.h"
#include "tests/support/peer/scripted_peer.h"

namespace {

using harness::PageHarness;
using harness::PageHarnessOptions;
using Connection = Protocol::Connection;
using LogicSer::MsgId;
using peer::ScriptedPeer;

// Errors arrive under this id of their own, not under the id of the request that failed.
constexpr int32_t kErrorId = static_cast<int32_t>(CommonProtocol::MsgIdCommonProtocol::MsgIdErrorInfo);

// The client with its game connection to a scripted peer, the error policy installed.
struct Client {
  // The heartbeat interval is static and therefore outlives this client, which is why the
  // destructor sets it to 15000 for the tests that follow. A constructor cannot use the ASSERT
  // macros, so the outcome goes into "up" and each test has to check that first. It is true only
  // if the client's connect callback ran and the server has accepted the connection.
  explicit Client(ScriptedPeer& server) : records(server, Connection::Game) {
    TcpNet::heartBeatInterval = 60000;
    net = h.Connect(Connection::Game, [this] { ++connects; }, ScriptedPeer::address(), server.port());
    // This action belongs to a restored connection: the first connect leaves "restored" at 0.
    Extend::RegisterErrorMsg(net, [this] { ++restored; });
    up = h.StepUntil([this] { return connects == 1; }) && server.WaitForConnections(1);
  }
  ~Client() { TcpNet::heartBeatInterval = 15000; }

  // Sends a rename that the peer answers with an error push of the level.
  void FailWith(ScriptedPeer& server, int level, const std::string& info) {
    // The level and the text are captured by value because the peer runs this after FailWith has
    // returned.
    server.On(2057, [level, info](ScriptedPeer& p, const peer::Request&) {
      CommonProtocol::ErrorCode error;
      // The frame itself carries the error id, so the failed request, 2057 for the rename, has to
      // be named inside the record.
      error.RpcCode = 2057;
      error.Level = level;
      error.Info = info;
      p.SendFrame(kErrorId, Serializer::Proto::Marshal(error));
    });
    // The last argument opens a waiting mask, whose closing tells the tests that the error has
    // arrived. "replies" must stay 0, since an error is not a reply.
    net->SendAndListen<LogicSer::ReqAlterName, LogicSer::ResAlterName>(
        MsgId::AlterName, [](auto& r) { r.Name = "阿飞"; }, [this](auto) { ++replies; }, true);
  }

  // Member order matters: the harness is built before the connection that comes from it and
  // destroyed after it.
  PageHarness h{PageHarnessOptions{PageHarnessOptions::Links::Sockets}};
  peer::RecordPeer records;
  std::shared_ptr<SocketTcp> net;
  int connects = 0;
  int restored = 0;
  int replies = 0;
  bool up = false;
};

TEST(OverSockets, AReplyClosesEveryWaitingMaskOfItsIdAndReachesItsHandlerAsARecord) {
  ScriptedPeer server;
  Client c(server);
  ASSERT_TRUE(c.up);
  std::vector<int32_t> days;
  c.net->SendAndListen<LogicSer::ReqSignDay, LogicSer::ResSignDay>(
      MsgId::SignDay, [&](std::shared_ptr<LogicSer::ResSignDay> r) { days.push_back(r->SignDay); }, true);
  // The second request for the same id registers no handler but opens its own mask, so a single
  // reply has two masks to close and one handler to run.
  c.net->SendDataToServer<LogicSer::ReqSignDay>(MsgId::SignDay, nullptr, true);
  EXPECT_EQ(c.h.LoadingMasks(), 2);
  ASSERT_TRUE(server.WaitForMessages(2));
  EXPECT_EQ(c.records.Received<LogicSer::ReqSignDay>(2067).size(), 2u);
  ASSERT_EQ(c.h.RequestsOf(MsgId::SignDay).size(), 2u);
  EXPECT_TRUE(c.h.RequestsOf(MsgId::SignDay)[0].needWait);

  LogicSer::ResSignDay reply;
  reply.SignDay = 5;
  ASSERT_TRUE(c.records.Push(2067, reply));
  ASSERT_TRUE(c.h.StepUntil([&] { return !days.empty(); }));
  EXPECT_EQ(days, std::vector<int32_t>{5});
  EXPECT_EQ(c.h.LoadingMasks(), 0);

  // A request nobody answers: its mask closes after 10 s.
  c.net->SendDataToServer<LogicSer::ReqAlterName>(MsgId::AlterName, [](auto& r) { r.Name = "x"; }, true);
  ASSERT_TRUE(server.WaitForMessages(3));
  EXPECT_EQ(c.records.Received<LogicSer::ReqAlterName>(2057).at(0)->Name, "x");
  // 9980 ms stays just short of the 10 s limit, and the next 40 ms go past it to 10020.
  c.h.Step(9980);
  EXPECT_EQ(c.h.LoadingMasks(), 1);
  c.h.Step(40);
  EXPECT_EQ(c.h.LoadingMasks(), 0);
  EXPECT_EQ(c.h.ErrorCount(), 0);
}

// Level 1 gives a red toast and level 2 an alert, while 0 and 5 show nothing. Each level gets a
// new server and client, so no toast or window is carried over.
TEST(OverSockets, ErrorPushesOfLevelsOneTwoAndOthersShowTheirReaction) {
  struct Case {
    int level;
    std::vector<std::string> toasts;
    std::vector<std::string> alerts;
  };
  for (const Case& k : {Case{1, {"<color=red>名字已被使用</color>"}, {}}, Case{2, {}, {"<color=red>名字已被使用</color>"}},
                        Case{0, {}, {}}, Case{5, {}, {}}}) {
    SCOPED_TRACE(k.level);
    ScriptedPeer server;
    Client c(server);
    ASSERT_TRUE(c.up);
    c.FailWith(server, k.level, "名字已被使用");
    // The mask closes at every level. For 0 and 5 that is the only visible sign that the push was
    // handled, so it is what the test waits for.
    ASSERT_TRUE(c.h.StepUntil([&] { return c.h.LoadingMasks() == 0; }));
    c.h.Step(100);
    EXPECT_EQ(c.h.ToastTexts(), k.toasts);
    if (!k.toasts.empty()) {
      EXPECT_EQ(c.h.Toasts()[0].colour, ExtentOfTips::red);
    }
    EXPECT_EQ(c.h.Alerts(), k.alerts);
    EXPECT_EQ(c.replies, 0);
    if (!k.alerts.empty()) {
      EXPECT_FALSE(c.h.PressMask()) << "the mask does not close it";
      EXPECT_TRUE(c.h.PressConfirm());
    }
    EXPECT_EQ(c.h.OpenWindowCount(), 0);
    EXPECT_FALSE(c.h.QuitRequested());
  }
}

TEST(OverSockets, LevelThreeClosesTheConnectionAndAsksToReconnectOrQuit) {
  {
    // The No answer is played through in a block of its own, so that this server and client are
    // gone before the pair for the Yes answer is created.
    ScriptedPeer server;
    Client c(server);
    ASSERT_TRUE(c.up);
    c.FailWith(server, 3, "服务器维护");
    ASSERT_TRUE(c.h.StepUntil([&] { return c.h.OpenWindowCount() == 1; }));
    EXPECT_TRUE(server.WaitForClientClose());
    EXPECT_EQ(c.h.Questions(), std::vector<std::string>{"服务器维护"});
    EXPECT_EQ(c.h.LoadingMasks(), 0);
    EXPECT_TRUE(c.h.PressNo());
    EXPECT_TRUE(c.h.QuitRequested());
  }
  ScriptedPeer server;
  Client c(server);
  ASSERT_TRUE(c.up);
  c.FailWith(server, 3, "服务器维护");
  ASSERT_TRUE(c.h.StepUntil([&] { return c.h.OpenWindowCount() == 1; }));
  EXPECT_TRUE(server.WaitForClientClose());
  // 6 s is longer than the 5 s retry delay, so an automatic reconnect would have shown up as a
  // second connection.
  c.h.Step(6000);
  EXPECT_EQ(server.connections(), 1) << "closed, and no loss reported: nothing reconnects by itself";
  EXPECT_TRUE(c.h.PressYes());
  ASSERT_TRUE(server.WaitForConnections(2));
  ASSERT_TRUE(c.h.StepUntil([&] { return c.restored == 1; }));
  EXPECT_FALSE(c.h.QuitRequested());
  // The connection is up again and answers as before.
  int days = 0;
  // The handler is registered on the same SocketTcp object as before: a reconnect renews the link
  // and not the object, so pointers held to it stay usable.
  c.net->RegistFunc<LogicSer::ResSignDay>(MsgId::SignDay, [&](auto r) { days = r->SignDay; });
  LogicSer::ResSignDay reply;
  reply.SignDay = 3;
  ASSERT_TRUE(c.records.Push(2067, reply));
  ASSERT_TRUE(c.h.StepUntil([&] { return days == 3; }));
  EXPECT_EQ(c.restored, 1);
}

TEST(OverSockets, LevelFourShowsTheTextAndItsButtonQuits) {
  ScriptedPeer server;
  Client c(server);
  ASSERT_TRUE(c.up);
  c.FailWith(server, 4, "账号被封");
  ASSERT_TRUE(c.h.StepUntil([&] { return c.h.OpenWindowCount() == 1; }));
  EXPECT_EQ(c.h.Alerts(), std::vector<std::string>{"账号被封"});
  EXPECT_FALSE(c.h.PressMask());
  // Showing the text does not quit yet; only the confirm button does.
  EXPECT_FALSE(c.h.QuitRequested());
  EXPECT_TRUE(c.h.PressConfirm());
  EXPECT_TRUE(c.h.QuitRequested());
}

TEST(OverSockets, ADroppedConnectionRetriesEveryFiveSecondsUntilTheServerIsBack) {
  // Held by pointer so that the server can be destroyed in mid-test and its port taken over by a
  // second one.
  auto first = std::make_unique<ScriptedPeer>();
  const uint16_t port = first->port();
  Client c(*first);
  ASSERT_TRUE(c.up);
  std::vector<int64_t> reconnecting;  // wall-clock ms of each "Reconnecting..." panel
  const int id = engine::Notices::Subscribe([&](const engine::Notice& n) {
    if (n.kind == engine::Notices::kLoading && n.text == "Reconnecting...") reconnecting.push_back(c.h.wallClock().UnixMillis());
  });
  // The listener goes first. If the connection were closed while the port still accepted, the
  // client's next attempt could succeed and the series of retries would end early.
  first->StopListening();
  first->CloseConnection();
  // Four panels give three gaps to measure.
  ASSERT_TRUE(c.h.StepUntil([&] { return reconnecting.size() == 4; }, std::chrono::milliseconds(8000)));
  for (size_t i = 1; i < reconnecting.size(); ++i) {
    EXPECT_GE(reconnecting[i] - reconnecting[i - 1], 5000);
    EXPECT_LT(reconnecting[i] - reconnecting[i - 1], 7000) << "5 s and the time the connect takes";
  }
  EXPECT_EQ(c.restored, 0);
  EXPECT_TRUE(c.h.Questions().empty());

  // The first server must be gone before the second one binds the same port, the only one the
  // client knows.
  first.reset();
  peer::PeerOptions again;
  again.port = port;
  ScriptedPeer second(again);
  ASSERT_TRUE(c.h.StepUntil([&] { return second.connections() == 1; }, std::chrono::milliseconds(8000)));
  ASSERT_TRUE(c.h.StepUntil([&] { return c.restored == 1; }));
  // 11 s would cover two more retry periods, so a timer left running would show as a third connect
  // or a second "restored".
  c.h.Step(11000);
  EXPECT_EQ(c.restored, 1);
  EXPECT_EQ(second.connections(), 1);
  EXPECT_EQ(c.h.LoadingMasks(), 0);
  // The subscriber refers to locals of this test and must not outlive them.
  engine::Notices::Unsubscribe(id);
}

}  // namespace
