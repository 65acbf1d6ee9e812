/*
 * Runs the login server connection: it opens the configured endpoint at wake, sends the login
 * page's requests over `net`, and logs in again by itself when the link returns. Login requests
 * leave their data in static fields, which the silent login and the relogin chain read later, so a
 * request has to come before either can repeat it. The relogin chain passes through connecting,
 * login and server choice, and each way out of it ends in EndChain, which reports once. Callbacks
 * hold a Ref or weak pointer and test it, since the component or the chain may be gone when they
 * run.
 */
#include "services/login_service.h"

#include <stdexcept>

#include "engine/core/application_version.h"
#include "engine/core/settings.h"
#include "engine/platform/device_info.h"
#include "engine/platform/url_opener.h"
#include "foundation/event_manager.h"
#include "foundation/host/utils_extend.h"
#include "foundation/log.h"
#include "net/request/error_policy.h"
#include "services/server_address.h"
#include "protocol/common/common_protocol.h"
#include "shell/ui/tips_manager.h"
#include "shell/ui/ui_manager.h"

namespace {

using LoginSer::MsgId;
using Connection = Protocol::Connection;

void Error(const std::string& line) { engine::EngineLog::LogError("LoginService: " + line); }

// The last account login again, as the silent login after a reconnect and the relogin send it.
void RememberedLogin(LoginSer::ReqLoginToSer& r) {
  r.Account = LoginService::account;
  r.Pwd = LoginService::pwd;
  r.Version = LoginService::version;
}

// A platform login with the four arguments, the device id and the version.
void FillSdkLogin(LoginSer::ReqSDKLogin& r, const std::vector<std::string>& args) {
  // Indexes without a size check, so args must hold at least four parts; SDKLoginToServer stores
  // its list only after counting exactly four.
  r.UserId = args[0];
  r.Sign = args[1];
  r.TimeStamp = args[2];
  r.Channel = args[3];
  r.DeviceId = engine::DeviceInfo::deviceId();
  r.Version = LoginService::version;
}

// The parts of the text between its commas.
std::vector<std::string> SplitAtCommas(const std::string& text) {
  std::vector<std::string> parts;
  size_t from = 0;
  for (;;) {
    const size_t comma = text.find(',', from);
    // Empty parts are kept: "a,,b" gives three parts, a trailing comma adds an empty last one, and
    // an empty text gives one empty part. The result is therefore never an empty list.
    parts.push_back(text.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
    if (comma == std::string::npos) return parts;
    from = comma + 1;
  }
}

}  // namespace

// One run of the relogin chain.
struct LoginService::Chain {
  // LoginService::chain_ is the lasting owner of a running chain. The handlers given to its socket
  // and timer hold it weakly, because a strong pointer there would make a cycle of chain, socket
  // and handler.
  TokenAction onConnected;
  std::shared_ptr<SocketTcp> net;
  TaskHelper::Cell timer;
  bool done = false;
};

int32_t LoginService::VersionNumber(std::string_view versionText) {
  try {
    return UtilsExtend::FindDigit(versionText);
  } catch (const std::out_of_range&) {
    Error("the digits of the version " + std::string(versionText) + " do not fit 32 bits; version 0 is sent");
    return 0;
  }
}

// Leaves the endpoint, the version and any open connection as they are; only what the session
// remembered is dropped.
void LoginService::ClearSession() {
  account.clear();
  pwd.clear();
  ChooseUid.clear();
  bulletin.clear();
  sdkLoginArgs.clear();
  sdkLogin = false;
}

void LoginService::OnWake() {
  version = VersionNumber(engine::kApplicationVersion);
  // Published before the endpoint is checked, so GetInstance() finds the component even when the
  // returns below leave it without a connection.
  instace = engine::Ref<LoginService>(this);

  const engine::Settings settings = engine::Settings::Current();
  addrFileName = settings.loginHost + ":" + std::to_string(settings.loginPort);
  const bool inEditor = engine::DeviceInfo::platform() == engine::PlatformKind::DesktopEditor;
  // Split is skipped only when the development default is kept. It writes addr and port on success
  // alone, so a malformed endpoint leaves the previous values in place.
  if (!(useDefault && inEditor) && !ServerAddress::Split(addrFileName, addr, port)) {
    Error("the login endpoint \"" + addrFileName + "\" is not an address and a port; no login connection");
    return;
  }
  // Split has checked the port but not the address: "localhost:3568" splits well and is refused
  // here, because a host name is not a numeric address.
  if (!ServerAddress::IsEndpoint(addr, port)) {
    Error("the login server address \"" + addr + "\" is not an IP address; no login connection");
    return;
  }
  net = SocketTcp::NewInstance(Connection::Login, addr, port, transform(), [self = engine::Ref<LoginService>(this)] {
    if (self) self->OnFirstConnect();
  });
  Extend::RegisterErrorMsg(net, [self = engine::Ref<LoginService>(this)] {
    if (self) self->AfterReconnect();
  });
}

void LoginService::OnTeardown() {
  // Moving the pointer out first leaves chain_ empty while EndChain runs the caller's report, and
  // the local copy keeps the chain alive until that is done.
  if (std::shared_ptr<Chain> chain = std::move(chain_)) EndChain(chain, "");
  net.reset();
  // Another component may have published itself since; its entry must survive the end of this one.
  if (instace.get() == this) instace = engine::Ref<LoginService>();
}

bool LoginService::HasNet(const char* what) const {
  // Tests the pointer, not the state of the link. `what` becomes the subject of the log line, as
  // in "the login not sent".
  if (net) return true;
  Error(std::string("no login connection; ") + what + " not sent");
  return false;
}

void LoginService::OnFirstConnect() {
  if (!net) return;
  net->SendAndListen<LoginSer::ReqBulletin, LoginSer::ResBulletin>(
      MsgId::Bulletin,
      [](std::shared_ptr<LoginSer::ResBulletin> res) {
        // A missing reply empties the text, and the event is raised in either case, so listeners
        // also learn that there is nothing to show.
        bulletin = res ? res->Line.str() : std::string();
        EventManager::Invoke(EventManager::EType::BulletinChange);
      },
      false);
  ListenForNewClient();
}

void LoginService::ListenForNewClient() {
  net->RegistFunc<LoginSer::NewClientNotify>(MsgId::NewClientNotify,
                                             [](std::shared_ptr<LoginSer::NewClientNotify> notice) {
    if (!notice || notice->Url.empty()) return;
    // The confirmation is answered later, so the address is copied out of the notice rather than
    // read from it then.
    const std::string url = notice->Url.str();
    ExtentOfTips::Confirm("是否下载新客户端?", [url] { engine::UrlOpener::Open(url); }, nullptr);
  });
}

void LoginService::AfterReconnect() {
  // An empty account means there is no account login to repeat. A platform login alone does not
  // count here; it is repeated only by the relogin chain.
  if (account.empty() || !net) return;
  net->SendDataToServer<LoginSer::ReqLoginToSer>(MsgId::LoginToSer, RememberedLogin, false);
}

void LoginService::LoginToServer(const std::string& account_, const std::string& pwd_,
                                 Reply<LoginSer::ResLoginToSer> onResponse) {
  if (!HasNet("the login")) return;
  net->SendDataToServer<LoginSer::ReqLoginToSer>(
      MsgId::LoginToSer,
      [&](LoginSer::ReqLoginToSer& r) {
        r.Account = account_;
        r.Pwd = pwd_;
        r.Version = version;
        account = account_;
        pwd = pwd_;
      },
      true);
  net->RegistFunc<LoginSer::ResLoginToSer>(MsgId::LoginToSer, std::move(onResponse));
}

void LoginService::CreateAccount(const std::string& account_, const std::string& pwd_,
                                 Reply<LoginSer::ResRegisterNewUser> onResponse) {
  if (!HasNet("the registration")) return;
  net->SendDataToServer<LoginSer::ReqRegisterNewUser>(
      MsgId::RegisterNewUser,
      [&](LoginSer::ReqRegisterNewUser& r) {
        r.Account = account_;
        r.Pwd = pwd_;
        r.Platform = engine::DeviceInfo::PlatformName();
        r.DeviceId = engine::DeviceInfo::deviceId();
      },
      true);
  net->RegistFunc<LoginSer::ResRegisterNewUser>(MsgId::RegisterNewUser, std::move(onResponse));
}

void LoginService::SDKLoginToServer(const std::string& args, Reply<LoginSer::ResSDKLogin> onResponse) {
  std::vector<std::string> parts = SplitAtCommas(args);
  // Only the count is logged, since the parts include the signature. Empty parts count too, so
  // "u,,t,c" passes as four.
  if (parts.size() != 4) {
    Error("a platform login takes four arguments joined by \",\", not " + std::to_string(parts.size()) +
          "; nothing sent");
    return;
  }
  if (!HasNet("the platform login")) return;
  // Stored before the send because the filler reads sdkLoginArgs, not the local list, which is
  // empty after the move.
  sdkLoginArgs = std::move(parts);
  sdkLogin = true;
  net->SendDataToServer<LoginSer::ReqSDKLogin>(
      MsgId::SDKLogin, [](LoginSer::ReqSDKLogin& r) { FillSdkLogin(r, sdkLoginArgs); }, true);
  net->RegistFunc<LoginSer::ResSDKLogin>(MsgId::SDKLogin, std::move(onResponse));
}

void LoginService::SwitchToServer(const std::string& serverUid, Reply<LoginSer::ResChooseGameSer> onResponse) {
  if (!HasNet("the server choice")) return;
  net->SendDataToServer<LoginSer::ReqChooseGameSer>(
      MsgId::ChooseGameSer,
      [&](LoginSer::ReqChooseGameSer& r) {
        r.ChooseUid = serverUid;
        // Kept for the relogin chain, which chooses this same server again to get a fresh token.
        ChooseUid = serverUid;
      },
      true);
  net->RegistFunc<LoginSer::ResChooseGameSer>(MsgId::ChooseGameSer, std::move(onResponse));
}

void LoginService::ChangePwd(const std::string& account_, const std::string& oldPwd, const std::string& newPwd,
                             Reply<LoginSer::ResChangePwd> onResponse) {
  if (!HasNet("the password change")) return;
  net->SendAndListen<LoginSer::ReqChangePwd, LoginSer::ResChangePwd>(
      MsgId::ChangePwd,
      [&](LoginSer::ReqChangePwd& r) {
        r.Account = account_;
        r.OldPwd = oldPwd;
        r.NewPwd = newPwd;
      },
      std::move(onResponse), true);
}

void LoginService::IdCardCheck(const std::string& name, const std::string& idCard,
                               Reply<LoginSer::ResIdCardCheck> onResponse) {
  if (!HasNet("the identity check")) return;
  net->SendAndListen<LoginSer::ReqIdCardCheck, LoginSer::ResIdCardCheck>(
      MsgId::IdCardCheck,
      [&](LoginSer::ReqIdCardCheck& r) {
        r.Name = name;
        r.IdCard = idCard;
      },
      std::move(onResponse), true);
}

void LoginService::CloseNet() {
  // The closed connection object stays in `net` until Reconnect or ConnectToLogin puts another
  // there.
  if (net) net->CloseAll();
}

void LoginService::Reconnect(std::function<void()> connect) {
  // Checked before `net` is touched, so a refusal leaves the present connection in place, and
  // connect never runs.
  if (!ServerAddress::IsEndpoint(addr, port)) {
    Error("the login server address \"" + addr + "\" is not an IP address and a port; no login connection");
    return;
  }
  net = SocketTcp::NewInstance(Connection::Login, addr, port, transform(), [connect = std::move(connect)] {
    if (connect) connect();
  });
  if (!net) return;
  // Without these a refused login on the new connection would leave the player in silence, a
  // lost one would never come back, and a newer client would go unannounced.
  Extend::RegisterErrorMsg(net, [self = engine::Ref<LoginService>(this)] {
    if (self) self->AfterReconnect();
  });
  ListenForNewClient();
}

// ---- the relogin chain ----

void LoginService::ConnectToLogin(engine::Transform* node, TokenAction onConnected) {
  // The earlier chain ends, and its caller hears the empty token, before the new one is installed.
  // Two chains therefore never run side by side.
  if (std::shared_ptr<Chain> earlier = std::move(chain_)) EndChain(earlier, "");
  auto chain = std::make_shared<Chain>();
  chain->onConnected = std::move(onConnected);
  // Has to be stored before any callback is handed out: once this function returns, chain_ alone
  // keeps the chain alive, and the weak pointers below would otherwise find nothing.
  chain_ = chain;
  std::weak_ptr<Chain> weak = chain;
  // Every failure reports at a later pass of the main thread, never inside the caller's step.
  auto fail = [weak] {
    // Does nothing when the chain is already gone, so a loss, a refusal and the timeout can all
    // call it without reporting twice.
    if (std::shared_ptr<Chain> c = weak.lock()) EndChain(c, "");
  };
  if (!ServerAddress::IsEndpoint(addr, port)) {
    Error("the login server address \"" + addr + "\" is not an IP address and a port; relogin failed");
    TaskHelper::NewTask(fail);
    return;
  }
  engine::Ref<LoginService> self(this);
  chain->net = SocketTcp::NewInstance(Connection::Login, addr, port, node, [self, weak] {
    std::shared_ptr<Chain> c = weak.lock();
    // The connection may come up after the component was destroyed, or after a newer chain or the
    // timeout ended this one; no login may be sent then.
    if (self && c && !c->done) self->ChainConnected(c);
  });
  if (!chain->net) {
    Error("the relogin connection could not be made");
    TaskHelper::NewTask(fail);
    return;
  }
  // Replaced only now, so an attempt that could not be made leaves the previous connection in
  // `net`.
  net = chain->net;
  chain->net->OnDisconnected([fail] {
    engine::EngineLog::Log("LoginService: the relogin connection was lost; relogin failed");
    fail();
  });
  // The handler below is registered on this very socket; a strong pointer inside it would keep the
  // socket alive through itself.
  std::weak_ptr<SocketTcp> chainNet = chain->net;
  chain->net->RegistFunc<CommonProtocol::ErrorCode>(CommonProtocol::MsgIdCommonProtocol::MsgIdErrorInfo,
                                                    [fail, chainNet](std::shared_ptr<CommonProtocol::ErrorCode> error) {
    // The platform login's mask closes with its refusal.
    if (std::shared_ptr<SocketTcp> link = chainNet.lock(); link && error)
      link->InvokeWaitingEvent(error->RpcCode, true);
    engine::EngineLog::Log("LoginService: the login server refused step " + std::to_string(error ? error->RpcCode : 0) +
                           " of the relogin; relogin failed");
    fail();
  });
  // One timer spans the whole chain, not each step: if connecting takes 10 s, the login and the
  // server choice share the remaining 5 s.
  chain->timer = UIManager::NewTask(static_cast<float>(kReloginMills), [fail] {
    engine::EngineLog::Log("LoginService: no token within 15 s; relogin failed");
    fail();
  });
}

void LoginService::ChainConnected(const std::shared_ptr<Chain>& chain) {
  std::weak_ptr<Chain> weak = chain;
  // Logged in again: the same server is chosen again for its token.
  auto choose = [weak] {
    std::shared_ptr<Chain> c = weak.lock();
    if (!c || c->done) return;
    c->net->SendDataToServer<LoginSer::ReqChooseGameSer>(
        MsgId::ChooseGameSer, [](LoginSer::ReqChooseGameSer& r) { r.ChooseUid = ChooseUid; }, false);
    c->net->RegistFunc<LoginSer::ResChooseGameSer>(MsgId::ChooseGameSer,
                                                   [weak](std::shared_ptr<LoginSer::ResChooseGameSer> res) {
      // A missing reply gives the empty text, which the caller takes for a failed chain.
      if (std::shared_ptr<Chain> done = weak.lock()) EndChain(done, res ? res->Token.str() : std::string());
    });
  };
  // Tested first, so a session marked as a platform login repeats that one even when an account is
  // remembered as well.
  if (sdkLogin) {
    chain->net->SendDataToServer<LoginSer::ReqSDKLogin>(
        MsgId::SDKLogin, [](LoginSer::ReqSDKLogin& r) { FillSdkLogin(r, sdkLoginArgs); }, true);
    chain->net->RegistFunc<LoginSer::ResSDKLogin>(MsgId::SDKLogin,
                                                  [choose](std::shared_ptr<LoginSer::ResSDKLogin>) { choose(); });
    return;
  }
  chain->net->SendDataToServer<LoginSer::ReqLoginToSer>(MsgId::LoginToSer, RememberedLogin, false);
  chain->net->RegistFunc<LoginSer::ResLoginToSer>(MsgId::LoginToSer,
                                                  [choose](std::shared_ptr<LoginSer::ResLoginToSer>) { choose(); });
}

// The caller must pass a pointer of its own, never chain_ itself: the reset below would empty the
// very reference this function goes on using.
void LoginService::EndChain(const std::shared_ptr<Chain>& chain, const std::string& token) {
  if (chain->done) return;
  // Set before anything else, so that whatever the report or the closing sets off finds the chain
  // ended and returns at once.
  chain->done = true;
  if (chain->timer) chain->timer->Cancel();
  // Clears the slot only if it still holds this chain, and does so before the report, which may
  // start a new chain that must not be dropped.
  if (LoginService* owner = GetInstance(); owner && owner->chain_ == chain) owner->chain_.reset();
  TokenAction report = std::move(chain->onConnected);
  if (report) report(token);
  // Closes the chain's own socket rather than `net`, which the report may already have replaced.
  if (chain->net) chain->net->CloseAll();
}
