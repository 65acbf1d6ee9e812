// The game connection over real sockets against scripted login and game servers: the game server
// drops the connection at each step of the entry and of play, and the client always comes back
// through a fresh login connection and the relogin, asking again exactly for what it had not got,
// handling every reply once, and leaving no thread or socket behind.
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "net/host/tcp_net.h"
#include "services/login_service.h"
#include "tests/game_connection/scripted_servers.h"
#include "tests/support/harness/process_probe.h"

namespace game_test {
namespace {

using Act = ScriptedServers::Act;
using harness::ProcessProbe;
using std::chrono::milliseconds;

enum class DropAt { BeforeLoginReply, AfterLogin, DuringLoading, AfterEnter, MidBattle };

struct DropCase {
  const char* name;
  DropAt at;
  // The requests of the second game connection, in order.
  std::vector<MsgId> again;
  int rewardWindows;
};

class ReloginTest : public ::testing::TestWithParam<DropCase> {
 protected:
  ReloginTest() { TcpNet::heartBeatInterval = 60000; }
  ~ReloginTest() override {
    TcpNet::heartBeatInterval = 15000;
    SocketTcp::receiveObserver = nullptr;
  }

  void SetUp() override {
    // The login page has logged in and chosen a server, then closed its connection.
    login = LoginPageDone(h, servers);
    ASSERT_NE(login, nullptr);
    logic = engine::SceneObject::Create("NetServices")->AddComponent<LogicService>();
  }

  std::vector<int32_t> Ids(const std::vector<MsgId>& ids) {
    std::vector<int32_t> out;
    for (MsgId id : ids) out.push_back(Id(id));
    return out;
  }
  int Windows(const std::string& text) const {
    int n = 0;
    for (const auto& w : h.WindowsSeen()) n += w.text == text;
    return n;
  }
  int Toasts(const std::string& text) const {
    int n = 0;
    for (const auto& t : h.ToastTexts()) n += t == text;
    return n;
  }
  int ClientSockets() const { return ProcessProbe::SocketsTo({servers.loginRaw.port(), servers.gameRaw.port()}); }

  PageHarness h{PageHarnessOptions{PageHarnessOptions::Links::Sockets}};
  ScriptedServers servers;
  LoginService* login = nullptr;
  LogicService* logic = nullptr;
};

TEST_P(ReloginTest, ADropComesBackThroughAFreshLoginWithNothingLostOrHandledTwice) {
  const DropCase& c = GetParam();
  servers.battleSteps = c.at == DropAt::MidBattle ? 3 : 0;
  // The first connection's token login waits on the game server's thread until the test has
  // counted what the process holds with that connection up, so no drop can come before the count.
  auto counted = std::make_shared<std::atomic<bool>>(false);
  servers.plan = [at = c.at, counted](int32_t id, int connection) {
    if (connection != 1) return Act::Answer;
    if (id == Id(MsgId::Login)) {
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (!counted->load() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(milliseconds(1));
    }
    switch (at) {
      case DropAt::BeforeLoginReply: return id == Id(MsgId::Login) ? Act::DropInstead : Act::Answer;
      case DropAt::AfterLogin: return id == Id(MsgId::Login) ? Act::AnswerThenDrop : Act::Answer;
      case DropAt::DuringLoading: return id == Id(MsgId::EquipCollectionInfo) ? Act::DropInstead : Act::Answer;
      case DropAt::AfterEnter: return id == Id(MsgId::EnterGame) ? Act::AnswerThenDrop : Act::Answer;
      case DropAt::MidBattle: return id == Id(MsgId::OfflineReward) ? Act::AnswerThenDrop : Act::Answer;
    }
    return Act::Answer;
  };
  int battleSteps = 0;

  logic->StartNet(peer::ScriptedPeer::address(), servers.gameRaw.port(), "first-token", [this] { h.ui().EnterGame(); });
  // The battle steps as the battle view's handler receives them.
  SocketTcp::receiveObserver = [&](Protocol::Connection, int32_t id, const SocketTcp::Record&) {
    battleSteps += id == static_cast<int32_t>(MsgId::BattleDataNotify);
  };
  ASSERT_TRUE(h.StepUntil([&] { return servers.gameRaw.connections() == 1 && logic->entry() != Entry::None; }));
  const int threads = ProcessProbe::ThreadsAtRest();
  EXPECT_EQ(ClientSockets(), 1) << "the game connection alone";
  *counted = true;

  const auto done = [&] {
    return servers.gameRaw.connections() == 2 && logic->entry() == Entry::InGame &&
           Windows("挂机时长2小时5分钟") == c.rewardWindows && servers.tokens == 1;
  };
  ASSERT_TRUE(h.StepUntil(done, milliseconds(15000)))
      << "entry " << static_cast<int>(logic->entry()) << ", connections " << servers.gameRaw.connections()
      << ", tokens " << servers.tokens;
  h.Step(200);  // anything still on its way would arrive now

  // The second connection asked for what the first had not answered, once each, after the login
  // with the fresh token.
  EXPECT_EQ(servers.GameIds(2), Ids(c.again));
  auto logins = servers.game.Received<LogicSer::ReqLogin>(Id(MsgId::Login));
  ASSERT_FALSE(logins.empty());
  ASSERT_TRUE(logins.back());
  EXPECT_EQ(logins.back()->Token, "fresh-1");
  auto chosen = servers.login.Received<LoginSer::ReqChooseGameSer>(Id(LoginSer::MsgId::ChooseGameSer));
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0]->ChooseUid, "2");

  // Every reply handled once: one reward window per reward answered, one relogin toast, one run
  // of pages, the battle steps of the lost connection played once.
  EXPECT_EQ(Windows("挂机时长2小时5分钟"), servers.rewards.load());
  EXPECT_EQ(Toasts(LogicService::kReconnected), 1);
  EXPECT_EQ(h.ui().uiGroup->childTotal(), 4) << "the four bottom-bar pages, made once";
  SocketTcp::receiveObserver = nullptr;
  EXPECT_EQ(battleSteps, servers.battleSteps);
  EXPECT_FALSE(h.ui().loadingPage->shownInTree());
  EXPECT_EQ(ServerData::GetStorage().size(), 1u);
  EXPECT_EQ(ServerData::mailBox.size(), 2u);
  EXPECT_FALSE(logic->Waiting(Id(MsgId::OfflineReward)));

  // Nothing left behind: the fresh login connection is closed, the game connection stands alone.
  ASSERT_TRUE(h.StepUntil([&] { return ClientSockets() == 1; }));
  // (A joined thread can stay listed for a moment after its join, so the count is waited for.)
  EXPECT_TRUE(h.StepUntil([&] { return ProcessProbe::Threads() == threads; }))
      << ProcessProbe::Threads() << " threads, " << threads << " before the drop";
}

INSTANTIATE_TEST_SUITE_P(
    EveryStep, ReloginTest,
    ::testing::Values(
        DropCase{"BeforeLoginReply", DropAt::BeforeLoginReply,
                 {MsgId::Login, MsgId::GetStorageData, MsgId::EquipCollectionInfo, MsgId::MailList, MsgId::EnterGame,
                  MsgId::OfflineReward},
                 1},
        DropCase{"AfterLogin", DropAt::AfterLogin,
                 {MsgId::Login, MsgId::GetStorageData, MsgId::EquipCollectionInfo, MsgId::MailList, MsgId::EnterGame,
                  MsgId::OfflineReward},
                 1},
        DropCase{"DuringLoading", DropAt::DuringLoading,
                 {MsgId::Login, MsgId::EquipCollectionInfo, MsgId::MailList, MsgId::EnterGame, MsgId::OfflineReward},
                 1},
        DropCase{"AfterEnter", DropAt::AfterEnter, {MsgId::Login, MsgId::EnterGame, MsgId::MailList, MsgId::OfflineReward},
                 1},
        DropCase{"MidBattle", DropAt::MidBattle, {MsgId::Login, MsgId::EnterGame, MsgId::MailList, MsgId::OfflineReward},
                 2}),
    [](const ::testing::TestParamInfo<DropCase>& info) { return info.param.name; });

}  // namespace
}  // namespace game_test
