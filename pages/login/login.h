// The login page, the first page of the game scene (object template "login/login", made by the
// interface manager when it wakes). One page holds five panels: the login panel ("prelogin":
// account and password), registration ("assign"), password change ("pwdPage"), the identity
// panel ("idCard", shown while the login server says the account has not passed the identity
// check) and the server list ("serverList": the drop-down list of servers, the chosen server and
// the start button), beside the bulletin window and its button.
//
// It remembers the account (device preferences), the password (protected store only) and the
// last chosen server, and, when an account is remembered, logs in by itself 1000 ms after it
// wakes, without the login button's checks. Choosing a server and confirming closes the login
// connection and opens the game connection; once that is up the page hides itself and the
// interface manager takes over (UIManager::EnterGame). The page is never destroyed.
//
// Every panel that comes up posts a "page" notice naming its controls (" [name: path]"), so the
// console can type into them and press them by name. The password is never shown or logged.
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "foundation/host/task_helper.h"
#include "protocol/login/login_ser.h"

namespace engine {
class SceneObject;
class TextInput;
class Text;
class Transform;
}  // namespace engine

class Login : public engine::BehaviourComponent {
 public:
  // How long after waking the remembered account logs in.
  static constexpr float kAutoLoginMills = 1000;
  // How long the "正在链接" mask waits for the game connection.
  static constexpr float kLinkSeconds = 5;
  static constexpr const char* kLinking = "正在链接";
  static constexpr const char* kEnterLine = "即将进入";
  static constexpr const char* kRegistered = "注册成功";
  static constexpr const char* kPwdChanged = "密码修改成功，请牢记密码";
  static constexpr const char* kBulletinKey = "bulletin";
  static constexpr const char* kVolumeKey = "gameVolume";

  // Logs in with the account and password and prepares the server list: binds the list's
  // buttons, sends the login (with the "connecting..." mask) whose answer builds the rows, and
  // shows the remembered server in the chosen-server box.
  void loginSer(const std::string& account, const std::string& pwd);
  // Binds the identity panel's send button.
  void IdCard();
  // Binds the bulletin window and its button and listens for new bulletins.
  void bulletin();
  // Binds the password-change panel.
  void changePwdPage();
  // Hides the server list and shows the login panel.
  void serverBackToLogin();

  void OnWake() override;
  // Shown again after the hand-over (the game server took no login and the interface manager
  // brought the page back): the login connection closed at the server choice is opened anew and
  // the last login goes out on it, so the server list can be used again.
  void OnActivate() override;
  void OnTeardown() override;

 private:
  engine::Transform* Node(const char* path) const;
  engine::TextInput* Field(const char* path) const;
  void SetText(const char* path, const std::string& text) const;
  void Show(const char* path, bool on) const;
  // The "page" notices of the panels, with their controls.
  void PostLoginPanel() const;
  void PostServerPanel() const;

  void LoginCheck();
  void RegisterCheck();
  void OnLoginAnswer(const std::string& account, const std::string& pwd,
                     const std::shared_ptr<LoginSer::ResLoginToSer>& res);
  void StartCheck();
  void OnChoice(const std::shared_ptr<LoginSer::ResChooseGameSer>& res);
  void OnBulletin();

  // The last bulletin seen on this device when the page woke (none: every bulletin is new).
  std::optional<std::string> lastBulletin_;
  bool listening_ = false;
  TaskHelper::Cell autoLogin_;
  // The server choice closed the login connection and handed over to the game connection.
  bool handedOver_ = false;
  // The server rows of the last login answer, in the order shown: "name state" each.
  std::string rowsLine_;
};
