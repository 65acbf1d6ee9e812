// The whole road into the game against the local development servers, in-process: the server
// choice's token logs in on the game server, the new account creates its role, the loading
// sequence's requests are answered, the game is entered, the offline reward shows and the first
// battle steps arrive, so that client and servers agree on every message of the entry.
#include <chrono>

#include "net/host/tcp_net.h"
#include "net/services/chat_service.h"
#include "net/services/login_service.h"
#include "tests/game_connection/game_fixture.h"
#include "tests/support/devserver/in_process.h"
#include "tools/devserver/dev_server.h"

namespace game_test {
namespace {

using std::chrono::milliseconds;

class DevServerEntryTest : public ::testing::Test {
 protected:
  DevServerEntryTest() { TcpNet::heartBeatInterval = 60000; }
  ~DevServerEntryTest() override {
    TcpNet::heartBeatInterval = 15000;
    SocketTcp::receiveObserver = nullptr;
  }

  void SetUp() override {
    options = test_devserver::InProcessOptions(h.dataFolder() / "server", QUORIN_BUILTIN_ASSETS, 600000);
    ASSERT_NO_FATAL_FAILURE(test_devserver::StartInProcess(server, options));
    engine::Settings s = engine::Settings::Current();
    s.loginHost = options.host;
    s.loginPort = server->loginPort();
    engine::Settings::SetCurrent(s);
    engine::GameObject* owners = engine::GameObject::Create("NetServices");
    login = owners->AddComponent<LoginService>();
    logic = owners->AddComponent<LogicService>();
    chat = owners->AddComponent<ChatService>();
  }
  void TearDown() override { server->Stop(); }

  devserver::DevServerOptions options;
  std::unique_ptr<devserver::DevServer> server;
  PageHarness h{PageHarnessOptions{PageHarnessOptions::Links::Sockets}};
  LoginService* login = nullptr;
  LogicService* logic = nullptr;
  ChatService* chat = nullptr;
};

TEST_F(DevServerEntryTest, TokenLoginRoleCreationLoadingEntryAndTheFirstBattleSteps) {
  // What the login page does: register, log in, choose a server, close the login connection.
  bool registered = false;
  login->CreateAccount("entry01", "pw-entry-01", [&](auto) { registered = true; });
  ASSERT_TRUE(h.StepUntil([&] { return registered; }, milliseconds(20000)));
  std::shared_ptr<LoginSer::ResLoginToSer> list;
  login->LoginToServer("entry01", "pw-entry-01", [&](auto r) { list = r; });
  ASSERT_TRUE(h.StepUntil([&] { return list != nullptr; }, milliseconds(20000)));
  std::shared_ptr<LoginSer::ResChooseGameSer> chosen;
  login->SwitchToServer("2", [&](auto r) { chosen = r; });
  ASSERT_TRUE(h.StepUntil([&] { return chosen != nullptr; }, milliseconds(20000)));
  login->CloseNet();
  ChatService::InitSer(chosen->ChatAddr.str(), chosen->ChatPort);

  int steps = 0;
  logic->StartNet(chosen->Addr.str(), chosen->Port, chosen->Token.str(), [this] { h.ui().EnterGame(); });
  ASSERT_TRUE(logic->net);
  // The battle steps as the battle view's handler receives them.
  SocketTcp::receiveObserver = [&](Protocol::Connection, int32_t id, const SocketTcp::Record& record) {
    if (id != static_cast<int32_t>(MsgId::BattleDataNotify)) return;
    auto step = std::static_pointer_cast<LogicSer::BattleDataNotify>(record);
    steps += step && step->Msg != nullptr;
  };

  // A new account: the role-creation page, whose creation starts the loading sequence.
  ASSERT_TRUE(h.StepUntil([&] { return h.ui().transform()->Find("createRole") != nullptr; }, milliseconds(20000)));
  EXPECT_EQ(logic->entry(), Entry::LoggedIn);
  logic->CreateRole([](LogicSer::ReqCreateNewRole& r) { r.Name = "入门侠"; },
                    [this](std::shared_ptr<LogicSer::ResCreateNewRole> res) {
                      ServerData::SetRoleData(res->Info, true);
                      h.ui().StartLoadingPage();
                      chat->StartServer();
                    });

  ASSERT_TRUE(h.StepUntil([&] { return logic->entry() == Entry::InGame && !h.WindowsSeen().empty(); },
                          milliseconds(20000)))
      << "entry " << static_cast<int>(logic->entry());
  EXPECT_EQ(h.WindowsSeen().back().text, "挂机时长0秒") << "a new role has been away for nothing";
  EXPECT_EQ(ServerData::roleInfo->Name, "入门侠");
  EXPECT_GT(ServerData::goldCnt(), 0);
  EXPECT_TRUE(ServerData::ResEquipCollectionInfo);
  ASSERT_FALSE(ServerData::mailBox.empty());
  EXPECT_EQ(ServerData::mailBox[0]->Title, "新手礼包");
  EXPECT_TRUE(UIManager::Page(Type::ChatPage));
  EXPECT_FALSE(h.ui().loadingPage->activeInTree());

  ASSERT_TRUE(h.StepUntil([&] { return steps >= 2; }, milliseconds(20000))) << "the battle steps arrive";
  ASSERT_TRUE(h.StepUntil([&] { return !ChatService::hisChat_world.empty(); }, milliseconds(20000)));
  EXPECT_TRUE(h.Toasts().empty()) << h.ToastTexts().at(0);
  SocketTcp::receiveObserver = nullptr;
  for (const std::string& e : h.LogTexts(engine::LogLevel::Error)) {
    for (const char* part : {"LogicService", "UIManager", "SocketTcp", "ServerData"})
      EXPECT_EQ(e.find(part), std::string::npos) << e;
  }
}

}  // namespace
}  // namespace game_test
