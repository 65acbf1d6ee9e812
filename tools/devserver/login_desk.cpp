// The login server: bulletin, registration, login, password change, identity check, the list of
// game servers and the choice of one, which hands out a one-time token for the game server.
#include <sodium.h>

#include "protocol/login/login_ser.h"
#include "tools/devserver/server_core.h"
#include "tools/devserver/text_rules.h"

namespace devserver {
namespace {

using LoginSer::MsgId;

// Turns the enum into the integer that keys the handler table and goes out with each reply.
constexpr int32_t Id(MsgId id) { return static_cast<int32_t>(id); }
// Five minutes between choosing a server and the token's expiry.
constexpr int64_t kTokenSeconds = 300;

}  // namespace

// Sweeps out expired tokens before adding the new one, so abandoned ones don't pile up. A token
// issued at 1000 expires at 1300 and is dropped by a sweep at 1300 or later. The entry ties the
// token to both the account and the chosen server.
std::string DevServer::Core::IssueToken(int64_t accountId, const std::string& server) {
  const int64_t now = Now();
  for (auto it = tokens.begin(); it != tokens.end();) {
    // erase returns the following iterator, which keeps the walk valid after a removal.
    it = it->second.expires <= now ? tokens.erase(it) : std::next(it);
  }
  unsigned char raw[16];
  randombytes_buf(raw, sizeof raw);
  // Two hex digits for each of the 16 bytes plus the closing zero that sodium_bin2hex writes, 33
  // characters in all.
  char hex[sizeof raw * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, raw, sizeof raw);
  tokens[hex] = Token{accountId, server, now + kTokenSeconds};
  return hex;
}

// Forgets which account the connection logged in as, so a later connection under the same number
// has to log in again.
void DevServer::Core::LoginClosed(int connection) { loginSessions.erase(connection); }

// Fills the login peer's handler table; each handler answers under the id of its request. Error
// code 1 marks something the player can correct, such as a bad name or a missing login, and code 2
// a failure in the account store.
void DevServer::Core::WireLogin() {
  auto& h = login.handlers;

  h[Id(MsgId::Bulletin)] = [this](int c, const peer::Request&) {
    LoginSer::ResBulletin res;
    res.Line = options.bulletin;
    Send(login, c, Id(MsgId::Bulletin), res);
  };

  // Both format rules are checked before the store is asked, and the store decides whether the
  // name is taken. Success opens no session, so the client still has to log in.
  h[Id(MsgId::RegisterNewUser)] = [this](int c, const peer::Request& r) {
    auto req = As<LoginSer::ReqRegisterNewUser>(r);
    const int32_t id = Id(MsgId::RegisterNewUser);
    if (!IsValidPassword(req->Pwd.str())) return Error(login, c, id, 1, "密码不符合规范");
    if (!IsValidAccountName(req->Account.str())) return Error(login, c, id, 1, "账号不符合规范");
    int64_t accountId = 0;
    switch (accounts.Register(req->Account.str(), req->Pwd.str(), &accountId)) {
      case AccountStore::Result::Ok:
        break;
      case AccountStore::Result::NameTaken:
        return Error(login, c, id, 1, "账号已存在");
      default:
        Log("registration failed: " + accounts.lastError());
        return Error(login, c, id, 2, "服务器繁忙，请稍后再试");
    }
    Log("account " + std::to_string(accountId) + " registered");
    LoginSer::ResRegisterNewUser res;
    res.Succeed = true;
    Send(login, c, id, res);
  };

  h[Id(MsgId::LoginToSer)] = [this](int c, const peer::Request& r) {
    auto req = As<LoginSer::ReqLoginToSer>(r);
    const int32_t id = Id(MsgId::LoginToSer);
    if (req->Account.empty() || req->Pwd.empty()) return Error(login, c, id, 1, "账号和密码不能为空");
    const Account* account = nullptr;
    switch (accounts.Login(req->Account.str(), req->Pwd.str(), &account)) {
      case AccountStore::Result::Ok:
        break;
      case AccountStore::Result::NoSuchAccount:
        return Error(login, c, id, 1, "账号不存在");
      case AccountStore::Result::WrongPassword:
        return Error(login, c, id, 1, "密码错误");
      default:
        return Error(login, c, id, 2, "服务器繁忙，请稍后再试");
    }
    // Bound only after the password has been accepted; the identity check and the server choice
    // read the account from here. A second login on the same connection replaces the first.
    loginSessions[c].accountId = account->id;
    Log("account " + std::to_string(account->id) + " logged in");
    LoginSer::ResLoginToSer res;
    res.IdChecked = account->idChecked;
    for (const auto& s : servers) {
      auto info = std::make_shared<LoginSer::ServerInfo>();
      info->Uid = s.uid;
      info->Name = s.name;
      info->State = s.state;
      info->Index = s.index;
      info->Recommend = s.recommend;
      info->Last = account->lastServer == s.uid;
      int32_t online = 0;
      // Counts only game sessions on this server that have a role loaded; a connection still
      // without one adds 0.
      for (const auto& [conn, g] : gameSessions) online += g.server == s.uid && g.role != nullptr;
      info->OnlineCnt = online;
      // Name and level are filled in only where the account already has a role on that server;
      // elsewhere they keep their defaults.
      if (const StoredRole* role = roles->Find(s.uid, account->id); role && role->Info) {
        info->RoleName = role->Info->Name;
        info->Level = role->Info->Level;
      }
      res.ServerList.push_back(info);
    }
    Send(login, c, id, res);
  };

  // Works from the account name and the old password and doesn't consult the session, so it can be
  // used before logging in.
  h[Id(MsgId::ChangePwd)] = [this](int c, const peer::Request& r) {
    auto req = As<LoginSer::ReqChangePwd>(r);
    const int32_t id = Id(MsgId::ChangePwd);
    if (req->Account.empty()) return Error(login, c, id, 1, "账号名不能为空");
    if (!IsValidPassword(req->NewPwd.str())) return Error(login, c, id, 1, "新密码不符合规则");
    switch (accounts.ChangePassword(req->Account.str(), req->OldPwd.str(), req->NewPwd.str())) {
      case AccountStore::Result::Ok:
        break;
      case AccountStore::Result::NoSuchAccount:
        return Error(login, c, id, 1, "账号不存在");
      case AccountStore::Result::WrongPassword:
        return Error(login, c, id, 1, "原密码错误");
      default:
        return Error(login, c, id, 2, "服务器繁忙，请稍后再试");
    }
    // The lookup by name relies on the Ok above, which means the store has just found this
    // account.
    Log("account " + std::to_string(accounts.FindByName(req->Account.str())->id) + " changed its password");
    LoginSer::ResChangePwd res;
    res.Succeed = true;
    Send(login, c, id, res);
  };

  // Needs a login on this connection: a connection without one reads as account 0 and is refused.
  // Name and number are only tested here; what goes to the account store is the flag, which the
  // next login reports as IdChecked.
  h[Id(MsgId::IdCardCheck)] = [this](int c, const peer::Request& r) {
    auto req = As<LoginSer::ReqIdCardCheck>(r);
    const int32_t id = Id(MsgId::IdCardCheck);
    const int64_t accountId = loginSessions[c].accountId;
    if (accountId == 0) return Error(login, c, id, 1, "请先登录");
    if (!IsValidHolderName(req->Name.str())) return Error(login, c, id, 1, "姓名不正确");
    if (!IsValidIdentityNumber(req->IdCard.str())) return Error(login, c, id, 1, "身份证号不正确");
    if (!accounts.SetIdChecked(accountId)) return Error(login, c, id, 2, "服务器繁忙，请稍后再试");
    Log("account " + std::to_string(accountId) + " passed the identity check");
    Send(login, c, id, LoginSer::ResIdCardCheck{});
  };

  h[Id(MsgId::ChooseGameSer)] = [this](int c, const peer::Request& r) {
    auto req = As<LoginSer::ReqChooseGameSer>(r);
    const int32_t id = Id(MsgId::ChooseGameSer);
    const int64_t accountId = loginSessions[c].accountId;
    if (accountId == 0) return Error(login, c, id, 1, "请先登录");
    const GameServerEntry* server = FindServer(req->ChooseUid.str());
    if (!server) return Error(login, c, id, 1, "服务器不存在");
    // Remembered so that the next login marks this server as the last one used.
    accounts.SetLastServer(accountId, server->uid);
    LoginSer::ResChooseGameSer res;
    res.Addr = options.host;
    // The ports are read from the game and chat peers themselves, so both must exist before a
    // player can choose a server.
    res.Port = game.peer->port();
    res.Token = IssueToken(accountId, server->uid);
    res.ChatAddr = options.host;
    res.ChatPort = chat.peer->port();
    Log("account " + std::to_string(accountId) + " chose server " + server->uid);
    Send(login, c, id, res);
  };
}

}  // namespace devserver
