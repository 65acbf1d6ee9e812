// The scripted peer as a server of many connections (the development servers' use): answers by
// connection number, the fallback rule, the close action, and no records kept.
#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <thread>

#include "tools/peer/frame_client.h"
#include "tools/peer/scripted_peer.h"

namespace transport_test {
namespace {

using namespace std::chrono_literals;
using peer::FrameClient;
using peer::ScriptedPeer;

TEST(ServerPeer, AnswersEachConnectionByNumberAndTellsWhenOneEnds) {
  peer::PeerOptions options;
  options.keepRecords = false;
  ScriptedPeer server(options);
  std::mutex mutex;
  std::set<int> ended;
  server.SetFallback([](ScriptedPeer& p, const peer::Request& r) { p.SendFrameTo(r.connection, r.msgId, r.body); });
  server.OnClose([&](ScriptedPeer&, int connection) {
    std::lock_guard lock(mutex);
    ended.insert(connection);
  });

  FrameClient a, b, c;
  ASSERT_TRUE(a.Connect(ScriptedPeer::address(), server.port()));
  ASSERT_TRUE(server.WaitForConnections(1));
  ASSERT_TRUE(b.Connect(ScriptedPeer::address(), server.port()));
  ASSERT_TRUE(server.WaitForConnections(2));
  ASSERT_TRUE(a.Send(7, std::vector<uint8_t>{'a'}));
  ASSERT_TRUE(b.Send(7, std::vector<uint8_t>{'b'}));
  auto toA = a.Take(7);
  auto toB = b.Take(7);
  ASSERT_TRUE(toA && toB);
  EXPECT_EQ(toA->body, std::vector<uint8_t>{'a'});
  EXPECT_EQ(toB->body, std::vector<uint8_t>{'b'});

  // The heartbeat goes to no rule; nothing is kept.
  ASSERT_TRUE(a.SendHeartBeat());
  EXPECT_FALSE(a.Next(200ms));
  EXPECT_TRUE(server.Requests().empty());

  // Closed by the peer, by the client, and by a bad frame: each end is told once.
  server.CloseConnection(1);
  EXPECT_TRUE(a.WaitForClose());
  b.Close();
  ASSERT_TRUE(c.Connect(ScriptedPeer::address(), server.port()));
  ASSERT_TRUE(server.WaitForConnections(3));
  ASSERT_TRUE(c.SendRaw(ScriptedPeer::RawFrame(2, 7)));  // a length shorter than the id
  EXPECT_TRUE(c.WaitForClose());
  EXPECT_EQ(server.badFrames(), 1);
  const auto deadline = std::chrono::steady_clock::now() + 3s;
  for (;;) {
    {
      std::lock_guard lock(mutex);
      if (ended.size() == 3 || std::chrono::steady_clock::now() > deadline) break;
    }
    std::this_thread::sleep_for(10ms);
  }
  std::lock_guard lock(mutex);
  EXPECT_EQ(ended, (std::set<int>{1, 2, 3}));
  EXPECT_FALSE(server.SendFrameTo(1, 7, std::vector<uint8_t>{'x'})) << "a closed connection takes nothing";
}

}  // namespace
}  // namespace transport_test
