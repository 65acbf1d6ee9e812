// The owner of the login server connection: an engine component of the game scene, reached
// through its static `instace` (spelled so) or GetInstance().
//
// When it wakes it connects to the configured login endpoint (the settings' loginHost and
// loginPort, joined into `addrFileName`) and installs the common error and reconnect policy.
// Once connected it fetches the bulletin (BulletinChange is raised with the text in `bulletin`)
// and listens for the notice of a newer client, which asks "是否下载新客户端?" and opens the
// address in the browser on yes. It offers the login server's requests to the login page: account
// login, registration, password change, identity check and the choice of a game server, and a
// login through a platform's account (SDKLoginToServer, which nothing in this client calls).
// After an automatic reconnect it repeats the last account login by itself, without a mask and
// without a handler of its own, so the reply reaches the handler the login page registered. For
// the game connection it runs the relogin chain ConnectToLogin, which hands back a fresh token.
//
// The account and password of the last login live in memory only; the password is never
// logged, and the identity check's name and number are passed through without being kept or
// logged. (The login page remembers the account on the device, the password in the protected
// store only: LoginRules::RememberLogin.)
//
// An endpoint that is not an IP address and a port is logged and no connection is opened; the
// requests then log that there is no login connection and send nothing.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "foundation/host/process_state.h"
#include "foundation/host/task_helper.h"
#include "net/request/socket_tcp.h"
#include "protocol/login/login_ser.h"

class LoginService : public engine::BehaviourComponent {
 public:
  template <class Res>
  using Reply = std::function<void(std::shared_ptr<Res>)>;
  // The relogin chain's report: the new token, or the empty text when the chain failed.
  using TokenAction = std::function<void(const std::string& token)>;

  // How long a relogin chain may take before it counts as failed.
  static constexpr int kReloginMills = 15000;

  // The component; null before it wakes and once it is destroyed.
  static inline engine::Ref<LoginService> instace;
  static LoginService* GetInstance() { return instace.get(); }

  // The current login connection: the one made at wake, replaced by ConnectToLogin and by
  // Reconnect. Null when the endpoint was not usable.
  std::shared_ptr<SocketTcp> net;

  // The login endpoint as one text, "address:port", made from the settings at wake.
  static inline std::string addrFileName;
  // The endpoint connected to: the development default, replaced by addrFileName at wake.
  static inline std::string addr = "127.0.0.1";
  static inline int32_t port = 3568;
  // Keeps the development default above on a run inside the engine's editor on Windows (never
  // the case for this client, which reports itself as Android).
  static inline bool useDefault = true;
  // The digits of the application's version read as one number, sent with every login; set at
  // wake (0 when they do not fit 32 bits).
  static inline int32_t version = 0;
  // The account and password of the last login request (memory only).
  static inline std::string account;
  static inline std::string pwd;
  // The uid of the game server last chosen with SwitchToServer.
  static inline std::string ChooseUid;
  // The last bulletin text received.
  static inline std::string bulletin;
  // The four arguments of the last platform login (user id, signature, time stamp, channel),
  // and whether one was sent: the relogin chain then logs in with them instead of the account.
  static inline std::vector<std::string> sdkLoginArgs;
  static inline bool sdkLogin = false;

  // Forgets the remembered logins, server choice and bulletin (a new process in tests).
  static void ClearSession();

  // The version number of a version text: all its decimal digits read as one number; 0 without
  // digits and, logged, when they do not fit 32 bits.
  static int32_t VersionNumber(std::string_view versionText);

  // Account login (2000) with the "connecting..." mask; remembers account and pwd; onResponse
  // becomes the handler of 2000.
  void LoginToServer(const std::string& account, const std::string& pwd, Reply<LoginSer::ResLoginToSer> onResponse);
  // Registration (2002) with the mask: platform name and device id added.
  void CreateAccount(const std::string& account, const std::string& pwd,
                     Reply<LoginSer::ResRegisterNewUser> onResponse);
  // Platform login (1999) with the mask, for a login made through a platform's account: args are
  // its four arguments joined by "," (user id, signature, time stamp, channel); the device id
  // and the version are added, the platform is left unset. Remembers the arguments and marks the
  // session as a platform login; onResponse becomes the handler of 1999 (only the reply's arrival
  // counts). Arguments that are not exactly four are logged (without their values) and nothing
  // is sent or remembered. Nothing in this client starts a platform login.
  void SDKLoginToServer(const std::string& args, Reply<LoginSer::ResSDKLogin> onResponse);
  // Choice of a game server (2001) with the mask; remembers the uid in ChooseUid.
  void SwitchToServer(const std::string& serverUid, Reply<LoginSer::ResChooseGameSer> onResponse);
  // Password change (2003) and identity check (2005) for the login page, with the mask.
  void ChangePwd(const std::string& account, const std::string& oldPwd, const std::string& newPwd,
                 Reply<LoginSer::ResChangePwd> onResponse);
  void IdCardCheck(const std::string& name, const std::string& idCard, Reply<LoginSer::ResIdCardCheck> onResponse);

  // The relogin chain for the game connection after its own reconnect. Opens a fresh login
  // connection (it becomes `net`) whose dispatch component lives on `node`, with no error
  // policy; once connected it sends the remembered login (account, pwd, version) without a
  // mask, or after a platform login the remembered platform login (sdkLoginArgs) with the mask,
  // on its reply chooses the remembered server (ChooseUid) without a mask, and on that reply
  // calls onConnected with the reply's Token and closes the connection. Nothing else is shown to
  // the player.
  //
  // onConnected runs exactly once. It gets the empty text when the chain fails: the connection
  // cannot be made or is lost, the server answers a step with an error push, no token came
  // within kReloginMills (15 s) of the call, the endpoint is unusable, or a newer
  // ConnectToLogin (or the component's end) took its place. A failed chain closes its
  // connection too, so nothing of it stays behind. The caller treats an empty token as "no
  // relogin this time"; its own reconnect policy decides what follows.
  void ConnectToLogin(engine::Transform* node, TokenAction onConnected);
  // Closes the current login connection (no loss is reported for it).
  void CloseNet();
  // Replaces `net` by a new connection to addr:port on this component's object (the login page
  // that comes back after the game connection took over); connect runs once it is up. It gets
  // what the first connection had: the common error policy with the silent login after a loss,
  // and the newer-client notice (the bulletin is not fetched again).
  void Reconnect(std::function<void()> connect);

  void OnWake() override;
  void OnTeardown() override;

 private:
  struct Chain;
  // The connection is usable for requests; logs what was refused otherwise.
  bool HasNet(const char* what) const;
  void OnFirstConnect();
  void ListenForNewClient();
  void AfterReconnect();
  void ChainConnected(const std::shared_ptr<Chain>& chain);
  static void EndChain(const std::shared_ptr<Chain>& chain, const std::string& token);

  std::shared_ptr<Chain> chain_;
  // Put back to their starting values for every test (ProcessState::Reset).
  static inline const ProcessState::Kept kept_{instace, addrFileName, addr, port, useDefault, version, account, pwd,
                                               ChooseUid, bulletin, sdkLoginArgs, sdkLogin};
};
