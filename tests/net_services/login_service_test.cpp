// The login connection's owner against the scripted login server over loopback: the bulletin
// and the newer-client notice, the requests of the login page with their masks, refusals, the
// silent login after a reconnect, and the relogin chain with every way it can end.
#include <gtest/gtest.h>

#include "engine/core/application_version.h"
#include "engine/platform/device_info.h"
#include "engine/platform/url_opener.h"
#include "foundation/event_manager.h"
#include "foundation/host/task_helper.h"
#include "module/client_wiring.h"
#include "tests/net_services/services_fixture.h"

namespace services_test {
namespace {

using LoginSer::MsgId;

// The tests search the whole log for these texts, so each must be one that no ordinary log line
// would contain.
constexpr const char* kPwd = "pw-secret-77";
constexpr const char* kNewPwd = "pw-newer-88";
constexpr const char* kIdCard = "11010519491231002X";

// Runs the real component against a scripted server. SetUp prepares the answers and the endpoint,
// Start creates the component, and LoginAndChoose brings it to the state from which a relogin can
// begin. A test that needs another answer replaces it with server.On.
class LoginOverSockets : public SocketTest {
 protected:
  // The answers must be in place before Start, because the component asks for the bulletin by
  // itself as soon as it has connected.
  void SetUp() override {
    records.Answer<LoginSer::ReqBulletin, LoginSer::ResBulletin>(
        Id(MsgId::Bulletin), [](const LoginSer::ReqBulletin&, LoginSer::ResBulletin& res) { res.Line = "今日维护"; });
    records.Answer<LoginSer::ReqLoginToSer, LoginSer::ResLoginToSer>(
        Id(MsgId::LoginToSer), [](const LoginSer::ReqLoginToSer&, LoginSer::ResLoginToSer& res) {
          for (int i = 1; i <= 2; ++i) {
            auto s = std::make_shared<LoginSer::ServerInfo>();
            s->Uid = std::to_string(i);
            s->Name = "区" + std::to_string(i);
            s->Index = i;
            res.ServerList.push_back(s);
          }
        });
    // The token holds the chosen Uid and a running count. The first choice of "2" gives
    // "token-2-1" and the next "token-2-2", which is how the tests tell a relogin's fresh token
    // from the one before it.
    records.Answer<LoginSer::ReqChooseGameSer, LoginSer::ResChooseGameSer>(
        Id(MsgId::ChooseGameSer), [this](const LoginSer::ReqChooseGameSer& req, LoginSer::ResChooseGameSer& res) {
          res.Addr = "127.0.0.1";
          res.Port = 7001;
          res.Token = "token-" + req.ChooseUid.str() + "-" + std::to_string(++tokensIssued);
          res.ChatAddr = "127.0.0.1";
          res.ChatPort = 7002;
        });
    // Has to precede the creation of the component, which opens its connection to this endpoint
    // when it is added.
    LoginEndpoint(ScriptedPeer::address(), server.port());
  }

  // The component on a game-scene object, connected and past its bulletin.
  bool Start() {
    // Waits for the connection first and the bulletin second, so the bulletin exchange is already
    // over when a test starts counting requests or messages.
    service = Owner<LoginService>("LoginOwner");
    return server.WaitForConnections(1) &&
           h.StepUntil([&] { return LoginService::bulletin == "今日维护"; });
  }
  // Logs in and chooses server "2" through the component; true once both replies were handled.
  bool LoginAndChoose() {
    // Both requests go out before either reply is handled. The count is not reset, so this works
    // once per test: on a second call it would already stand at 2 and the wait would prove
    // nothing.
    service->LoginToServer("hero01", kPwd, [this](auto) { ++replies; });
    service->SwitchToServer("2", [this](auto) { ++replies; });
    return h.StepUntil([&] { return replies == 2; });
  }

  ScriptedPeer server;
  // Declared after server because it is built from it; members are constructed in the order of
  // their declaration.
  RecordPeer records{server, Connection::Login};
  LoginService* service = nullptr;
  // Runs on across connections, so a token issued to a relogin never repeats an earlier one.
  int tokensIssued = 0;
  int replies = 0;
};

TEST_F(LoginOverSockets, ConnectsToTheSettingsEndpointFetchesTheBulletinAndOffersANewerClient) {
  int changes = 0;
  // The listener must be registered before Start, since the change it counts is raised while Start
  // is stepping. It refers to a local variable and is therefore removed again within the test.
  const EventListener heard(this, "bulletin", [&] { ++changes; });
  EventManager::Add(EventManager::EType::BulletinChange, heard);
  ASSERT_TRUE(Start());
  EventManager::Remove(EventManager::EType::BulletinChange, heard);
  EXPECT_EQ(LoginService::GetInstance(), service);
  EXPECT_EQ(LoginService::addrFileName, "127.0.0.1:" + std::to_string(server.port()));
  EXPECT_EQ(changes, 1);
  ASSERT_EQ(h.RequestsOf(MsgId::Bulletin).size(), 1u);
  EXPECT_FALSE(h.RequestsOf(MsgId::Bulletin)[0].needWait);
  EXPECT_EQ(h.LoadingMasks(), 0);

  // A newer client: asked about, opened only on yes.
  const std::string url = "https://downloads.example/quorin-1.1.apk";
  LoginSer::NewClientNotify notice;
  notice.Url = url;
  ASSERT_TRUE(records.Push(Id(MsgId::NewClientNotify), notice));
  ASSERT_TRUE(h.StepUntil([&] { return h.OpenWindowCount() == 1; }));
  EXPECT_EQ(h.Questions().back(), "是否下载新客户端?");
  EXPECT_TRUE(h.PressNo());
  EXPECT_FALSE(h.Noticed(engine::UrlOpener::kNoticeKind, url));
  // The same notice is pushed a second time after the No. It has to ask again, so a refusal is not
  // remembered.
  ASSERT_TRUE(records.Push(Id(MsgId::NewClientNotify), notice));
  ASSERT_TRUE(h.StepUntil([&] { return h.OpenWindowCount() == 1; }));
  EXPECT_TRUE(h.PressYes());
  EXPECT_TRUE(h.Noticed(engine::UrlOpener::kNoticeKind, url));

  // An empty address is ignored; one that is no web address is asked about but never opened.
  ASSERT_TRUE(records.Push(Id(MsgId::NewClientNotify), LoginSer::NewClientNotify{}));
  notice.Url = "file:///etc/passwd";
  // Sent after the empty notice on the same connection, so once this question is open the empty
  // one has been dealt with. The three questions are the two for the web address and this one.
  ASSERT_TRUE(records.Push(Id(MsgId::NewClientNotify), notice));
  ASSERT_TRUE(h.StepUntil([&] { return h.OpenWindowCount() == 1; }));
  EXPECT_EQ(h.Questions().size(), 3u) << "the empty address asked nothing";
  // Yes is pressed on purpose: the address is checked when it is about to be opened, not when the
  // question is asked.
  EXPECT_TRUE(h.PressYes());
  EXPECT_FALSE(h.Noticed(engine::UrlOpener::kNoticeKind, "file:"));
  EXPECT_TRUE(h.Logged(engine::LogLevel::Error, "not a web address"));
}

TEST_F(LoginOverSockets, RequestsCarryTheirFieldsWaitUnderTheMaskAndReachTheirHandlers) {
  // Without a function to fill it, the answer is a default reply, which is enough for requests
  // whose handlers only need to be called.
  records.Answer<LoginSer::ReqRegisterNewUser, LoginSer::ResRegisterNewUser>(Id(MsgId::RegisterNewUser));
  records.Answer<LoginSer::ReqChangePwd, LoginSer::ResChangePwd>(Id(MsgId::ChangePwd));
  records.Answer<LoginSer::ReqIdCardCheck, LoginSer::ResIdCardCheck>(Id(MsgId::IdCardCheck));
  ASSERT_TRUE(Start());

  std::vector<std::string> got;
  // All five requests are issued before the harness steps once, so no reply can have been handled
  // yet and five masks are open at the same time. Each reply then has to close one, down to zero.
  service->CreateAccount("hero01", kPwd, [&](auto) { got.push_back("registered"); });
  service->LoginToServer("hero01", kPwd,
                         [&](auto res) { got.push_back("servers " + std::to_string(res->ServerList.size())); });
  service->SwitchToServer("2", [&](std::shared_ptr<LoginSer::ResChooseGameSer> res) {
    got.push_back(res->Token.str() + " game " + res->Addr.str() + ":" + std::to_string(res->Port) + " chat " +
                  res->ChatAddr.str() + ":" + std::to_string(res->ChatPort));
  });
  service->ChangePwd("hero01", kPwd, kNewPwd, [&](auto) { got.push_back("changed"); });
  service->IdCardCheck("张三", kIdCard, [&](auto) { got.push_back("checked"); });
  EXPECT_EQ(h.LoadingMasks(), 5);
  ASSERT_TRUE(h.StepUntil([&] { return got.size() == 5; }));
  // The handlers run in the order of the requests. The third entry also proves that the token and
  // both addresses arrive unchanged.
  EXPECT_EQ(got, (std::vector<std::string>{"registered", "servers 2", "token-2-1 game 127.0.0.1:7001 chat 127.0.0.1:7002",
                                           "changed", "checked"}));
  EXPECT_EQ(h.LoadingMasks(), 0);
  for (MsgId id : {MsgId::RegisterNewUser, MsgId::LoginToSer, MsgId::ChooseGameSer, MsgId::ChangePwd,
                   MsgId::IdCardCheck}) {
    ASSERT_EQ(h.RequestsOf(id).size(), 1u) << Id(id);
    EXPECT_TRUE(h.RequestsOf(id)[0].needWait) << Id(id);
  }

  // Reads the requests as the server decoded them, not as the client meant them. With none
  // received, at(0) throws and fails the test.
  auto reg = records.Received<LoginSer::ReqRegisterNewUser>(Id(MsgId::RegisterNewUser)).at(0);
  EXPECT_EQ(reg->Account, "hero01");
  EXPECT_EQ(reg->Pwd, kPwd);
  EXPECT_EQ(reg->Platform, "Android");
  EXPECT_EQ(reg->DeviceId, engine::DeviceInfo::deviceId());
  EXPECT_TRUE(reg->Email.empty());
  auto login = records.Received<LoginSer::ReqLoginToSer>(Id(MsgId::LoginToSer)).at(0);
  EXPECT_EQ(login->Account, "hero01");
  EXPECT_EQ(login->Pwd, kPwd);
  EXPECT_EQ(login->Version, 103) << "the digits of " << engine::kApplicationVersion;
  // The component keeps the account, password and chosen Uid after sending them; the silent login
  // and the relogin chain take their fields from there.
  EXPECT_EQ(LoginService::account, "hero01");
  EXPECT_EQ(LoginService::pwd, kPwd);
  EXPECT_EQ(records.Received<LoginSer::ReqChooseGameSer>(Id(MsgId::ChooseGameSer)).at(0)->ChooseUid, "2");
  EXPECT_EQ(LoginService::ChooseUid, "2");
  auto change = records.Received<LoginSer::ReqChangePwd>(Id(MsgId::ChangePwd)).at(0);
  EXPECT_EQ(change->Account, "hero01");
  EXPECT_EQ(change->OldPwd, kPwd);
  EXPECT_EQ(change->NewPwd, kNewPwd);
  auto id = records.Received<LoginSer::ReqIdCardCheck>(Id(MsgId::IdCardCheck)).at(0);
  EXPECT_EQ(id->Name, "张三");
  EXPECT_EQ(id->IdCard, kIdCard);

  // Runs last so that it covers the log of all five requests and their replies.
  for (const harness::LogLine& line : h.Logs()) {
    EXPECT_EQ(line.text.find(kPwd), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find(kNewPwd), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find(kIdCard), std::string::npos) << line.text;
  }
}

TEST_F(LoginOverSockets, APlatformLoginSendsItsFourArgumentsAndTheReloginChainLogsInWithThemAgain) {
  records.Answer<LoginSer::ReqSDKLogin, LoginSer::ResSDKLogin>(Id(MsgId::SDKLogin));
  ASSERT_TRUE(Start());
  // Arguments that are not four send nothing and leave the session an account login.
  for (const char* bad : {"", "u1,sig,1700000000", "u1,sig,1700000000,ch,more"}) {
    SCOPED_TRACE(bad);
    h.ClearLogs();
    service->SDKLoginToServer(bad, [](auto) { ADD_FAILURE() << "no reply handler without a request"; });
    EXPECT_TRUE(h.Logged(engine::LogLevel::Error, "four arguments"));
  }
  EXPECT_TRUE(h.RequestsOf(MsgId::SDKLogin).empty());
  // The flag decides which login a later relogin sends. Setting it on a rejected text would make
  // the chain use platform arguments that were never stored.
  EXPECT_FALSE(LoginService::sdkLogin);

  // Hides the fixture's counter of the same name; LoginAndChoose, which uses that one, is not
  // called in this test.
  int replies = 0;
  service->SDKLoginToServer("u-77,sig-9f,1700000000,store", [&](auto) { ++replies; });
  ASSERT_EQ(h.RequestsOf(MsgId::SDKLogin).size(), 1u);
  EXPECT_TRUE(h.RequestsOf(MsgId::SDKLogin)[0].needWait);
  ASSERT_TRUE(h.StepUntil([&] { return replies == 1; }));
  EXPECT_EQ(h.LoadingMasks(), 0);
  service->SwitchToServer("2", [&](auto) { ++replies; });
  ASSERT_TRUE(h.StepUntil([&] { return replies == 2; }));
  service->CloseNet();
  // The server must have seen the page's connection end before the chain opens its own.
  ASSERT_TRUE(server.WaitForClientClose());

  std::vector<std::string> tokens;
  service->ConnectToLogin(h.ui().transform(), [&](const std::string& token) { tokens.push_back(token); });
  ASSERT_TRUE(h.StepUntil([&] { return !tokens.empty(); }));
  // The page's choice took "token-2-1", so the count of 2 shows that the chain made a new choice
  // rather than handing over the old token.
  EXPECT_EQ(tokens, std::vector<std::string>{"token-2-2"});
  const auto sdk = records.Received<LoginSer::ReqSDKLogin>(Id(MsgId::SDKLogin));
  ASSERT_EQ(sdk.size(), 2u) << "the chain logs in with the platform arguments";
  for (const auto& r : sdk) {
    EXPECT_EQ(r->UserId, "u-77");
    EXPECT_EQ(r->Sign, "sig-9f");
    EXPECT_EQ(r->TimeStamp, "1700000000");
    EXPECT_EQ(r->Channel, "store");
    EXPECT_EQ(r->DeviceId, engine::DeviceInfo::deviceId());
    EXPECT_TRUE(r->Platform.IsNullOrEmpty());
    EXPECT_EQ(r->Version, 103);
  }
  // The platform login waits under a mask in the chain too, unlike the chain's account login,
  // which is sent without one.
  EXPECT_TRUE(h.RequestsOf(MsgId::SDKLogin).at(1).needWait);
  EXPECT_TRUE(records.Received<LoginSer::ReqLoginToSer>(Id(MsgId::LoginToSer)).empty()) << "no account login";
  EXPECT_EQ(records.Received<LoginSer::ReqChooseGameSer>(Id(MsgId::ChooseGameSer)).at(1)->ChooseUid, "2");
}

TEST(LoginVersion, TheDigitsOfTheVersionTextReadAsOneNumber) {
  harness::Harness h;
  EXPECT_EQ(LoginService::VersionNumber("2.3.1"), 231);
  EXPECT_EQ(LoginService::VersionNumber("beta"), 0);
  EXPECT_EQ(LoginService::VersionNumber("99.999.999.99"), 0) << "too many digits for 32 bits";
  EXPECT_TRUE(h.Logged(engine::LogLevel::Error, "do not fit 32 bits"));
}

TEST_F(LoginOverSockets, ARefusedLoginClosesItsMaskShowsTheTextAndSkipsTheHandler) {
  // Takes the place of the answer set in SetUp. The refusal arrives as an error frame instead of a
  // login reply, so the mask has to be closed by the error path, because the reply's handler never
  // runs.
  server.On(Id(MsgId::LoginToSer),
            [](ScriptedPeer& p, const peer::Request&) { p.SendFrame(kErrorId, ErrorBody(2000, 1, "密码错误")); });
  ASSERT_TRUE(Start());
  int replies = 0;
  service->LoginToServer("hero01", "wrong-pw", [&](auto) { ++replies; });
  ASSERT_TRUE(h.StepUntil([&] { return !h.Toasts().empty(); }));
  EXPECT_EQ(h.ToastTexts().back(), "<color=red>密码错误</color>");
  EXPECT_EQ(replies, 0);
  EXPECT_EQ(h.LoadingMasks(), 0);
}

// The connection the login page opens again when it comes back after the game connection took
// over has what the first one had: a refused login shows its text and closes its mask, a newer
// client is offered, a loss shows "Reconnecting..." and logs in again.
TEST_F(LoginOverSockets, TheConnectionOpenedAgainKeepsTheErrorPolicyAndTheNewerClientNotice) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(LoginAndChoose());
  service->CloseNet();
  ASSERT_TRUE(server.WaitForClientClose());
  // Set only now, after the first login has succeeded, so that the refusal meets the second
  // connection.
  server.On(Id(MsgId::LoginToSer),
            [](ScriptedPeer& p, const peer::Request&) { p.SendFrame(kErrorId, ErrorBody(2000, 1, "密码已修改")); });
  int lists = 0;
  // The login is sent from the callback because the new connection is not open yet when Reconnect
  // returns.
  service->Reconnect([&] { service->LoginToServer("hero01", kPwd, [&](auto) { ++lists; }); });
  ASSERT_TRUE(h.StepUntil([&] { return !h.Toasts().empty(); }));
  EXPECT_EQ(h.ToastTexts().back(), "<color=red>密码已修改</color>");
  EXPECT_EQ(lists, 0);
  EXPECT_EQ(h.LoadingMasks(), 0);

  LoginSer::NewClientNotify notice;
  notice.Url = "https://downloads.example/quorin-1.1.apk";
  ASSERT_TRUE(records.Push(Id(MsgId::NewClientNotify), notice));
  ASSERT_TRUE(h.StepUntil([&] { return h.OpenWindowCount() == 1; }));
  EXPECT_EQ(h.Questions().back(), "是否下载新客户端?");
  EXPECT_TRUE(h.PressNo());

  // Taken just before the loss, and includes the refused login, since the server records a request
  // whichever way it answers. One more than this can only be the silent login.
  const size_t logins = records.Received<LoginSer::ReqLoginToSer>(Id(MsgId::LoginToSer)).size();
  server.CloseConnection();
  ASSERT_TRUE(h.StepUntil([&] { return h.LoadingMasks() == 1; })) << "Reconnecting...";
  // Moves the harness clock 5000 ms on, so that the delayed reconnect comes due without the test
  // waiting in real time.
  h.Step(5000);
  ASSERT_TRUE(h.StepUntil([&] {
    return records.Received<LoginSer::ReqLoginToSer>(Id(MsgId::LoginToSer)).size() == logins + 1;
  })) << "the silent login after the loss";
}

TEST_F(LoginOverSockets, AfterALossTheLastLoginIsSentAgainWithoutAMaskToThePagesHandler) {
  ASSERT_TRUE(Start());
  int lists = 0;
  service->LoginToServer("hero01", kPwd, [&](auto) { ++lists; });
  ASSERT_TRUE(h.StepUntil([&] { return lists == 1; }));

  server.CloseConnection();
  ASSERT_TRUE(h.StepUntil([&] { return h.LoadingMasks() == 1; })) << "Reconnecting...";
  h.Step(5000);
  ASSERT_TRUE(server.WaitForConnections(2));
  // No handler is passed after the loss. The count reaches 2 only if the handler given with the
  // first login is still registered and receives the second list.
  ASSERT_TRUE(h.StepUntil([&] { return lists == 2; }));
  const auto logins = h.RequestsOf(MsgId::LoginToSer);
  ASSERT_EQ(logins.size(), 2u);
  // The user did not ask for this login, so it must not block the page with a mask of its own.
  EXPECT_FALSE(logins[1].needWait);
  auto again = records.Received<LoginSer::ReqLoginToSer>(Id(MsgId::LoginToSer)).at(1);
  EXPECT_EQ(again->Account, "hero01");
  EXPECT_EQ(again->Pwd, kPwd);
  EXPECT_EQ(again->Version, 103);
  EXPECT_EQ(h.RequestsOf(MsgId::Bulletin).size(), 1u) << "the bulletin is not fetched again";
}

TEST_F(LoginOverSockets, ALossBeforeAnyLoginReconnectsAndSendsNothing) {
  ASSERT_TRUE(Start());
  server.CloseConnection();
  ASSERT_TRUE(h.StepUntil([&] { return h.LoadingMasks() == 1; }));
  h.Step(5000);
  ASSERT_TRUE(server.WaitForConnections(2));
  // The condition is never true, so this simply keeps stepping for 300 ms to give an unwanted
  // request time to appear. The result is ignored on purpose.
  h.StepUntil([] { return false; }, std::chrono::milliseconds(300));
  // Checked on both sides: what the client issued here, and what reached the server on the next
  // line.
  EXPECT_EQ(h.Requests().size(), 1u) << "only the first bulletin request";
  EXPECT_EQ(server.Messages().size(), 1u);
}

TEST_F(LoginOverSockets, TheReloginChainLogsInChoosesTheRememberedServerHandsOverTheTokenAndCloses) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(LoginAndChoose());
  service->CloseNet();
  ASSERT_TRUE(server.WaitForClientClose());
  // Taken before the chain starts, so the later comparison covers only what the chain itself might
  // show.
  const size_t shown = Shown();

  // A node other than the component's own, to prove that the chain is dispatched from the
  // transform it is given.
  engine::SceneObject* game = engine::SceneObject::Create("GameOwner");
  std::vector<std::string> tokens;
  service->ConnectToLogin(game->transform(), [&](const std::string& token) { tokens.push_back(token); });
  EXPECT_NE(game->GetComponent<TcpNet::Updater>(), nullptr) << "the chain's dispatch lives on the given node";
  // Connections are counted over the whole test, so the closed first one still counts and the
  // chain's is the second.
  ASSERT_TRUE(server.WaitForConnections(2));
  ASSERT_TRUE(h.StepUntil([&] { return !tokens.empty(); }));
  EXPECT_EQ(tokens, std::vector<std::string>{"token-2-2"});
  EXPECT_TRUE(server.WaitForClientClose()) << "the chain closes its connection";

  const auto logins = records.Received<LoginSer::ReqLoginToSer>(Id(MsgId::LoginToSer));
  ASSERT_EQ(logins.size(), 2u);
  EXPECT_EQ(logins[1]->Account, "hero01");
  EXPECT_EQ(logins[1]->Pwd, kPwd);
  EXPECT_EQ(logins[1]->Version, 103);
  EXPECT_EQ(records.Received<LoginSer::ReqChooseGameSer>(Id(MsgId::ChooseGameSer)).at(1)->ChooseUid, "2");
  // Both of the chain's requests go without a mask, since it runs while the game scene is in front
  // and must stay unseen.
  EXPECT_FALSE(h.RequestsOf(MsgId::LoginToSer).at(1).needWait);
  EXPECT_FALSE(h.RequestsOf(MsgId::ChooseGameSer).at(1).needWait);
  EXPECT_EQ(Shown(), shown) << "the chain shows nothing";
  EXPECT_EQ(h.LoadingMasks(), 0);

  // Goes well past the 15 s limit. A timer left running after success would report a second, empty
  // token here.
  h.Step(20000);
  EXPECT_EQ(tokens.size(), 1u) << "reported once; its time limit ended with it";
}

// How a relogin chain can fail: each ends with one empty token, shows nothing and leaves no
// connection open.
struct Failure {
  // Becomes the last part of the test's name, so it must be unique and made of letters, digits and
  // underscores only.
  const char* name;
  // The component's port is exchanged for one that refuses, so the scripted server never sees the
  // chain.
  bool refusedConnect;
  // May be null, which leaves the answers from SetUp in place.
  std::function<void(ScriptedPeer&)> script;  // the login server's side
  bool silent;                                // nothing answers: the 15 s limit ends it
};

class ReloginFailure : public LoginOverSockets, public ::testing::WithParamInterface<Failure> {};

// The first login and choice must succeed, because the chain repeats them from what the component
// has kept. The failure is therefore set up only after that connection is closed.
TEST_P(ReloginFailure, EndsWithOneEmptyTokenAndNoConnectionLeft) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(LoginAndChoose());
  service->CloseNet();
  ASSERT_TRUE(server.WaitForClientClose());
  if (GetParam().script) GetParam().script(server);
  // Changing the port after Start is enough, because the chain reads it when it connects.
  if (GetParam().refusedConnect) LoginService::port = ScriptedPeer::RefusedPort();
  const size_t shown = Shown();

  std::vector<std::string> tokens;
  const int64_t start = TaskHelper::NowMills();
  service->ConnectToLogin(h.ui().transform(), [&](const std::string& token) { tokens.push_back(token); });
  if (GetParam().silent) {
    // Waits until the chain's choice has arrived, so that the limit expires during the last step
    // and not while still connecting. The chain asks for no bulletin, hence five messages and not
    // six.
    ASSERT_TRUE(h.StepUntil([&] { return server.Messages().size() == 5; }))
        << "bulletin, login, choice, then the chain's login and choice";
    // Steps to 100 ms before the limit, whatever time has passed so far. With 300 ms gone, 15000 -
    // 100 - 300 = 14600 ms are stepped; the 200 ms that follow end 100 ms past the limit.
    h.Step(start + LoginService::kReloginMills - 100 - TaskHelper::NowMills());
    EXPECT_TRUE(tokens.empty()) << "still within its 15 s";
    h.Step(200);
  }
  ASSERT_TRUE(h.StepUntil([&] { return !tokens.empty(); }));
  EXPECT_EQ(tokens, std::vector<std::string>{""});
  // With a refused connect there is no second connection for the server to wait for.
  if (!GetParam().refusedConnect) {
    EXPECT_TRUE(server.WaitForConnections(2));
    EXPECT_TRUE(server.WaitForClientClose()) << "the chain's connection is closed";
  }
  // Outlasts both the time limit and a possible reconnect delay. A second token, a message or a
  // "Reconnecting..." mask would show up in the checks below.
  h.Step(20000);
  EXPECT_EQ(tokens.size(), 1u);
  EXPECT_EQ(Shown(), shown);
  EXPECT_EQ(h.LoadingMasks(), 0) << "no reconnect policy on the chain";
}

// Replaces the answer for one request with an error frame that names that same request. The id is
// captured by value because the handler is called long after this function has returned.
void Refuse(ScriptedPeer& server, MsgId id) {
  server.On(Id(id), [id](ScriptedPeer& p, const peer::Request&) {
    p.SendFrame(kErrorId, ErrorBody(Id(id), 1, "账号不存在"));
  });
}

// One case for each step at which the chain can stop: connecting, the login, the choice, a
// connection dropped in between, and silence. Only NoAnswer sets silent, so only that case goes
// through the timed part of the test.
INSTANTIATE_TEST_SUITE_P(
    Chain, ReloginFailure,
    ::testing::Values(
        Failure{"ConnectRefused", true, nullptr, false},
        Failure{"LoginRefused", false, [](ScriptedPeer& s) { Refuse(s, MsgId::LoginToSer); }, false},
        Failure{"ChoiceRefused", false, [](ScriptedPeer& s) { Refuse(s, MsgId::ChooseGameSer); }, false},
        Failure{"ConnectionLost", false,
                [](ScriptedPeer& s) {
                  // Drops the connection instead of answering, so the chain has to notice the loss
                  // itself; no error frame tells it.
                  s.On(Id(MsgId::LoginToSer), [](ScriptedPeer& p, const peer::Request&) { p.CloseConnection(); });
                },
                false},
        Failure{"NoAnswer", false,
                [](ScriptedPeer& s) { s.On(Id(MsgId::ChooseGameSer), [](ScriptedPeer&, const peer::Request&) {}); },
                true}),
    [](const ::testing::TestParamInfo<Failure>& info) { return std::string(info.param.name); });

TEST_F(LoginOverSockets, ANewerChainEndsTheEarlierOneWithAnEmptyToken) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(LoginAndChoose());
  // An empty handler leaves the choice unanswered, which keeps the first chain pending until the
  // second one starts.
  server.On(Id(MsgId::ChooseGameSer), [](ScriptedPeer&, const peer::Request&) {});
  std::vector<std::string> first;
  service->ConnectToLogin(h.ui().transform(), [&](const std::string& t) { first.push_back(t); });
  ASSERT_TRUE(server.WaitForConnections(2));
  // The second chain outlives the test body: it ends when the component does.
  auto second = std::make_shared<std::vector<std::string>>();
  // The earlier chain is ended inside this call, so its empty token is checked without another
  // step. The results are shared by value with the callback, which may still run at teardown, when
  // the locals of this body are gone.
  service->ConnectToLogin(h.ui().transform(), [second](const std::string& t) { second->push_back(t); });
  EXPECT_EQ(first, std::vector<std::string>{""});
  EXPECT_TRUE(second->empty());
  // The page's connection was not closed here, so it is the first, and the two chains are the
  // second and third.
  ASSERT_TRUE(server.WaitForConnections(3));
}

TEST(LoginEndpoint, AnEndpointThatIsNoAddressOpensNothingAndRequestsSendNothing) {
  PageHarness h;
  // The settings are changed before the component is added, because that is when it reads the
  // endpoint. A host name is not resolved: only an IP address is accepted.
  engine::Settings s = engine::Settings::Current();
  s.loginHost = "login.example.com";
  engine::Settings::SetCurrent(s);
  auto* service = engine::SceneObject::Create("LoginOwner")->AddComponent<LoginService>();
  EXPECT_EQ(service->net, nullptr);
  EXPECT_TRUE(h.Logged(engine::LogLevel::Error, "is not an IP address"));
  // There is no connection object at this point, so the request must be dropped without touching
  // it. The null handler is never called.
  service->LoginToServer("hero01", kPwd, nullptr);
  std::vector<std::string> tokens;
  service->ConnectToLogin(h.ui().transform(), [&](const std::string& t) { tokens.push_back(t); });
  EXPECT_TRUE(tokens.empty()) << "reported at a later pass, not inside the caller's step";
  // One short step is enough to deliver the result. Reporting it later rather than inside
  // ConnectToLogin means a caller's callback never runs before that call has returned.
  h.Step(40);
  EXPECT_EQ(tokens, std::vector<std::string>{""});
  EXPECT_TRUE(h.Requests().empty());
  EXPECT_FALSE(h.QuitRequested());
}

TEST(ConnectionOwners, TheGameSceneCarriesBothAndTheLoginConnectionAsksForTheBulletin) {
  PageHarnessOptions options;
  // Lets the harness create the owners through the client's own wiring; no component is added by
  // hand here.
  options.connectionOwners = true;
  PageHarness h(options);
  ASSERT_NE(LoginService::GetInstance(), nullptr);
  ASSERT_NE(ChatService::GetInstance(), nullptr);
  engine::SceneObject* owners = engine::SceneObject::Find(ClientWiring::kConnectionOwners);
  ASSERT_NE(owners, nullptr);
  EXPECT_EQ(LoginService::GetInstance()->sceneObject(), owners);
  EXPECT_EQ(ChatService::GetInstance()->sceneObject(), owners);
  EXPECT_EQ(ChatService::GetInstance()->net, nullptr) << "chat opens only once a role is in play";
  // Both owners exist before any step. The bulletin request is checked only after one, and its
  // connection is compared to show that it went out on the login link.
  h.Step(40);
  ASSERT_EQ(h.RequestsOf(MsgId::Bulletin).size(), 1u);
  EXPECT_EQ(h.RequestsOf(MsgId::Bulletin)[0].connection, Connection::Login);
  EXPECT_EQ(h.Link(Connection::Login).GetNetUrl(), "127.0.0.1:6001") << "the settings' default endpoint";
}

}  // namespace
}  // namespace services_test
