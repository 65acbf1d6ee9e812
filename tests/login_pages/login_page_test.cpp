// The login and role-creation pages made from their templates on the page harness: what the
// player sees and the requests sent, answered through local links.
#include <gtest/gtest.h>

#include "engine/core/event_router.h"
#include "engine/core/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/text_input.h"
#include "foundation/extend.h"
#include "net/host/player_cache.h"
#include "pages/login/create_role.h"
#include "pages/login/login.h"
#include "net/player/server_data.h"
#include "services/login_rules.h"
#include "services/login_service.h"
#include "services/logic_service.h"
#include "shell/assets/resources_loader.h"
#include "tests/support/page/page_harness.h"

namespace {

using harness::PageHarness;
using Connection = Protocol::Connection;

std::shared_ptr<LoginSer::ServerInfo> Server(const char* uid, const char* name, int index, int state, bool last) {
  auto s = std::make_shared<LoginSer::ServerInfo>();
  s->Uid = uid;
  s->Name = name;
  s->Index = index;
  s->State = state;
  s->Last = last;
  return s;
}

class LoginPage : public ::testing::Test {
 protected:
  // The login connection's owner on a local link, then the page from its template.
  void Make() {
    engine::SceneObject::Create("LoginOwner")->AddComponent<LoginService>();
    h.Step(40);
    auto prefab = ScriptHost::ResourcesLoader::LoadPrefab("login/login");
    ASSERT_TRUE(prefab);
    page = prefab->Instantiate(h.ui().transform());
    ASSERT_TRUE(page);
  }
  std::string Path(const std::string& below) const { return page->Path() + "/" + below; }
  std::string TextAt(const std::string& below) const {
    engine::Transform* t = page->transform()->Find(below);
    if (!t) return "<missing " + below + ">";
    if (auto* f = t->sceneObject()->GetComponent<engine::TextInput>()) return f->text();
    auto* text = t->sceneObject()->GetComponent<engine::Text>();
    return text ? text->text : "<no text>";
  }
  bool Shown(const std::string& below) const {
    engine::Transform* t = page->transform()->Find(below);
    return t && t->sceneObject()->shownInTree();
  }
  void Click(const std::string& below) {
    ASSERT_TRUE(h.Click(Path(below))) << below;
    h.Step(100);  // the press animation, then the action
  }
  // The names of the shown rows, top first.
  std::vector<std::string> Rows() const {
    std::vector<std::string> out;
    engine::Transform* content = page->transform()->Find("serverList/serverBg/listOfSer/Viewport/Content");
    if (!content) return out;
    for (engine::Transform* row : content->children()) {
      if (!row->sceneObject()->ownShown()) continue;
      engine::Transform* name = row->Find("name");
      out.push_back(name ? name->sceneObject()->GetComponent<engine::Text>()->text : "?");
    }
    return out;
  }
  void AnswerLogin(std::vector<std::shared_ptr<LoginSer::ServerInfo>> servers, bool idChecked = true) {
    LoginSer::ResLoginToSer res;
    res.IdChecked = idChecked;
    res.ServerList = std::move(servers);
    h.Reply(LoginSer::MsgId::LoginToSer, res, Connection::Login);
    h.Step(40);
  }

  PageHarness h;
  engine::SceneObject* page = nullptr;
};

// First run: empty fields and no automatic login; the typed login goes out; the answer shows the
// rows by Index with the last-played on top and an unknown state as "维"; nothing is chosen until
// a row is clicked, and the password is remembered in the protected store only.
TEST_F(LoginPage, FirstRunLogsInBuildsTheRowsAndWaitsForAChoice) {
  Make();
  EXPECT_EQ(TextAt("prelogin/account"), "");
  EXPECT_EQ(TextAt("prelogin/pwd"), "");
  h.Step(1500);
  EXPECT_TRUE(h.RequestsOf(LoginSer::MsgId::LoginToSer).empty());

  ASSERT_TRUE(h.Type(Path("prelogin/account"), std::string(20, 'a')));
  ASSERT_TRUE(h.Type(Path("prelogin/pwd"), std::string(30, 'p')));
  Click("prelogin/loginBtn");
  auto req = h.Sent<LoginSer::ReqLoginToSer>(LoginSer::MsgId::LoginToSer);
  ASSERT_TRUE(req) << "20 and 30 characters pass the check";
  EXPECT_EQ(req->Account, std::string(20, 'a'));

  AnswerLogin({Server("1", "一区", 1, 0, false), Server("3", "三区", 3, 5, false), Server("2", "二区", 2, 1, false),
               Server("9", "旧区", 0, 2, true)});
  EXPECT_FALSE(Shown("prelogin"));
  EXPECT_TRUE(Shown("serverList"));
  EXPECT_EQ(Rows(), (std::vector<std::string>{"旧区", "三区", "二区", "一区"}));
  EXPECT_EQ(LoginRules::RememberedAccount(), std::string(20, 'a'));
  EXPECT_EQ(LoginRules::RememberedPassword(), std::string(30, 'p'));
  EXPECT_EQ(TextAt("serverList/serverInfo/serName"), "");

  Click("serverList/startBtn");
  EXPECT_EQ(h.ToastTexts().back(), "未选择服务器");
  Click("serverList/serverInfo/changeBtn");
  // The rows are clones of one template, all of one name: the second row by itself.
  engine::Transform* content = page->transform()->Find("serverList/serverBg/listOfSer/Viewport/Content");
  ASSERT_TRUE(engine::EventRouter::Click(content->NthChild(1)->sceneObject()));
  h.Step(100);
  EXPECT_EQ(TextAt("serverList/serverInfo/serName"), "三区");
  EXPECT_EQ(TextAt("serverList/serverInfo/state"), "维") << "state 5";
  EXPECT_FALSE(Shown("serverList/serverBg"));
  Click("serverList/startBtn");
  ASSERT_FALSE(h.WindowsSeen().empty());
  EXPECT_NE(h.WindowsSeen().back().text.find("即将进入"), std::string::npos);
  EXPECT_NE(h.WindowsSeen().back().text.find("三区"), std::string::npos);
  ASSERT_TRUE(h.PressYes());
  auto choice = h.Sent<LoginSer::ReqChooseGameSer>(LoginSer::MsgId::ChooseGameSer);
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->ChooseUid, "3");
}

// A remembered account logs in by itself 1000 ms after the page wakes, skipping the checks (an
// account of 25 characters); the remembered server is in the chosen box once the rows hold it.
TEST_F(LoginPage, RememberedAccountLogsInAfterOneSecondWithoutTheChecks) {
  const std::string account(25, 'r');
  LoginRules::RememberLogin(account, "pw-remembered");
  LoginRules::RememberServer("二区", "2");
  Make();
  EXPECT_EQ(TextAt("prelogin/account"), account);
  h.Step(900);
  EXPECT_TRUE(h.RequestsOf(LoginSer::MsgId::LoginToSer).empty());
  h.Step(200);
  auto req = h.Sent<LoginSer::ReqLoginToSer>(LoginSer::MsgId::LoginToSer);
  ASSERT_TRUE(req);
  EXPECT_EQ(req->Account, account);
  EXPECT_EQ(req->Pwd, "pw-remembered");
  AnswerLogin({Server("1", "一区", 1, 0, false), Server("2", "二区", 2, 3, true)});
  EXPECT_EQ(TextAt("serverList/serverInfo/serName"), "二区");
  EXPECT_NE(TextAt("serverList/serverInfo/state").find("拥挤"), std::string::npos);
}

// The login and registration checks float their refusal and send nothing; a registration that
// the server answers shows "注册成功", whose closing copies the account into the login panel
// without storing or logging in.
TEST_F(LoginPage, ChecksRefuseAndRegistrationFillsTheLoginPanel) {
  Make();
  struct Case {
    const char* panel;
    std::string account, pwd, toast;
  };
  const Case cases[] = {
      {"prelogin", "", "pw", "账号和密码不能为空"},
      {"prelogin", std::string(21, 'a'), "pw", "账号不符合规范"},
      {"prelogin", "hero", std::string(31, 'p'), "密码不符合规范"},
      {"assign", "he ro", "pw", "账号不符合规范"},
      {"assign", "he ro", "", "密码不符合规范"},
  };
  for (const Case& c : cases) {
    const std::string panel = c.panel;
    if (panel == "assign" && !Shown("assign")) Click("prelogin/regiterBtn");
    ASSERT_TRUE(h.Type(Path(panel + "/account"), c.account));
    ASSERT_TRUE(h.Type(Path(panel + "/pwd"), c.pwd));
    Click(panel == "assign" ? "assign/btn" : "prelogin/loginBtn");
    ASSERT_FALSE(h.ToastTexts().empty());
    EXPECT_EQ(h.ToastTexts().back(), c.toast) << c.account << "/" << c.pwd;
  }
  EXPECT_TRUE(h.RequestsOf(LoginSer::MsgId::LoginToSer).empty());
  EXPECT_TRUE(h.RequestsOf(LoginSer::MsgId::RegisterNewUser).empty());

  ASSERT_TRUE(h.Type(Path("assign/account"), "newhero"));
  ASSERT_TRUE(h.Type(Path("assign/pwd"), "pw-new-1"));
  Click("assign/btn");
  ASSERT_TRUE(h.Sent<LoginSer::ReqRegisterNewUser>(LoginSer::MsgId::RegisterNewUser));
  h.Reply(LoginSer::MsgId::RegisterNewUser, LoginSer::ResRegisterNewUser{}, Connection::Login);
  h.Step(40);
  ASSERT_FALSE(h.WindowsSeen().empty());
  EXPECT_EQ(h.WindowsSeen().back().text, "注册成功");
  ASSERT_TRUE(h.PressConfirm());
  EXPECT_TRUE(Shown("prelogin"));
  EXPECT_FALSE(Shown("assign"));
  EXPECT_EQ(TextAt("prelogin/account"), "newhero");
  EXPECT_EQ(TextAt("assign/account"), "");
  EXPECT_FALSE(LoginRules::HasRememberedAccount());
  EXPECT_TRUE(h.RequestsOf(LoginSer::MsgId::LoginToSer).empty());
}

// The bulletin window closes from its background even before any bulletin came; a bulletin equal
// to the one stored raises no dot, a new one raises it and is stored, and the button opens the
// window with the text and takes the dot off.
TEST_F(LoginPage, BulletinDotAndWindow) {
  PlayerCache::StoreInDevice(Login::kBulletinKey, std::string("旧公告"));
  Make();
  const std::string dot = std::string("bulletinBtn/") + Extend::redDotName;
  Click("bulletinBtn");
  EXPECT_TRUE(Shown("bulletin"));
  Click("bulletin/bg");
  EXPECT_FALSE(Shown("bulletin")) << "the window closes before any bulletin came";

  struct Case {
    const char* line;
    bool dot;
  };
  for (const Case& c : {Case{"旧公告", false}, Case{"新公告", true}}) {
    LoginSer::ResBulletin res;
    res.Line = c.line;
    h.Reply(LoginSer::MsgId::Bulletin, res, Connection::Login);
    h.Step(40);
    EXPECT_EQ(Shown(dot), c.dot) << c.line;
    EXPECT_EQ(TextAt("bulletin/page/text/v/c/content"), c.line);
  }
  EXPECT_EQ(PlayerCache::RestoreInDevice<std::string>(Login::kBulletinKey), "新公告");
  Click("bulletinBtn");
  EXPECT_FALSE(Shown(dot));
  EXPECT_TRUE(Shown("bulletin"));
}

// A login answer whose account has not passed the identity check shows the identity panel; its
// number field shows asterisks only (the console echo never carries the number); the check is
// refused with an empty field, sent with the wait flag otherwise, and its answer hides the panel.
TEST_F(LoginPage, IdentityPanelMasksTheNumberAndHidesOnTheAnswer) {
  Make();
  ASSERT_TRUE(h.Type(Path("prelogin/account"), "hero"));
  ASSERT_TRUE(h.Type(Path("prelogin/pwd"), "pw"));
  Click("prelogin/loginBtn");
  AnswerLogin({Server("1", "一区", 1, 0, false)}, false);
  EXPECT_TRUE(Shown("idCard"));
  EXPECT_TRUE(Shown("serverList"));

  ASSERT_TRUE(h.Type(Path("idCard/page/name"), "张三"));
  Click("idCard/page/Button");
  EXPECT_EQ(h.ToastTexts().back(), "姓名或身份证号不正确");
  EXPECT_TRUE(h.RequestsOf(LoginSer::MsgId::IdCardCheck).empty());

  ASSERT_TRUE(h.Type(Path("idCard/page/id"), "11010519491231002X"));
  EXPECT_EQ(TextAt("idCard/page/id/Text"), std::string(18, '*'));
  Click("idCard/page/Button");
  auto check = h.Sent<LoginSer::ReqIdCardCheck>(LoginSer::MsgId::IdCardCheck);
  ASSERT_TRUE(check);
  EXPECT_EQ(check->Name, "张三");
  EXPECT_EQ(check->IdCard, "11010519491231002X");
  EXPECT_TRUE(h.LastRequest().needWait);
  h.Reply(LoginSer::MsgId::IdCardCheck, LoginSer::ResIdCardCheck{}, Connection::Login);
  h.Step(40);
  EXPECT_FALSE(Shown("idCard"));
}

// The password change: a refusal floats and sends nothing; the change goes out with its three
// fields under the wait flag; its alert ignores the dark mask, and its button brings the login
// panel back without touching the stored password.
TEST_F(LoginPage, PasswordChangeSendsWaitsAndItsAlertClosesOnlyByItsButton) {
  PlayerCache::StoreInDevice(LoginRules::kPasswordKey, std::string("old-pw"));  // no account: no automatic login
  Make();
  Click("prelogin/changePwdBtn");
  EXPECT_TRUE(Shown("pwdPage"));
  EXPECT_FALSE(Shown("prelogin"));
  ASSERT_TRUE(h.Type(Path("pwdPage/account"), "hero"));
  ASSERT_TRUE(h.Type(Path("pwdPage/oldInput"), ""));
  Click("pwdPage/btn");
  EXPECT_EQ(h.ToastTexts().back(), "新密码不符合规则");
  EXPECT_TRUE(h.RequestsOf(LoginSer::MsgId::ChangePwd).empty());

  ASSERT_TRUE(h.Type(Path("pwdPage/oldInput"), "old-pw"));
  ASSERT_TRUE(h.Type(Path("pwdPage/pwd"), "new-pw"));
  Click("pwdPage/btn");
  auto req = h.Sent<LoginSer::ReqChangePwd>(LoginSer::MsgId::ChangePwd);
  ASSERT_TRUE(req);
  EXPECT_EQ(req->Account, "hero");
  EXPECT_EQ(req->OldPwd, "old-pw");
  EXPECT_EQ(req->NewPwd, "new-pw");
  EXPECT_TRUE(h.LastRequest().needWait);
  h.Reply(LoginSer::MsgId::ChangePwd, LoginSer::ResChangePwd{}, Connection::Login);
  h.Step(40);
  ASSERT_FALSE(h.WindowsSeen().empty());
  EXPECT_EQ(h.WindowsSeen().back().text, "密码修改成功，请牢记密码");
  h.PressMask();
  EXPECT_EQ(h.OpenWindowCount(), 1) << "the mask does not close it";
  ASSERT_TRUE(h.PressConfirm());
  EXPECT_EQ(h.OpenWindowCount(), 0);
  EXPECT_TRUE(Shown("prelogin"));
  EXPECT_FALSE(Shown("pwdPage"));
  EXPECT_EQ(LoginRules::RememberedPassword(), "old-pw");
}

// The choice answer closes the login connection and opens the game connection; when the game
// server then takes no login and the page comes back, a new login connection opens and the last
// login goes out on it, so the list can be used to choose again.
TEST_F(LoginPage, BackFromARefusedGameLoginTheListWorksOnANewLoginConnection) {
  engine::SceneObject::Create("NetServices")->AddComponent<LogicService>();
  LoginRules::RememberServer("二区", "2");
  Make();
  ASSERT_TRUE(h.Type(Path("prelogin/account"), "hero"));
  ASSERT_TRUE(h.Type(Path("prelogin/pwd"), "pw"));
  Click("prelogin/loginBtn");
  AnswerLogin({Server("2", "二区", 2, 0, true)});
  Click("serverList/startBtn");
  ASSERT_TRUE(h.PressYes());
  LoginSer::ResChooseGameSer choice;
  choice.Addr = "127.0.0.1";
  choice.Port = 7001;
  choice.Token = "tok";
  h.Reply(LoginSer::MsgId::ChooseGameSer, choice, Connection::Login);
  h.Step(100);
  EXPECT_TRUE(h.Link(Connection::Login).closed());
  EXPECT_FALSE(page->shownInTree()) << "handed over";
  auto gameLogin = h.Sent<LogicSer::ReqLogin>(LogicSer::MsgId::Login);
  ASSERT_TRUE(gameLogin);
  EXPECT_EQ(gameLogin->Token, "tok");

  h.Reply(LogicSer::MsgId::Login, LogicSer::ResLogin{});
  h.Step(100);
  ASSERT_TRUE(page->shownInTree()) << "back to the login page";
  EXPECT_FALSE(h.Link(Connection::Login).closed()) << "a new login connection";
  // The game login shares the id 2000: only the login connection's requests count here.
  std::vector<std::shared_ptr<LoginSer::ReqLoginToSer>> logins;
  for (const auto& r : h.RequestsOf(LoginSer::MsgId::LoginToSer))
    if (r.connection == Connection::Login) logins.push_back(std::dynamic_pointer_cast<LoginSer::ReqLoginToSer>(r.record));
  ASSERT_EQ(logins.size(), 2u);
  auto again = logins.back();
  ASSERT_TRUE(again);
  EXPECT_EQ(again->Account, "hero");
  AnswerLogin({Server("2", "二区", 2, 0, true)});
  EXPECT_EQ(Rows(), (std::vector<std::string>{"二区"}));
  ASSERT_TRUE(h.PressConfirm()) << "the refusal's alert";
  Click("serverList/startBtn");
  ASSERT_TRUE(h.PressYes());
  EXPECT_EQ(h.RequestsOf(LoginSer::MsgId::ChooseGameSer).size(), 2u);
}

// The name list splits at every line feed, keeping an empty last entry and carriage returns.
TEST(CreateRoleNames, SplitAtEveryLineFeed) {
  EXPECT_EQ(CreateRole::SplitNames("甲\n乙\n丙\n"), (std::vector<std::string>{"甲", "乙", "丙", ""}));
  EXPECT_EQ(CreateRole::SplitNames("甲\r\n乙"), (std::vector<std::string>{"甲\r", "乙"}));
  EXPECT_EQ(CreateRole::SplitNames(""), (std::vector<std::string>{""}));
}

// The page offers a name from the list; a name with "@" is refused, any other is sent as typed;
// the answer starts loading, removes the page and makes the new role the player model.
TEST(CreateRolePage, OffersAListedNameRefusesAtSignsAndHandsOverOnTheAnswer) {
  PageHarness h;
  auto game = h.Connect(Connection::Game);
  auto prefab = ScriptHost::ResourcesLoader::LoadPrefab("createRole/createRole");
  ASSERT_TRUE(prefab);
  engine::SceneObject* page = prefab->Instantiate(h.ui().transform());
  ASSERT_TRUE(page);
  auto* create = page->GetComponent<CreateRole>();
  ASSERT_TRUE(create);
  ASSERT_FALSE(create->names().empty());
  auto* field = page->transform()->Find("roleName")->sceneObject()->GetComponent<engine::TextInput>();
  const auto& names = create->names();
  EXPECT_NE(std::find(names.begin(), names.end(), field->text()), names.end()) << field->text();

  const std::string path = page->Path();
  ASSERT_TRUE(h.Type(path + "/roleName", "侠@客"));
  ASSERT_TRUE(h.Click(path + "/ConfirmBtn"));
  h.Step(100);
  EXPECT_EQ(h.ToastTexts().back(), "名字不合法");
  EXPECT_TRUE(h.RequestsOf(LogicSer::MsgId::CreateNewRole).empty());

  ASSERT_TRUE(h.Type(path + "/roleName", "侠 客 1.0"));
  ASSERT_TRUE(h.Click(path + "/ConfirmBtn"));
  h.Step(100);
  auto req = h.Sent<LogicSer::ReqCreateNewRole>(LogicSer::MsgId::CreateNewRole);
  ASSERT_TRUE(req);
  EXPECT_EQ(req->Name, "侠 客 1.0");
  EXPECT_FALSE(h.LastRequest().needWait);

  LogicSer::ResCreateNewRole res;
  res.Info = std::make_shared<LogicSer::AccountInfo>();
  res.Info->Name = "侠 客 1.0";
  h.Reply(LogicSer::MsgId::CreateNewRole, res);
  h.Step(40);
  EXPECT_FALSE(h.ui().transform()->Find("createRole"));
  ASSERT_TRUE(ServerData::roleInfo);
  EXPECT_EQ(ServerData::roleInfo->Name, "侠 客 1.0");
  EXPECT_TRUE(h.ui().loadingPage->shownInTree()) << "the loading sequence started";
}

}  // namespace
