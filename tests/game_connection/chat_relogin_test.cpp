// The chat connection after the servers come back from a restart together: the chat server takes
// only a role that is in play on the game server, so the chat connection assigns itself again
// only once the game connection's relogin has logged in with a role record, however soon the
// chat connection is back.
#include <atomic>
#include <chrono>
#include <thread>

#include "net/host/tcp_net.h"
#include "services/chat_service.h"
#include "services/login_service.h"
#include "protocol/chat/chat.h"
#include "protocol/common/common_protocol.h"
#include "tests/game_connection/scripted_servers.h"

namespace game_test {
namespace {

using Act = ScriptedServers::Act;
using std::chrono::milliseconds;

class ChatAfterRestartTest : public ::testing::Test {
 protected:
  ChatAfterRestartTest() { TcpNet::heartBeatInterval = 60000; }
  ~ChatAfterRestartTest() override { TcpNet::heartBeatInterval = 15000; }

  void SetUp() override {
    login = LoginPageDone(h, servers);
    ASSERT_NE(login, nullptr);
    logic = engine::SceneObject::Create("NetServices")->AddComponent<LogicService>();
    chat = engine::SceneObject::Create("ChatOwner")->AddComponent<ChatService>();
    ChatService::InitSer(peer::ScriptedPeer::address(), chatServer.port());

    // The chat server: an assignment is taken while the role is in play on the game server, and
    // refused with a level-3 push otherwise, as a real chat server refuses it.
    chatServer.On(Id(Chat::MsgId::AssignToServer), [this](peer::ScriptedPeer& p, const peer::Request& r) {
      if (!inPlay) {
        ++refused;
        CommonProtocol::ErrorCode error;
        error.RpcCode = r.msgId;
        error.Level = 3;
        error.Info = "聊天服验证失败，请重新登录";
        p.SendFrameTo(r.connection, Id(CommonProtocol::MsgIdCommonProtocol::MsgIdErrorInfo),
                      Serializer::Proto::Marshal(error));
        return;
      }
      ++accepted;
      Chat::ResAssignToServer res;
      res.Succeed = true;
      p.SendFrameTo(r.connection, r.msgId, Serializer::Proto::Marshal(res));
    });
    // The game server puts the role in play with its login reply. The relogin's login reply (on
    // the second connection) waits until the chat connection is back and then a little longer,
    // so that an assignment sent as soon as the chat connection is up would come first.
    servers.plan = [this](int32_t id, int connection) {
      if (id != Id(MsgId::Login)) return Act::Answer;
      if (connection == 2) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (chatServer.connections() < 2 && std::chrono::steady_clock::now() < until)
          std::this_thread::sleep_for(milliseconds(1));
        std::this_thread::sleep_for(milliseconds(300));
      }
      inPlay = true;
      return Act::Answer;
    };
  }

  PageHarness h{PageHarnessOptions{PageHarnessOptions::Links::Sockets}};
  ScriptedServers servers;
  peer::ScriptedPeer chatServer;
  std::atomic<bool> inPlay{false};
  std::atomic<int> accepted{0};
  std::atomic<int> refused{0};
  LoginService* login = nullptr;
  LogicService* logic = nullptr;
  ChatService* chat = nullptr;
};

TEST_F(ChatAfterRestartTest, TheChatAssignmentWaitsForTheGameReloginsRoleRecord) {
  logic->StartNet(peer::ScriptedPeer::address(), servers.gameRaw.port(), "first-token", [this] { h.ui().EnterGame(); });
  ASSERT_TRUE(h.StepUntil([&] { return logic->entry() == Entry::InGame && accepted == 1; }));
  EXPECT_TRUE(logic->roleLoggedIn());
  const size_t questions = h.Questions().size();

  // Both servers go down at once and come back: every connection of theirs ends.
  inPlay = false;
  servers.gameRaw.CloseConnection(1);
  chatServer.CloseConnection(1);
  ASSERT_TRUE(h.StepUntil([&] { return !logic->roleLoggedIn(); })) << "the loss is known";

  ASSERT_TRUE(h.StepUntil([&] { return accepted == 2 || refused > 0; }, milliseconds(15000)))
      << "chat connections " << chatServer.connections() << ", game connections "
      << servers.gameRaw.connections();
  EXPECT_EQ(refused.load(), 0) << "no assignment before the role was in play again";
  EXPECT_EQ(accepted.load(), 2);
  EXPECT_EQ(servers.tokens.load(), 1) << "one relogin";
  EXPECT_TRUE(logic->roleLoggedIn());
  h.Step(200);
  EXPECT_EQ(h.Questions().size(), questions) << "no question whose no would quit the game";
  EXPECT_EQ(chatServer.connections(), 2);
}

}  // namespace
}  // namespace game_test
