/*
 * Runs the login page as a set of panels switched on and off by node path. LoginCheck() or the
 * delayed automatic login leads to loginSer(), whose answer fills the server list; a tapped row
 * stores a server, StartCheck() asks for confirmation, and OnChoice() closes the login connection
 * and opens the game connection. The chosen server travels between these steps through LoginRules,
 * not through a member of the page. Registration, password change and the identity check each
 * follow one pattern: read the fields, let LoginRules refuse, send, then switch panels on the
 * answer.
 */
#include "pages/login/login.h"

#include "engine/core/engine_log.h"
#include "engine/core/scene_object.h"
#include "engine/core/notices.h"
#include "engine/ui/text.h"
#include "engine/ui/text_input.h"
#include "engine/world/sound_player.h"
#include "foundation/event_manager.h"
#include "foundation/extend.h"
#include "foundation/host/utils_extend.h"
#include "foundation/host/utils_extend_lookup.h"
#include "foundation/utils.h"
#include "net/host/player_cache.h"
#include "pages/login/server_info.h"
#include "services/chat_service.h"
#include "services/logic_service.h"
#include "services/login_rules.h"
#include "services/login_service.h"
#include "services/server_address.h"
#include "shell/ui/tips_manager.h"
#include "shell/ui/ui_manager.h"

namespace {

// These paths start at the page's own node. The children of kRows are the server rows, and the
// first of them is the template for the others.
constexpr const char* kRows = "serverList/serverBg/listOfSer/Viewport/Content";
constexpr const char* kChosenName = "serverList/serverInfo/serName";
constexpr const char* kChosenState = "serverList/serverInfo/state";

void LogError(const std::string& line) { engine::EngineLog::LogError("Login: " + line); }

// The argument only completes the log line. Callers have to test the result, since null is
// returned after logging.
LoginService* Service(const char* what) {
  LoginService* service = LoginService::GetInstance();
  if (!service) LogError(std::string("no login connection owner for ") + what);
  return service;
}

// A missing node gives an empty path, so the notice lines below can be put together without
// testing every node.
std::string Path(const engine::Transform* node) { return node ? node->sceneObject()->Path() : std::string(); }

}  // namespace

// ---- nodes ----

engine::Transform* Login::Node(const char* path) const { return Utils::Find<engine::Transform>(transform(), path); }

// Null has two causes: a path without a node, which is not logged here, and a node without an
// input component, which is. Callers treat both alike.
engine::TextInput* Login::Field(const char* path) const {
  engine::Transform* node = Node(path);
  auto* field = node ? node->sceneObject()->GetComponent<engine::TextInput>() : nullptr;
  if (node && !field) LogError(std::string(path) + " is not an input field");
  return field;
}

// An input field is tried before a label, so callers need not know which kind a path leads to; the
// account fields and the chosen-server box both go through here.
void Login::SetText(const char* path, const std::string& text) const {
  engine::Transform* node = Node(path);
  if (!node) return;
  if (auto* field = node->sceneObject()->GetComponent<engine::TextInput>()) field->SetText(text);
  else if (auto* label = node->sceneObject()->GetComponent<engine::Text>()) label->text = text;
  else LogError(std::string(path) + " shows no text");
}

void Login::Show(const char* path, bool on) const {
  if (engine::Transform* node = Node(path)) node->sceneObject()->SetShown(on);
}

// ---- what the player notices ----

void Login::PostLoginPanel() const {
  if (!sceneObject()->shownInTree()) return;
  engine::TextInput* account = Field("prelogin/account");
  engine::NoticeText line = "登录";
  if (account && !account->text().empty()) line += " 账号 " + account->text();
  line += engine::Notices::Control("account", Path(Node("prelogin/account")));
  line += engine::Notices::Control("pwd", Path(Node("prelogin/pwd")));
  line += engine::Notices::Control("login", Path(Node("prelogin/loginBtn")));
  line += engine::Notices::Control("register", Path(Node("prelogin/regiterBtn")));
  line += engine::Notices::Control("changePwd", Path(Node("prelogin/changePwdBtn")));
  engine::Notices::Post(engine::Notices::kPage, line);
}

void Login::PostServerPanel() const {
  if (!sceneObject()->shownInTree()) return;
  // rowsLine_ must be complete by now, which is why OnLoginAnswer() posts only after its loop. The
  // chosen name comes from LoginRules, so it can name a server that the current list does not
  // hold.
  engine::NoticeText line = "选择服务器 " + rowsLine_;
  const std::string chosen = LoginRules::RememberedServerName();
  line += chosen.empty() ? std::string(" 未选择") : " 已选 " + chosen;
  line += engine::Notices::Control("servers", Path(Node(kRows)));
  line += engine::Notices::Control("change", Path(Node("serverList/serverInfo/changeBtn")));
  line += engine::Notices::Control("start", Path(Node("serverList/startBtn")));
  line += engine::Notices::Control("back", Path(Node("serverList/backBtn")));
  engine::Notices::Post(engine::Notices::kPage, line);
}

// ---- waking ----

void Login::OnWake() {
  // 1. The page table; the page stays shown.
  UIManager::SetUI(sceneObject(), UIManager::UIType::Login, false);
  // 2. The stored volume.
  engine::AudioOutput::SetVolume(PlayerCache::HasKey(kVolumeKey) ? PlayerCache::RestoreInDevice<float>(kVolumeKey)
                                                                 : 1.0f);
  // 3. The remembered account and password.
  const std::string account = LoginRules::RememberedAccount();
  const std::string pwd = LoginRules::RememberedPassword();
  if (engine::TextInput* field = Field("prelogin/account")) field->SetText(account);
  if (engine::TextInput* field = Field("prelogin/pwd")) field->SetText(pwd);
  engine::Ref<Login> self(this);
  // 4. The login button.
  if (engine::Transform* btn = Node("prelogin/loginBtn")) {
    Extend::Btn(btn, [self] {
      if (self) self->LoginCheck();
    }, true);
  }
  // 5. The automatic login of a remembered account, without the button's checks.
  if (LoginRules::HasRememberedAccount()) {
    // The task holds its own copies of the remembered pair, so typing in the fields before it
    // fires does not change what it sends. The handle is kept for OnTeardown().
    autoLogin_ = UIManager::NewTask(kAutoLoginMills, [self, account, pwd] {
      if (self) self->loginSer(account, pwd);
    });
  }
  // 6. Registration.
  if (engine::Transform* btn = Node("prelogin/regiterBtn")) {
    Extend::Btn(btn, [self] {
      if (!self) return;
      self->Show("prelogin", false);
      self->Show("assign", true);
      engine::Notices::Post(engine::Notices::kPage,
                            std::string("注册") + engine::Notices::Control("account", Path(self->Node("assign/account"))) +
                                engine::Notices::Control("pwd", Path(self->Node("assign/pwd"))) +
                                engine::Notices::Control("register", Path(self->Node("assign/btn"))) +
                                engine::Notices::Control("back", Path(self->Node("assign/backBtn"))));
    }, true);
  }
  if (engine::Transform* btn = Node("assign/backBtn")) {
    Extend::Btn(btn, [self] {
      if (!self) return;
      self->Show("prelogin", true);
      self->Show("assign", false);
      self->PostLoginPanel();
    }, true);
  }
  if (engine::Transform* btn = Node("assign/btn")) {
    Extend::Btn(btn, [self] {
      if (self) self->RegisterCheck();
    }, true);
  }
  // 7. The bulletin and the password change.
  bulletin();
  changePwdPage();
  // Posted after the fields are filled, so the line can include the remembered account.
  PostLoginPanel();
}

void Login::OnActivate() {
  if (!handedOver_) return;
  // Cleared at once, so one hand-over leads to one reconnect at most, however often the page is
  // shown afterwards.
  handedOver_ = false;
  LoginService* service = Service("the login after coming back");
  if (!service || LoginService::account.empty()) return;
  engine::Ref<Login> self(this);
  // Copied from the service's static fields now, because the callback runs later and should send
  // the pair that was current when the page came back.
  const std::string account = LoginService::account;
  const std::string pwd = LoginService::pwd;
  // Its answer reaches the page's login handler, which rebuilds the server list.
  service->Reconnect([self, account, pwd] {
    if (self) self->loginSer(account, pwd);
  });
}

void Login::OnTeardown() {
  // The page may go before the automatic login has fired, so its task is marked as ended here.
  if (autoLogin_) autoLogin_->end = true;
  // The listener captured a plain this, not a Ref, so it must not outlive the page. The object
  // built here repeats the owner and name used in bulletin() and needs no callback for the
  // removal.
  if (listening_) EventManager::Remove(EventManager::EType::BulletinChange, EventListener(this, "login bulletin", nullptr));
}

// ---- login ----

void Login::LoginCheck() {
  engine::TextInput* account = Field("prelogin/account");
  engine::TextInput* pwd = Field("prelogin/pwd");
  if (!account || !pwd) return;
  // A value is the refusal text to show, no value lets the pair go out. The reconnect in
  // OnActivate() calls loginSer() directly and does not pass through here.
  if (auto refusal = LoginRules::CheckLogin(account->text(), pwd->text())) {
    ExtentOfTips::Fly(*refusal);
    return;
  }
  loginSer(account->text(), pwd->text());
}

// Prepares the server list and sends the login; every attempt comes through here. The list's fixed
// buttons are wired at this stage because OnLoginAnswer() shows the list but wires only its rows.
void Login::loginSer(const std::string& account, const std::string& pwd) {
  engine::Ref<Login> self(this);
  // 1. The server list's buttons.
  if (engine::Transform* bg = Node("serverList/serverBg")) {
    Extend::Btn(bg, [self] {
      if (self) self->Show("serverList/serverBg", false);
    }, true);
  }
  if (engine::Transform* btn = Node("serverList/serverInfo/changeBtn")) {
    Extend::Btn(btn, [self] {
      if (!self) return;
      self->Show("serverList/serverBg", true);
      // rowsLine_ is read at the tap, so the notice tells the list as last built, not as it was
      // when the button was wired.
      engine::Notices::Post(engine::Notices::kPage, "服务器列表 " + self->rowsLine_ +
                                                        engine::Notices::Control("servers", Path(self->Node(kRows))));
    }, true);
  }
  if (engine::Transform* btn = Node("serverList/backBtn")) {
    Extend::Btn(btn, [self] {
      if (self) self->serverBackToLogin();
    }, true);
  }
  // 2. The login request, under the mask.
  if (LoginService* service = Service("the login")) {
    // The pair is captured because OnLoginAnswer() stores it: what gets remembered is what was
    // sent, not what the fields hold when the answer comes.
    service->LoginToServer(account, pwd, [self, account, pwd](std::shared_ptr<LoginSer::ResLoginToSer> res) {
      if (self) self->OnLoginAnswer(account, pwd, res);
    });
  }
  // 3. The remembered server in the chosen-server box.
  SetText(kChosenName, LoginRules::RememberedServerName());
  // 4. The start button.
  if (engine::Transform* btn = Node("serverList/startBtn")) {
    Extend::Btn(btn, [self] {
      if (self) self->StartCheck();
    }, true);
  }
}

void Login::OnLoginAnswer(const std::string& account, const std::string& pwd,
                          const std::shared_ptr<LoginSer::ResLoginToSer>& res) {
  if (!res) return;
  // 1. The identity panel while the check has not been passed.
  if (!res->IdChecked) {
    // Showing this panel does not hold up the rest: the server list is built and shown in the same
    // pass.
    Show("idCard", true);
    IdCard();
  }
  // 2. The server list in place of the login panel.
  Show("prelogin", false);
  Show("serverList", true);
  // 3. The account and password that worked (the password in the protected store only).
  LoginRules::RememberLogin(account, pwd);
  // 4. Every row switched off; the chosen-server box emptied.
  SetText(kChosenName, "");
  SetText(kChosenState, "");
  engine::Transform* content = Node(kRows);
  // The node tree has to bring at least one row, as new rows need a pattern. Without one,
  // rowsLine_ is cleared so that the notice does not repeat an earlier list.
  engine::Transform* rowTemplate = content && content->childTotal() > 0 ? content->NthChild(0) : nullptr;
  if (!rowTemplate) {
    LogError(std::string(kRows) + " has no row template; the server list stays empty");
    rowsLine_.clear();
    PostServerPanel();
    return;
  }
  // An earlier answer may have left more rows than there are servers now. With all of them hidden
  // first, the rows that are not taken again stay out of sight.
  for (engine::Transform* row : content->children()) row->sceneObject()->SetShown(false);
  // 5. and 6. The rows by Index, largest first, the last-played server on top.
  const std::string remembered = LoginRules::RememberedServerName();
  const LoginRules::ServerList servers = LoginRules::SortServers(res->ServerList);
  engine::Ref<Login> self(this);
  rowsLine_.clear();
  int index = 0;
  for (const auto& server : servers) {
    const std::string name = server->Name.str();
    const std::string uid = server->Uid.str();
    // The callback captures the loop's locals by reference, so it has to run inside this call. At
    // that time index is still the row's own position, and the call's result becomes the position
    // for the next server.
    index = UtilsExtend::ReloadViewListWithOldChild(content, index, rowTemplate, [&](engine::Transform* row) {
      ServerInfo* info = row->sceneObject()->GetComponent<ServerInfo>();
      if (!info) info = row->sceneObject()->AddComponent<ServerInfo>();
      const std::string stateText = info->Show(name, server->State, server->Last);
      if (!rowsLine_.empty()) rowsLine_ += " ";
      // The shown number starts at 1 while index starts at 0. A first server A with the state text
      // "open" that was played last becomes "1.A(open,上次登录)"; tags are stripped because the line
      // is read as plain text.
      rowsLine_ += std::to_string(index + 1) + "." + name + "(" + engine::Text::StripTags(stateText) +
                   (server->Last ? ",上次登录" : "") + ")";
      // The box was emptied above, so it is filled again only if the remembered server is in this
      // list. The match is by name, not by uid.
      if (!remembered.empty() && name == remembered) {
        SetText(kChosenName, name);
        SetText(kChosenState, stateText);
      }
      // This callback takes copies, unlike the one around it: name, uid and stateText belong to
      // one pass of the loop, which is long over when the row is tapped.
      Extend::Btn(row, [self, name, uid, stateText] {
        if (!self) return;
        // This is the choice itself. StartCheck() later reads both values back from LoginRules, so
        // a tap needs no other state in the page.
        LoginRules::RememberServer(name, uid);
        self->SetText(kChosenName, name);
        self->SetText(kChosenState, stateText);
        self->Show("serverList/serverBg", false);
        engine::Notices::Post(engine::Notices::kPage, "已选服务器 " + name + " " + engine::Text::StripTags(stateText) +
                                                          engine::Notices::Control("start", Path(self->Node("serverList/startBtn"))));
      }, true);
    });
  }
  PostServerPanel();
}

// Switches panels only. The login connection, the remembered data and the built rows stay as they
// are, and another login builds the rows anew.
void Login::serverBackToLogin() {
  Show("serverList", false);
  Show("prelogin", true);
  PostLoginPanel();
}

// ---- entering a server ----

void Login::StartCheck() {
  // The name serves the check and the question to the player. The uid that is sent is read
  // separately, after the player has confirmed.
  const std::string name = LoginRules::RememberedServerName();
  if (auto refusal = LoginRules::CheckServerChosen(name)) {
    ExtentOfTips::Fly(*refusal);
    return;
  }
  engine::Ref<Login> self(this);
  ExtentOfTips::Confirm(std::string(kEnterLine) + UtilsExtend::ColorText(name, "yellow"), [self] {
    if (!self) return;
    LoginService* service = Service("the server choice");
    if (!service) return;
    // The stored server, also when the current list no longer holds it.
    service->SwitchToServer(LoginRules::RememberedServerUid(), [self](std::shared_ptr<LoginSer::ResChooseGameSer> res) {
      if (self) self->OnChoice(res);
    });
  }, nullptr);
}

void Login::OnChoice(const std::shared_ptr<LoginSer::ResChooseGameSer>& res) {
  if (!res) return;
  // An endpoint the game connection cannot be opened to is refused before anything closes:
  // the page stays as it is, on an open login connection.
  if (!ServerAddress::IsEndpoint(res->Addr.str(), res->Port)) {
    LogError("the server choice names no usable game server endpoint; the page stays");
    return;
  }
  // Fetched before the login connection is closed, for the same reason as the endpoint check:
  // without an owner for the game connection the page would be left with no connection at all.
  LogicService* logic = LogicService::GetInstance();
  if (!logic) {
    LogError("no game connection owner; the page stays");
    return;
  }
  // 1. The mask while the game connection comes up (it closes itself after 5 s).
  TipsNode::Handle mask = TipsManager::GetInstance().Loading(kLinking, kLinkSeconds);
  // 2. The login connection is done with.
  if (LoginService* service = LoginService::GetInstance()) service->CloseNet();
  // Tells OnActivate() that the login connection was closed on purpose and has to be opened again
  // if the player returns to this page.
  handedOver_ = true;
  // 3. The chat server of the choice; its connection opens once a role is in the game.
  ChatService::InitSer(res->ChatAddr.str(), res->ChatPort);
  // 4. and 5. The game connection; once up the page hands over to the interface manager.
  engine::Ref<Login> self(this);
  logic->StartNet(res->Addr.str(), res->Port, res->Token.str(), [self, mask] {
    // Ended before the page is tested, so the mask goes away even if the page was destroyed while
    // the connection came up.
    mask.EndMask();
    if (!self) return;
    // The page is hidden, not destroyed, so showing it again later can take the reconnect path in
    // OnActivate().
    self->sceneObject()->SetShown(false);
    if (UIManager* manager = UIManager::instance.get()) manager->EnterGame();
    else LogError("no interface manager to enter the game");
  });
}

// ---- registration, password change, identity check ----

void Login::RegisterCheck() {
  engine::TextInput* account = Field("assign/account");
  engine::TextInput* pwd = Field("assign/pwd");
  if (!account || !pwd) return;
  if (auto refusal = LoginRules::CheckRegister(account->text(), pwd->text())) {
    ExtentOfTips::Fly(*refusal);
    return;
  }
  LoginService* service = Service("the registration");
  if (!service) return;
  engine::Ref<Login> self(this);
  // Copies, because the answer and the closing of the alert come later and the fields may have
  // changed by then; the login panel must receive the pair that was registered.
  const std::string newAccount = account->text();
  const std::string newPwd = pwd->text();
  service->CreateAccount(newAccount, newPwd, [self, newAccount, newPwd](std::shared_ptr<LoginSer::ResRegisterNewUser>) {
    if (!self) return;
    // The panels change in the alert's callback, not on arrival of the answer, so the registration
    // panel stays up behind the message.
    ExtentOfTips::Alert(kRegistered, [self, newAccount, newPwd] {
      if (!self) return;
      self->SetText("assign/account", "");
      self->SetText("assign/pwd", "");
      // The new pair is only filled in here. The player still presses login, and LoginRules stores
      // the pair once a login answer has come.
      self->SetText("prelogin/account", newAccount);
      self->SetText("prelogin/pwd", newPwd);
      self->Show("prelogin", true);
      self->Show("assign", false);
      self->PostLoginPanel();
    }, true);
  });
}

// Wires the three buttons of the password change once, on waking. The input fields are not held
// between presses; each press of the send button looks them up anew.
void Login::changePwdPage() {
  engine::Ref<Login> self(this);
  if (engine::Transform* btn = Node("prelogin/changePwdBtn")) {
    Extend::Btn(btn, [self] {
      if (!self) return;
      self->Show("prelogin", false);
      self->Show("pwdPage", true);
      engine::Notices::Post(engine::Notices::kPage,
                            std::string("修改密码") +
                                engine::Notices::Control("account", Path(self->Node("pwdPage/account"))) +
                                engine::Notices::Control("oldPwd", Path(self->Node("pwdPage/oldInput"))) +
                                engine::Notices::Control("newPwd", Path(self->Node("pwdPage/pwd"))) +
                                engine::Notices::Control("change", Path(self->Node("pwdPage/btn"))) +
                                engine::Notices::Control("back", Path(self->Node("pwdPage/backBtn"))));
    }, true);
  }
  if (engine::Transform* btn = Node("pwdPage/backBtn")) {
    Extend::Btn(btn, [self] {
      if (!self) return;
      self->Show("prelogin", true);
      self->Show("pwdPage", false);
      self->PostLoginPanel();
    }, true);
  }
  if (engine::Transform* btn = Node("pwdPage/btn")) {
    Extend::Btn(btn, [self] {
      if (!self) return;
      engine::TextInput* account = self->Field("pwdPage/account");
      engine::TextInput* oldPwd = self->Field("pwdPage/oldInput");
      engine::TextInput* newPwd = self->Field("pwdPage/pwd");
      // All three fields are needed. If one is missing the press ends without a message to the
      // player, though Field() logs a node that is there but is no input field.
      if (!account || !oldPwd || !newPwd) return;
      if (auto refusal = LoginRules::CheckChangePwd(account->text(), oldPwd->text(), newPwd->text())) {
        ExtentOfTips::Fly(*refusal);
        return;
      }
      LoginService* service = Service("the password change");
      if (!service) return;
      // The stored password stays as it is: the next login with the new one remembers it.
      service->ChangePwd(account->text(), oldPwd->text(), newPwd->text(), [self](std::shared_ptr<LoginSer::ResChangePwd>) {
        if (!self) return;
        ExtentOfTips::Alert(kPwdChanged, [self] {
          if (!self) return;
          // Only the panels change here. The login fields are left untouched, so the player types
          // the new password there before the next login.
          self->Show("prelogin", true);
          self->Show("pwdPage", false);
          self->PostLoginPanel();
        }, false);
      });
    }, true);
  }
}

void Login::IdCard() {
  engine::Ref<Login> self(this);
  engine::Transform* btn = Node("idCard/page/Button");
  // The button is what makes the panel usable, so without it neither the notice is posted nor
  // anything wired. The caller has switched the panel on before this call.
  if (!btn) return;
  engine::Notices::Post(engine::Notices::kPage, std::string("实名认证") +
                                                    engine::Notices::Control("name", Path(Node("idCard/page/name"))) +
                                                    engine::Notices::Control("id", Path(Node("idCard/page/id"))) +
                                                    engine::Notices::Control("send", Path(btn)));
  Extend::Btn(btn, [self] {
    if (!self) return;
    engine::TextInput* name = self->Field("idCard/page/name");
    engine::TextInput* id = self->Field("idCard/page/id");
    if (!name || !id) return;
    if (auto refusal = LoginRules::CheckIdCard(name->text(), id->text())) {
      ExtentOfTips::Fly(*refusal);
      return;
    }
    LoginService* service = Service("the identity check");
    if (!service) return;
    service->IdCardCheck(name->text(), id->text(), [self](std::shared_ptr<LoginSer::ResIdCardCheck>) {
      // Taking this panel away is enough to go on, since the server list behind it has been shown
      // since the login answer.
      if (self) self->Show("idCard", false);
    });
  }, true);
}

// ---- bulletin ----

void Login::bulletin() {
  // 1. The bulletin last seen on this device.
  lastBulletin_.reset();
  // If nothing was stored, the optional stays empty, and OnBulletin() then counts whatever text
  // comes first as new, even an empty one.
  if (PlayerCache::HasKey(kBulletinKey)) lastBulletin_ = PlayerCache::RestoreInDevice<std::optional<std::string>>(kBulletinKey);
  // 2. Each new bulletin.
  if (!listening_) {
    // The flag keeps a second call from adding the listener twice and tells OnTeardown() whether
    // there is one to remove.
    EventManager::Add(EventManager::EType::BulletinChange, EventListener(this, "login bulletin", [this] { OnBulletin(); }));
    listening_ = true;
  }
  // 3. The button opens the window and takes the dot off. The window's background closes it
  // from the start, so a window opened before any bulletin came is not stuck open.
  engine::Ref<Login> self(this);
  if (engine::Transform* bg = Node("bulletin/bg")) {
    Extend::Btn(bg, [self] {
      if (self) self->Show("bulletin", false);
    }, true);
  }
  if (engine::Transform* btn = Node("bulletinBtn")) {
    Extend::Btn(btn, [self] {
      if (!self) return;
      // The node is looked up again at the tap and not captured, because a plain pointer could not
      // tell whether the node still exists, while self can be tested.
      if (engine::Transform* b = self->Node("bulletinBtn")) Extend::SetRedDotOff(b);
      self->Show("bulletin", true);
      engine::Notices::Post(engine::Notices::kPage, "公告 " + LoginService::bulletin +
                                                        engine::Notices::Control("close", Path(self->Node("bulletin/bg"))));
    }, true);
  }
}

// The event brings no text along, so the current one is read from LoginService, the same place the
// bulletin button reads it from.
void Login::OnBulletin() {
  const std::string text = LoginService::bulletin;
  // Written before the comparison, so the window holds the current text even when no dot is
  // raised.
  SetText("bulletin/page/text/v/c/content", text);
  // A bulletin other than the one seen when the page woke raises the dot each time it comes.
  if (!lastBulletin_ || *lastBulletin_ != text) {
    if (engine::Transform* btn = Node("bulletinBtn")) Extend::SetOnRedDot(btn);
    // Only the device copy changes; lastBulletin_ keeps its value from waking. If A was stored
    // then, B raises the dot however often it comes, and at the next waking B is the one already
    // seen.
    PlayerCache::StoreInDevice(kBulletinKey, text);
    // The text and the dot are kept up to date on a hidden page too; only the notice is left out,
    // as its button could not be reached.
    if (sceneObject()->shownInTree())
      engine::Notices::Post(engine::Notices::kPage, "新公告" + engine::Notices::Control("bulletin", Path(Node("bulletinBtn"))));
  }
}
