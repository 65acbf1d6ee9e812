/*
 * Exercises a client connection against a scripted peer on loopback: framing, ciphering, dispatch
 * by message id, thread rules, loss reports and reconnects. Received frames wait in a queue until
 * the test steps the engine, so a test opens, registers handlers, lets the peer send and then
 * calls StepUntil before it looks at what was recorded. Where something must not happen twice,
 * Settle runs extra frames so that a late report would show. The heartbeat interval and the send
 * timeout are static; a test that needs other values sets them before it opens, and the fixture
 * puts them back.
 */
#include <gtest/gtest.h>

#include <asio.hpp>

#include <atomic>

#include "engine/core/engine.h"
#include "engine/core/settings.h"
#include "net/host/utils_extend_net.h"
#include "tests/net/transport/tcp_net_fixture.h"
#include "tests/net/transport/transport_test_util.h"

namespace transport_test {
namespace {

using engine::LogLevel;

using TcpNetTest = TcpNetFixture;

TEST_F(TcpNetTest, ConnectActionRunsBeforeTheFirstDispatchAndRequestsGetReplies) {
  std::vector<std::string> order;
  // The server greets at once, so the greeting is queued before any step saw the connect.
  server.OnConnect([](ScriptedPeer& p) { p.SendFrame(2005, Bytes{0x01, 0x07}); });
  server.Reply(2004, 2004, Bytes{0x01, 0x08});
  net = TcpNet::NewInstance(ScriptedPeer::address(), server.port(), owner->transform(),
                            [&] { order.push_back("connected"); });
  for (int32_t id : {2004, 2005}) {
    net->RegistFunc(id, [&order, id](const std::vector<uint8_t>& data) {
      order.push_back(std::to_string(id) + ": " + Hex(data));
    });
  }
  // Waits on the peer's side without stepping the engine, as StepUntil would do, so the connect
  // and the greeting are both pending at the first step.
  ASSERT_TRUE(server.WaitForConnections(1));
  std::this_thread::sleep_for(20ms);  // let the greeting land before the first step
  ASSERT_TRUE(StepUntil([&] { return order.size() == 2; }));
  net->SendDataToServer(ClientFrame(2004, Bytes{0x01}));
  ASSERT_TRUE(StepUntil([&] { return order.size() == 3; }));
  EXPECT_EQ(order, (std::vector<std::string>{"connected", "2005: 01 07", "2004: 01 08"}));
  ASSERT_EQ(server.Messages().size(), 1u);
  EXPECT_EQ(server.Messages()[0].msgId, 2004);
  EXPECT_EQ(server.Messages()[0].body, Bytes{0x01});
  // The length 0C is 12: four bytes of id and eight of body, not counting the length field itself.
  // D4 07, low byte first, is 0x07D4 or 2004, and the one plain byte has grown to a full
  // eight-byte cipher block.
  EXPECT_EQ(Hex(server.Stream(1)), "0C 00 00 00 D4 07 00 00 69 25 A7 2E 20 B8 26 F7");
  EXPECT_TRUE(h.Logged("服务器连接成功"));
}

TEST_F(TcpNetTest, HeartbeatThreadSendsTheFixedFrame) {
  TcpNet::heartBeatInterval = 20;
  ASSERT_TRUE(OpenAndConnect());
  ASSERT_TRUE(server.WaitForHeartbeats(3));
  const Bytes stream = server.Stream(1);
  ASSERT_GE(stream.size(), 8u);
  // Length 4 covers just the id, 0x0A or 10, so a heartbeat has no body. The peer counts such
  // frames apart, which is why Messages stays empty.
  EXPECT_EQ(Hex(std::span(stream).first(8)), "04 00 00 00 0A 00 00 00");
  EXPECT_EQ(server.Messages().size(), 0u);
}

TEST_F(TcpNetTest, ReceivedStreamIsSplitIntoFrames) {
  ASSERT_TRUE(OpenAndConnect());
  Collect(7);
  Collect(8);
  const Bytes a = server.Frame(7, Bytes{1, 2, 3});
  const Bytes b = server.Frame(8, Bytes(20, 9));
  const Bytes empty = ScriptedPeer::RawFrame(4, 8);

  // Two frames in one write: queued in order and dispatched in the same step.
  ASSERT_TRUE(server.SendRaw(Concat({a, b})));
  ASSERT_TRUE(StepUntil([&] { return !got.empty(); }));
  // StepUntil stops after the first step that delivers anything, so finding both entries shows
  // that one step dispatched both.
  EXPECT_EQ(got, (std::vector<Got>{{7, {1, 2, 3}}, {8, Bytes(20, 9)}}));

  // One frame split after its first byte, inside its header and inside its body.
  for (size_t cut : {size_t{1}, size_t{6}, size_t{11}}) {
    got.clear();
    // The header is eight bytes long, so cut 1 falls in the length field, cut 6 in the id and cut
    // 11 three bytes into the body.
    ASSERT_TRUE(server.SendSplit(b, {cut}));
    ASSERT_TRUE(StepUntil([&] { return !got.empty(); })) << cut;
    Settle(3);
    EXPECT_EQ(got, (std::vector<Got>{{8, Bytes(20, 9)}})) << cut;
  }

  // A server heartbeat is dropped silently; a bodiless frame of another id gives empty data.
  got.clear();
  ASSERT_TRUE(server.SendHeartBeat());
  ASSERT_TRUE(server.SendRaw(empty));
  ASSERT_TRUE(StepUntil([&] { return !got.empty(); }));
  EXPECT_EQ(got, (std::vector<Got>{{8, {}}}));
  // No handler is registered for the heartbeat's id 10, yet it must not raise the warning for
  // unregistered ids.
  EXPECT_FALSE(h.Logged(LogLevel::Warning, "没有注册"));
  EXPECT_EQ(losses, 0);
}

TEST_F(TcpNetTest, HandlersArePerIdAndUnknownIdsAreWarnedAndDropped) {
  ASSERT_TRUE(OpenAndConnect());
  int first = 0;
  int second = 0;
  net->RegistFunc(5, [&](const std::vector<uint8_t>&) { ++first; });
  // A second registration for an id replaces the first instead of joining it.
  net->RegistFunc(5, [&](const std::vector<uint8_t>&) { ++second; });
  Collect(6);
  // Id 6 goes last as a marker: frames are handled in order, so once it is recorded, 777 and 5
  // have been dealt with.
  ASSERT_TRUE(server.SendRaw(Concat({server.Frame(777, Bytes{1}), server.Frame(5, Bytes{1}),
                                     server.Frame(6, Bytes{2})})));
  ASSERT_TRUE(StepUntil([&] { return !got.empty(); }));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_TRUE(h.Logged(LogLevel::Warning, "消息id ->777 没有注册"));
  EXPECT_EQ(losses, 0);
}

// The broken frame has a valid length, so the reader still finds the start of the next one: a body
// that does not decipher costs one message and not the connection. A handler that takes plain
// bytes is not called for it.
TEST_F(TcpNetTest, BodyThatFailsToDecipherIsDroppedNotHandedOver) {
  ASSERT_TRUE(OpenAndConnect());
  Collect(9);
  // Eight bytes that are no ciphertext of the key, then a good frame.
  ASSERT_TRUE(server.SendRaw(Concat({ScriptedPeer::RawFrame(12, 9, Bytes(8, 0x55)),
                                     server.Frame(9, Bytes{4})})));
  ASSERT_TRUE(StepUntil([&] { return !got.empty(); }));
  Settle(3);
  EXPECT_EQ(got, (std::vector<Got>{{9, {4}}}));
  EXPECT_TRUE(h.Logged(LogLevel::Error, "could not be deciphered"));
  EXPECT_EQ(losses, 0);
}

// Unlike a handler that takes plain bytes, one wrapped in TcpNet::Handler is also called for a
// lost body, with bodyLost set and data empty. The flag sets this apart from a valid frame without
// a body.
TEST_F(TcpNetTest, MessageHandlerHearsOfALostBodyOnItsId) {
  ASSERT_TRUE(OpenAndConnect());
  std::vector<std::pair<bool, Bytes>> seen;
  net->RegistFunc(9, TcpNet::Handler([&](const TcpNet::ReceiveData& m) { seen.push_back({m.bodyLost, m.data}); }));
  ASSERT_TRUE(server.SendRaw(Concat({ScriptedPeer::RawFrame(12, 9, Bytes(8, 0x55)),
                                     server.Frame(9, Bytes{4})})));
  ASSERT_TRUE(StepUntil([&] { return seen.size() == 2; }));
  EXPECT_EQ(seen, (std::vector<std::pair<bool, Bytes>>{{true, {}}, {false, {4}}}));
}

TEST_F(TcpNetTest, MainThreadOperationsAreRefusedFromAnotherThread) {
#ifndef NDEBUG
  GTEST_SKIP() << "debug builds stop at the assertion";
#endif
  ASSERT_TRUE(OpenAndConnect());
  int calls = 0;
  std::shared_ptr<TcpNet> other;
  std::thread([&] {
    net->RegistFunc(5, [&](const std::vector<uint8_t>&) { ++calls; });
    net->CloseAll();
    other = TcpNet::NewInstance(ScriptedPeer::address(), server.port(), owner->transform(), {});
  }).join();
  EXPECT_EQ(other, nullptr);
  EXPECT_TRUE(h.Logged(LogLevel::Error, "TcpNet::RegistFunc: called off the main thread; refused"));
  EXPECT_TRUE(h.Logged(LogLevel::Error, "TcpNet::CloseAll: called off the main thread; refused"));
  // The refused CloseAll left the connection up, and the frame sent to id 5 below shows that the
  // refused registration left no handler behind.
  EXPECT_TRUE(net->Connected());
  ASSERT_TRUE(server.SendFrame(5, Bytes{1}));
  Settle(5);
  EXPECT_EQ(calls, 0);
}

TEST_F(TcpNetTest, HandlerErrorIsLoggedAndTheStepGoesOnWithTheNextMessage) {
  ASSERT_TRUE(OpenAndConnect());
  const size_t pooled = TcpNet::ReceiveData::PoolCount();
  net->RegistFunc(3, [](const std::vector<uint8_t>&) { throw std::runtime_error("handler broke"); });
  Collect(4);
  ASSERT_TRUE(server.SendRaw(Concat({server.Frame(3, Bytes{1}), server.Frame(4, Bytes{1})})));
  ASSERT_TRUE(StepUntil([&] { return h.Logged("handler broke"); }));
  // The message after the failing one was handled in the same step.
  EXPECT_EQ(got.size(), 1u);
  EXPECT_TRUE(h.Logged(LogLevel::Exception, "the handler of message 3"));
  // Both records went back to the pool, the one whose handler threw too.
  EXPECT_EQ(TcpNet::ReceiveData::PoolCount(), std::max<size_t>(pooled, 2));
}

TEST_F(TcpNetTest, BadLengthsReportOneLossAndDropTheStream) {
  // Lengths below 4 cannot hold the id. With the four bytes of its own field, bufferSize - 3 makes
  // a frame of bufferSize + 1 bytes, one more than the buffer size.
  for (int32_t length : {1, 3, static_cast<int32_t>(TcpNet::bufferSize) - 3}) {
    SCOPED_TRACE(length);
    ScriptedPeer peer;
    // OpenAndConnect waits for connects to be exactly 1, so a count left from the previous length
    // would make it time out.
    connects = losses = 0;
    got.clear();
    ASSERT_TRUE(OpenAndConnect(peer));
    Collect(2);
    // The good frame behind the bad length must be lost as well: without a valid length the reader
    // cannot know where the next frame starts.
    ASSERT_TRUE(peer.SendRaw(Concat({ScriptedPeer::RawFrame(length, 1), peer.Frame(2, Bytes{1})})));
    ASSERT_TRUE(StepUntil([&] { return losses == 1; }));
    EXPECT_TRUE(peer.WaitForClientClose());
    Settle();
    EXPECT_EQ(losses, 1);
    EXPECT_TRUE(got.empty());
    EXPECT_FALSE(net->Connected());
    net.reset();
  }
}

TEST_F(TcpNetTest, EachDropIsReportedOnceAndReconnectRearms) {
  ASSERT_TRUE(OpenAndConnect());
  Collect(2);
  // The server closes in the middle of a frame: one loss, the partial frame never arrives.
  const Bytes frame = server.Frame(2, Bytes{1, 2});
  ASSERT_TRUE(server.SendRaw(std::span(frame).first(10)));
  server.CloseConnection();
  ASSERT_TRUE(StepUntil([&] { return losses == 1; }));
  Settle();
  EXPECT_EQ(losses, 1);
  EXPECT_TRUE(got.empty());

  // Reconnect: a new connection, its connect action, and a fresh report for the next drop.
  int reconnects = 0;
  net->Reconnect([&] { ++reconnects; });
  ASSERT_TRUE(StepUntil([&] { return reconnects == 1; }));
  ASSERT_TRUE(server.WaitForConnections(2));
  // Collect was called once, before the drop; the handler is still registered on the new
  // connection.
  ASSERT_TRUE(server.SendFrame(2, Bytes{5}));
  ASSERT_TRUE(StepUntil([&] { return got.size() == 1; }));
  EXPECT_EQ(got[0].data, Bytes{5});
  server.CloseConnection();
  ASSERT_TRUE(StepUntil([&] { return losses == 2; }));
  Settle();
  EXPECT_EQ(losses, 2);
  // The action given to Reconnect stands in for the one given to NewInstance, which does not run a
  // second time.
  EXPECT_EQ(connects, 1);
  EXPECT_EQ(reconnects, 1);
}

TEST_F(TcpNetTest, ReconnectWhileConnectedDoesNothing) {
  ASSERT_TRUE(OpenAndConnect());
  bool ran = false;
  net->Reconnect([&] { ran = true; });
  Settle();
  EXPECT_FALSE(ran);
  EXPECT_EQ(server.connections(), 1);
  EXPECT_TRUE(net->Connected());
  EXPECT_EQ(losses, 0);
}

TEST_F(TcpNetTest, RefusedConnectReportsOneLossAndRetriesReportAgain) {
  const uint16_t refused = ScriptedPeer::RefusedPort();
  Open(refused);
  ASSERT_TRUE(StepUntil([&] { return losses == 1; }));
  Settle();
  EXPECT_EQ(losses, 1);
  EXPECT_EQ(connects, 0);
  EXPECT_TRUE(h.Logged("连接失败"));
  net->Reconnect(nullptr);
  ASSERT_TRUE(StepUntil([&] { return losses == 2; }));
  Settle();
  EXPECT_EQ(losses, 2);
}

TEST_F(TcpNetTest, FocusSendsOneHeartbeatOnlyWhileConnected) {
  ASSERT_TRUE(OpenAndConnect());
  h.engine().SetApplicationFocus(false);
  h.engine().SetApplicationFocus(true);
  ASSERT_TRUE(server.WaitForHeartbeats(1));
  server.CloseConnection();
  ASSERT_TRUE(StepUntil([&] { return losses == 1; }));
  h.engine().SetApplicationFocus(false);
  h.engine().SetApplicationFocus(true);
  Settle();
  // Only the first return of focus sent a heartbeat; losing focus sends none, and neither does a
  // return on a lost connection.
  EXPECT_EQ(server.Heartbeats(), 1u);
  EXPECT_EQ(losses, 1);
}

TEST_F(TcpNetTest, FramesOfMainAndHeartbeatThreadsNeverInterleave) {
  TcpNet::heartBeatInterval = 1;
  ASSERT_TRUE(OpenAndConnect());
  const Bytes big = ClientFrame(30, Bytes(60000, 0x3C));
  constexpr int kFrames = 40;
  // The main thread writes 40 frames of about 60 kB while the heartbeat thread writes every
  // millisecond. A heartbeat inside a frame would shift the peer's reading and give a bad frame or
  // a body that is not all 0x3C.
  for (int i = 0; i < kFrames; ++i) net->SendDataToServer(big);
  ASSERT_TRUE(server.WaitForMessages(kFrames, 5000ms));
  EXPECT_EQ(server.badFrames(), 0);
  for (const peer::Request& r : server.Requests()) {
    ASSERT_TRUE(r.msgId == 10 || (r.msgId == 30 && r.body == Bytes(60000, 0x3C))) << r.msgId;
  }
  EXPECT_GT(server.Heartbeats(), 0u);
  // (A heartbeat that left before the connect completed may have reported a loss; none after.)
  EXPECT_TRUE(net->Connected());
}

TEST_F(TcpNetTest, ClosingStopsTheHeartbeatAndNoThreadOutlivesTheConnection) {
  // Taken after the fixture built the harness and the peer, so any threads of theirs belong to the
  // baseline. CloseAll then takes away one of the two added threads, and destroying net the other.
  const int before = harness::ProcessProbe::ThreadsAtRest();
  TcpNet::heartBeatInterval = 20;
  ASSERT_TRUE(OpenAndConnect());
  EXPECT_EQ(harness::ProcessProbe::ThreadsSettledOn(before + 2), before + 2);  // the I/O thread and the heartbeat thread
  net->CloseAll();
  EXPECT_TRUE(h.Logged("network is closed!"));
  EXPECT_EQ(harness::ProcessProbe::ThreadsSettledOn(before + 1), before + 1);
  EXPECT_TRUE(server.WaitForClientClose());
  // The dispatch component is gone: no loss is reported after a close.
  const int lossesBefore = losses;
  Settle();
  EXPECT_EQ(losses, lossesBefore);
  net.reset();
  EXPECT_EQ(harness::ProcessProbe::ThreadsSettledOn(before), before);
}

TEST_F(TcpNetTest, AddressProblems) {
  // No address: the application ends.
  Open(server.port(), "");
  EXPECT_TRUE(h.engine().quitRequested());
  net.reset();
  // Not an IP address: logged, the disconnect action runs at once, the connection is closed.
  net = TcpNet::NewInstance("not-an-address", server.port(), owner->transform(), nullptr);
  int lost = 0;
  net->OnDisconnected([&] { ++lost; });
  // NewInstance had no disconnect action to call, so the connect is tried again with one in place.
  // No step runs before the check, which shows that the action is called inside ConnectToServer.
  net->ConnectToServer(nullptr);
  EXPECT_EQ(lost, 1);
  EXPECT_TRUE(h.Logged("连接超时，服务器没有响应！线程终结"));
  EXPECT_TRUE(h.Logged(LogLevel::Error, "not-an-address:"));
  Settle();
  EXPECT_EQ(server.connections(), 0);
  EXPECT_EQ(net->GetNetUrl(), "not-an-address:" + std::to_string(server.port()));
}

}  // namespace
}  // namespace transport_test

namespace transport_test {
namespace {

TEST_F(TcpNetTest, KeyAndIvComeFromTheSettings) {
  const engine::Settings saved = engine::Settings::Current();
  engine::Settings changed = saved;
  changed.cipherKey = "abcdefgh";
  changed.cipherIV = "hgfedcba";
  engine::Settings::SetCurrent(changed);
  ScriptedPeer matching(peer::PeerOptions{"abcdefgh", "hgfedcba"});
  const bool up = OpenAndConnect(matching);
  // Restored before the assertion, which would leave the test early and keep the changed settings
  // for later tests. The frame below still deciphers, so the connection holds the key and IV it
  // was opened with.
  engine::Settings::SetCurrent(saved);
  ASSERT_TRUE(up);
  Collect(40);
  ASSERT_TRUE(matching.SendFrame(40, Bytes{1, 2}));
  ASSERT_TRUE(StepUntil([&] { return !got.empty(); }));
  EXPECT_EQ(got[0].data, (Bytes{1, 2}));
}

}  // namespace
}  // namespace transport_test

namespace transport_test {
namespace {

TEST_F(TcpNetTest, WriteThatCannotCompleteCountsAsALossAndReconnectReallyReconnects) {
  // A server that accepts and never reads.
  asio::io_context io;
  asio::ip::tcp::acceptor deaf(io);
  deaf.open(asio::ip::tcp::v4());
  // Set before listening so that the accepted socket takes it over; the small buffer makes the
  // sender stall earlier.
  deaf.set_option(asio::socket_base::receive_buffer_size(4096));
  deaf.bind({asio::ip::make_address("127.0.0.1"), 0});
  deaf.listen();
  asio::ip::tcp::socket held(io);
  std::thread accept([&] { deaf.accept(held); });
  TcpNet::sendTimeout = 100;
  Open(deaf.local_endpoint().port());
  ASSERT_TRUE(StepUntil([&] { return connects == 1; }));
  accept.join();
  const Bytes big = ScriptedPeer::RawFrame(4 + 65536, 31, Bytes(65536, 1));
  // 2000 frames of 65544 bytes are about 131 MB, meant to be far more than the socket buffers
  // take, so that a write stalls past the 100 ms timeout. The loop ends as soon as the connection
  // counts as lost.
  for (int i = 0; i < 2000 && net->Connected(); ++i) net->SendDataToServer(big);
  EXPECT_FALSE(net->Connected());
  EXPECT_TRUE(h.Logged(LogLevel::Error, "timed out"));
  ASSERT_TRUE(StepUntil([&] { return losses == 1; }));
  // Reconnect does not take the stalled socket for a live one.
  net->ChangeAddrPort(ScriptedPeer::address(), server.port());
  int reconnects = 0;
  net->Reconnect([&] { ++reconnects; });
  ASSERT_TRUE(StepUntil([&] { return reconnects == 1; }));
}

}  // namespace
}  // namespace transport_test
