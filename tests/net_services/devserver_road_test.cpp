// The login and chat connections' owners against the local development servers, in-process: the
// client's requests and the servers' answers agree on registration, login, the server list, the
// choice with its token and addresses, the relogin's fresh token, and the chat assignment.
#include <gtest/gtest.h>

#include "services/login_rules.h"
#include "tests/devserver/devserver_fixture.h"
#include "tests/support/devserver/in_process.h"
#include "tests/net_services/services_fixture.h"

namespace services_test {
namespace {

constexpr const char* kAccount = "road01";
constexpr const char* kPwd = "pw-road-01";

class AgainstDevServer : public SocketTest {
 protected:
  void SetUp() override {
    options = test_devserver::InProcessOptions(h.dataFolder() / "server", QUORIN_BUILTIN_ASSETS, 600000);
    ASSERT_NO_FATAL_FAILURE(test_devserver::StartInProcess(server, options));
    LoginEndpoint(options.host, server->loginPort());
    service = Owner<LoginService>("LoginOwner");
  }
  void TearDown() override { server->Stop(); }

  std::shared_ptr<LoginSer::ResLoginToSer> Login() {
    std::shared_ptr<LoginSer::ResLoginToSer> list;
    service->LoginToServer(kAccount, kPwd, [&](auto r) { list = r; });
    h.StepUntil([&] { return list != nullptr; }, std::chrono::milliseconds(20000));
    // No handler of this frame is left behind.
    service->net->RegistFunc<LoginSer::ResLoginToSer>(LoginSer::MsgId::LoginToSer, nullptr);
    return list;
  }
  static std::vector<std::string> Names(const LoginRules::ServerList& list) {
    std::vector<std::string> out;
    for (const auto& s : list) out.push_back(s->Name.str());
    return out;
  }

  devserver::DevServerOptions options;
  std::unique_ptr<devserver::DevServer> server;
  LoginService* service = nullptr;
};

TEST_F(AgainstDevServer, RegisterLoginListChoiceReloginAndChatAgreeWithTheServers) {
  ASSERT_TRUE(h.StepUntil([&] { return LoginService::bulletin == options.bulletin; }));
  bool registered = false;
  service->CreateAccount(kAccount, kPwd, [&](auto) { registered = true; });
  ASSERT_TRUE(h.StepUntil([&] { return registered; }));

  auto list = Login();
  ASSERT_TRUE(list);
  EXPECT_FALSE(list->IdChecked);
  EXPECT_EQ(Names(LoginRules::SortServers(list->ServerList)), (std::vector<std::string>{"龙城二区", "龙城一区"}))
      << "Index descending";

  // The choice of the first server: its game and chat addresses and a token.
  std::shared_ptr<LoginSer::ResChooseGameSer> chosen;
  service->SwitchToServer("1", [&](auto r) { chosen = r; });
  ASSERT_TRUE(h.StepUntil([&] { return chosen != nullptr; }));
  EXPECT_EQ(chosen->Addr, options.host);
  EXPECT_EQ(chosen->Port, server->gamePort());
  EXPECT_EQ(chosen->ChatAddr, options.host);
  EXPECT_EQ(chosen->ChatPort, server->chatPort());
  EXPECT_FALSE(chosen->Token.empty());
  EXPECT_TRUE(h.Toasts().empty()) << h.ToastTexts().at(0);
  EXPECT_EQ(h.LoadingMasks(), 0);
  service->CloseNet();

  // The relogin chain brings a fresh token, which the game server takes.
  std::optional<std::string> fresh;
  service->ConnectToLogin(h.ui().transform(), [&](const std::string& t) { fresh = t; });
  ASSERT_TRUE(h.StepUntil([&] { return fresh.has_value(); }, std::chrono::milliseconds(20000)));
  ASSERT_FALSE(fresh->empty());
  EXPECT_NE(*fresh, chosen->Token.str());
  peer::FrameClient game(options.key, options.iv);
  ASSERT_TRUE(game.Connect(options.host, server->gamePort()));
  LogicSer::ReqLogin token;
  token.Token = *fresh;
  auto logged = devserver_test::Call<LogicSer::ResLogin>(game, Id(LogicSer::MsgId::Login), token);
  ASSERT_TRUE(logged.reply) << (logged.error ? logged.error->Info.str() : "no answer");
  EXPECT_TRUE(logged.reply->IsNewHuman);

  // Logged in again, the chosen server is the last played one and heads the list.
  service->Reconnect(nullptr);
  list = Login();
  ASSERT_TRUE(list);
  EXPECT_EQ(Names(LoginRules::SortServers(list->ServerList)), (std::vector<std::string>{"龙城一区", "龙城二区"}));

  // A role in play on the game server joins the chat server and hears its world history.
  LogicSer::ReqCreateNewRole create;
  create.Name = "路人甲";
  auto made = devserver_test::Call<LogicSer::ResCreateNewRole>(game, Id(LogicSer::MsgId::CreateNewRole), create);
  ASSERT_TRUE(made.reply && made.reply->Info) << (made.error ? made.error->Info.str() : "no answer");
  h.Role().UUID = made.reply->Info->UUID;
  h.Role().Level = made.reply->Info->Level;
  auto* chat = Owner<ChatService>("ChatOwner");
  ChatService::InitSer(chosen->ChatAddr.str(), chosen->ChatPort);
  ASSERT_TRUE(chat->StartServer());
  ASSERT_TRUE(h.StepUntil([&] { return ChatService::hisChat_world.size() == 3; }, std::chrono::milliseconds(20000)))
      << "the seeded world lines";
  EXPECT_TRUE(std::is_sorted(ChatService::hisChat_world.begin(), ChatService::hisChat_world.end(),
                             [](const auto& a, const auto& b) { return a->Time < b->Time; }));
  ChatSender sender;
  ASSERT_TRUE(sender.Send(ChatService::kWorld, "大家 好"));
  ASSERT_TRUE(h.StepUntil([&] { return ChatService::hisChat_world.size() == 4; }, std::chrono::milliseconds(20000)));
  EXPECT_EQ(ChatService::hisChat_world.back()->Msg, "大家好");
  EXPECT_EQ(ChatService::hisChat_world.back()->SelfName, "路人甲");
  EXPECT_TRUE(h.Toasts().empty()) << h.ToastTexts().at(0);
}

}  // namespace
}  // namespace services_test
