// The development servers started in-process on free ports over a temporary data folder, and
// the helpers that talk to them as a client would: frame clients for the three TCP servers and
// one request-and-answer call that waits for the reply or the error push naming the request.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "protocol/chat/chat.h"
#include "protocol/common/common_protocol.h"
#include "protocol/logic/logic_ser.h"
#include "protocol/login/login_ser.h"
#include "tests/support/devserver/in_process.h"
#include "tests/support/harness/harness.h"
#include "tools/devserver/dev_server.h"
#include "tools/peer/frame_client.h"

namespace devserver_test {

using namespace std::chrono_literals;
using peer::FrameClient;
using Frame = peer::FrameClient::Frame;

constexpr int32_t kError = 100;

// Noon (UTC) of a fixed day, for the servers' clock where a test must not cross a midnight.
inline constexpr int64_t kFixedNoon = 1'780'000'000 / 86400 * 86400 + 12 * 3600;

template <class E>
constexpr int32_t Id(E e) {
  return static_cast<int32_t>(e);
}

// A reply or the error push that named the request; both null when nothing came in time.
template <class Res>
struct Answer {
  std::shared_ptr<Res> reply;
  std::shared_ptr<CommonProtocol::ErrorCode> error;
};

inline std::shared_ptr<CommonProtocol::ErrorCode> AsError(const Frame& f) {
  std::shared_ptr<CommonProtocol::ErrorCode> e;
  if (f.msgId == kError) Serializer::Proto::TryUnmarshal(f.body, e);
  return e;
}

// Sends the request and waits for its reply (same id) or the error push naming it.
template <class Res, class Req>
Answer<Res> Call(FrameClient& client, int32_t id, const Req& request,
                 std::chrono::milliseconds timeout = 5s) {
  Answer<Res> out;
  if (!client.SendRecord(id, request)) return out;
  auto frame = client.TakeIf(
      [id](const Frame& f) {
        if (f.msgId == id) return true;
        auto e = AsError(f);
        return e && e->RpcCode == id;
      },
      timeout);
  if (!frame) return out;
  if (frame->msgId == id) {
    Serializer::Proto::TryUnmarshal(frame->body, out.reply);
    if (!out.reply) out.reply = std::make_shared<Res>();  // a body of 00 stands for the defaults
  } else {
    out.error = AsError(*frame);
  }
  return out;
}

// The next push of the id that decodes as T and matches, within the timeout.
template <class T>
std::shared_ptr<T> WaitPush(FrameClient& client, int32_t id, std::chrono::milliseconds timeout,
                            const std::function<bool(const T&)>& match = nullptr) {
  std::shared_ptr<T> out;
  client.TakeIf(
      [&](const Frame& f) {
        if (f.msgId != id) return false;
        std::shared_ptr<T> r;
        if (!Serializer::Proto::TryUnmarshal(f.body, r) || !r) return false;
        if (match && !match(*r)) return false;
        out = r;
        return true;
      },
      timeout);
  return out;
}

inline std::string BuiltAssets() { return QUORIN_BUILTIN_ASSETS; }

class DevServerTest : public ::testing::Test {
 protected:
  void SetUp() override { options = DefaultOptions(); }
  void TearDown() override { StopServer(); }

  devserver::DevServerOptions DefaultOptions() const {
    return test_devserver::InProcessOptions(h.dataFolder() / "server", BuiltAssets(), 60000);
  }

  void StartServer() {
    test_devserver::StartInProcess(server, options);
  }
  void StopServer() {
    if (server) server->Stop();
    server.reset();
  }

  bool Connect(FrameClient& c, uint16_t port) { return c.Connect(options.host, port); }

  void Register(FrameClient& login, const std::string& account, const std::string& pwd) {
    LoginSer::ReqRegisterNewUser req;
    req.Account = account;
    req.Pwd = pwd;
    req.Platform = "Android";
    auto a = Call<LoginSer::ResRegisterNewUser>(login, Id(LoginSer::MsgId::RegisterNewUser), req);
    ASSERT_TRUE(a.reply) << (a.error ? a.error->Info.str() : "no answer");
  }
  Answer<LoginSer::ResLoginToSer> Login(FrameClient& login, const std::string& account,
                                        const std::string& pwd) {
    LoginSer::ReqLoginToSer req;
    req.Account = account;
    req.Pwd = pwd;
    req.Version = 1;
    return Call<LoginSer::ResLoginToSer>(login, Id(LoginSer::MsgId::LoginToSer), req);
  }
  Answer<LoginSer::ResChooseGameSer> Choose(FrameClient& login, const std::string& uid) {
    LoginSer::ReqChooseGameSer req;
    req.ChooseUid = uid;
    return Call<LoginSer::ResChooseGameSer>(login, Id(LoginSer::MsgId::ChooseGameSer), req);
  }
  // Registers (when new), logs in and chooses the server: the token.
  std::string TokenFor(const std::string& account, const std::string& pwd, const std::string& serverUid = "2",
                       bool registerFirst = true) {
    FrameClient login(options.key, options.iv);
    if (!Connect(login, server->loginPort())) return "";
    if (registerFirst) Register(login, account, pwd);
    if (!Login(login, account, pwd).reply) return "";
    auto chosen = Choose(login, serverUid);
    return chosen.reply ? chosen.reply->Token.str() : "";
  }
  // A game connection logged in with the token.
  Answer<LogicSer::ResLogin> GameLogin(FrameClient& game, const std::string& token) {
    if (!Connect(game, server->gamePort())) return {};
    LogicSer::ReqLogin req;
    req.Token = token;
    return Call<LogicSer::ResLogin>(game, Id(LogicSer::MsgId::Login), req);
  }
  // Token login and role creation of a new account: the new role.
  std::shared_ptr<LogicSer::AccountInfo> NewRole(FrameClient& game, const std::string& account,
                                                 const std::string& roleName) {
    auto logged = GameLogin(game, TokenFor(account, "secret-pw-1"));
    if (!logged.reply || !logged.reply->IsNewHuman) return nullptr;
    LogicSer::ReqCreateNewRole req;
    req.Name = roleName;
    auto created = Call<LogicSer::ResCreateNewRole>(game, Id(LogicSer::MsgId::CreateNewRole), req);
    return created.reply ? created.reply->Info : nullptr;
  }

  harness::Harness h;
  devserver::DevServerOptions options;
  std::unique_ptr<devserver::DevServer> server;
};

}  // namespace devserver_test
