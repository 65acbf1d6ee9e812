// The whole road into the game against the local development servers, in-process: the server
// choice's token logs in on the game server, the new account creates its role, the loading
// sequence's requests are answered, the game is entered, the offline reward shows and the first
// battle steps arrive, so that client and servers agree on every message of the entry; and the
// battle played for thousands of short steps ends with the player model where the server's
// stored role is.
#include <algorithm>
#include <chrono>
#include <thread>
#include <tuple>

#include "battle/battle_instance.h"
#include "battle/battle_page.h"
#include "engine/ui/toggle.h"

#include "net/host/tcp_net.h"
#include "services/chat_service.h"
#include "services/login_service.h"
#include "tests/game_connection/game_fixture.h"
#include "tests/support/devserver/in_process.h"
#include "tools/devserver/dev_server.h"
#include "tools/devserver/role_store.h"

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
    options.stepMs = stepMs;
    ASSERT_NO_FATAL_FAILURE(test_devserver::StartInProcess(server, options));
    engine::Settings s = engine::Settings::Current();
    s.loginHost = options.host;
    s.loginPort = server->loginPort();
    engine::Settings::SetCurrent(s);
    engine::SceneObject* owners = engine::SceneObject::Create("NetServices");
    login = owners->AddComponent<LoginService>();
    logic = owners->AddComponent<LogicService>();
    chat = owners->AddComponent<ChatService>();
  }
  void TearDown() override { server->Stop(); }

  // What the login page and the role page do for a new account: register, log in, choose the
  // second server, close the login connection, open the game connection (entering the game once
  // it is up), create the role on the role-creation page and start the loading sequence.
  // Returns once the game is entered and the offline reward has shown.
  void EnterWithNewRole(const std::string& account, const std::string& pwd, const std::string& roleName) {
    bool registered = false;
    login->CreateAccount(account, pwd, [&](auto) { registered = true; });
    ASSERT_TRUE(h.StepUntil([&] { return registered; }, milliseconds(20000)));
    std::shared_ptr<LoginSer::ResLoginToSer> list;
    login->LoginToServer(account, pwd, [&](auto r) { list = r; });
    ASSERT_TRUE(h.StepUntil([&] { return list != nullptr; }, milliseconds(20000)));
    std::shared_ptr<LoginSer::ResChooseGameSer> chosen;
    login->SwitchToServer("2", [&](auto r) { chosen = r; });
    ASSERT_TRUE(h.StepUntil([&] { return chosen != nullptr; }, milliseconds(20000)));
    login->CloseNet();
    ChatService::InitSer(chosen->ChatAddr.str(), chosen->ChatPort);

    logic->StartNet(chosen->Addr.str(), chosen->Port, chosen->Token.str(), [this] { h.ui().EnterGame(); });
    ASSERT_TRUE(logic->net);
    // A new account: the role-creation page, whose creation starts the loading sequence.
    ASSERT_TRUE(h.StepUntil([&] { return h.ui().transform()->Find("createRole") != nullptr; }, milliseconds(20000)));
    EXPECT_EQ(logic->entry(), Entry::LoggedIn);
    logic->CreateRole([roleName](LogicSer::ReqCreateNewRole& r) { r.Name = roleName; },
                      [this](std::shared_ptr<LogicSer::ResCreateNewRole> res) {
                        ServerData::SetRoleData(res->Info, true);
                        h.ui().StartLoadingPage();
                        chat->StartServer();
                      });
    ASSERT_TRUE(h.StepUntil([&] { return logic->entry() == Entry::InGame && !h.WindowsSeen().empty(); },
                            milliseconds(20000)))
        << "entry " << static_cast<int>(logic->entry());
  }

  int stepMs = 100;  // between two battle steps of the servers
  devserver::DevServerOptions options;
  std::unique_ptr<devserver::DevServer> server;
  PageHarness h{PageHarnessOptions{PageHarnessOptions::Links::Sockets}};
  LoginService* login = nullptr;
  LogicService* logic = nullptr;
  ChatService* chat = nullptr;
};

TEST_F(DevServerEntryTest, TokenLoginRoleCreationLoadingEntryAndTheFirstBattleSteps) {
  int steps = 0;
  // The battle steps as the battle view's handler receives them.
  SocketTcp::receiveObserver = [&](Protocol::Connection, int32_t id, const SocketTcp::Record& record) {
    if (id != static_cast<int32_t>(MsgId::BattleDataNotify)) return;
    auto step = std::static_pointer_cast<LogicSer::BattleDataNotify>(record);
    steps += step && step->Msg != nullptr;
  };
  ASSERT_NO_FATAL_FAILURE(EnterWithNewRole("entry01", "pw-entry-01", "入门侠"));
  EXPECT_EQ(h.WindowsSeen().back().text, "挂机时长0秒") << "a new role has been away for nothing";
  EXPECT_EQ(ServerData::roleInfo->Name, "入门侠");
  EXPECT_GT(ServerData::goldCnt(), 0);
  EXPECT_TRUE(ServerData::ResEquipCollectionInfo);
  ASSERT_FALSE(ServerData::mailBox.empty());
  EXPECT_EQ(ServerData::mailBox[0]->Title, "新手礼包");
  EXPECT_TRUE(UIManager::Page(Type::ChatPage));
  EXPECT_FALSE(h.ui().loadingPage->shownInTree());

  ASSERT_TRUE(h.StepUntil([&] { return steps >= 2; }, milliseconds(20000))) << "the battle steps arrive";
  ASSERT_TRUE(h.StepUntil([&] { return !ChatService::hisChat_world.empty(); }, milliseconds(20000)));
  EXPECT_TRUE(h.Toasts().empty()) << h.ToastTexts().at(0);
  SocketTcp::receiveObserver = nullptr;
  for (const std::string& e : h.LogTexts(engine::LogLevel::Error)) {
    for (const char* part : {"LogicService", "UIManager", "SocketTcp", "ServerData"})
      EXPECT_EQ(e.find(part), std::string::npos) << e;
  }
}

// The battle at a short step time for thousands of steps: kills, loot and experience keep
// coming to the end, and once the player stops fighting the player model holds what the
// server's stored role holds.
class DevServerLongBattleTest : public DevServerEntryTest {
 protected:
  DevServerLongBattleTest() { stepMs = 5; }
};

TEST_F(DevServerLongBattleTest, ThousandsOfStepsKeepComingAndTheModelEndsWhereTheServerDoes) {
  constexpr int kSteps = 3000, kStretches = 4;
  int steps = 0;
  SocketTcp::receiveObserver = [&](Protocol::Connection, int32_t id, const SocketTcp::Record& record) {
    if (id == static_cast<int32_t>(MsgId::BattleDataNotify)) steps += record != nullptr;
  };
  ASSERT_NO_FATAL_FAILURE(EnterWithNewRole("battle01", "pw-battle-01", "久战侠"));
  const int32_t firstLevel = ServerData::GetRoleLv();

  // What the player sees in every stretch of the steps: monsters killed, gold picked up and
  // experience gained.
  auto kills = [this] {
    size_t n = 0;
    for (const auto& notice : h.Notices())
      n += notice.kind == engine::Notices::kBattle && notice.text.find("被击杀") != std::string::npos;
    return n;
  };
  auto progress = [] { return std::pair{ServerData::GetRoleLv(), ServerData::roleInfo->CurExp}; };
  size_t killed = kills();
  int64_t gold = ServerData::goldCnt();
  auto grown = progress();
  for (int stretch = 1; stretch <= kStretches; ++stretch) {
    SCOPED_TRACE("stretch " + std::to_string(stretch));
    ASSERT_TRUE(h.StepUntil([&] { return steps >= stretch * kSteps / kStretches; }, milliseconds(30000)))
        << "the steps stopped after " << steps;
    EXPECT_GT(kills(), killed);
    EXPECT_GT(ServerData::goldCnt(), gold);
    EXPECT_GT(progress(), grown);
    killed = kills(), gold = ServerData::goldCnt(), grown = progress();
  }
  EXPECT_GT(ServerData::GetRoleLv(), firstLevel) << "levels gained";

  // The player stops fighting; the client plays what it has, then the servers stop (saving the
  // role) and whatever they sent last is read.
  auto* stop = BattlePage::instance->transform()->Find("battle/StopBattle");
  ASSERT_TRUE(stop);
  stop->sceneObject()->GetComponent<engine::Toggle>()->SetTurnedOn(true);
  ASSERT_TRUE(h.StepUntil([&] { return !h.ToastTexts().empty() && h.ToastTexts().back() == "人物停止战斗了"; }));
  ASSERT_TRUE(h.StepUntil([] { return BattleInstance::queueMsg.empty(); }, milliseconds(30000)));
  h.Step(3000);  // hits on their way land
  server->Stop();
  for (int i = 0; i < 50; ++i) {
    h.Step(20);
    std::this_thread::sleep_for(milliseconds(2));
  }

  devserver::RoleStore store(options.dataFolder / "roles", {"1", "2"});
  std::string error;
  ASSERT_TRUE(store.Load(error)) << error;
  auto roles = store.RolesOf("2");
  ASSERT_EQ(roles.size(), 1u);
  const LogicSer::AccountInfo& stored = *roles[0]->Info;
  const LogicSer::AccountInfo& model = *ServerData::roleInfo;
  EXPECT_EQ(model.Level, stored.Level);
  EXPECT_EQ(model.CurExp, stored.CurExp);
  // The model keeps gold and ingots beside the bag; the server keeps them as bag entries.
  using Entry = std::tuple<int32_t, int64_t, int64_t>;  // item, uid, count
  std::vector<Entry> serverBag, modelBag;
  int64_t serverGold = 0, serverIngots = 0;
  for (const auto& e : stored.Package->Items) {
    if (e->ItemId == ServerData::gameCoinId) serverGold += e->Count;
    else if (e->ItemId == ServerData::gameGoldId) serverIngots += e->Count;
    else serverBag.emplace_back(e->ItemId, e->ItemUUID, e->Count);
  }
  ServerData::AllPackageItem([&](const auto& e) {
    modelBag.emplace_back(e->ItemId, e->ItemUUID, e->Count);
    return true;
  });
  std::sort(serverBag.begin(), serverBag.end());
  std::sort(modelBag.begin(), modelBag.end());
  EXPECT_EQ(ServerData::goldCnt(), serverGold);
  EXPECT_EQ(ServerData::diamondCnt(), serverIngots);
  EXPECT_EQ(modelBag, serverBag);
}

}  // namespace
}  // namespace game_test
