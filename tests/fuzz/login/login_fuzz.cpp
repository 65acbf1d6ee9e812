// The login server's replies and pushes as the login page applies them. The scene is the
// application's own game scene with its connection owners and its login page; the player has
// registered, changed the password, logged in, sent the identity check and chosen a server, so
// every handler the login connection has is in place (the login, registration, password,
// identity, server choice and bulletin replies, and the notice of a newer client). A message of
// any of these ids, with any body, is read as its record class and applied; a body that does not
// read is logged and dropped. What must hold:
//
// - the client keeps running (no crash, no sanitizer report, no exception out of the frame loop);
// - a login answer that reads shows one server row per server it holds, named as the server, in
//   the order of the list's rules;
// - the password the player typed is never shown in a notice nor written to the log;
// - a server choice that hands over to the game connection leaves the page able to come back:
//   once the game server refuses the login, the page shows again and logs in anew.
//
// Input: one byte choosing the message id, then the body. The common protocol's error push is
// left out (its policy has a target of its own).
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event_router.h"
#include "engine/core/scene_object.h"
#include "engine/core/notices.h"
#include "engine/ui/text.h"
#include "services/login_rules.h"
#include "services/login_service.h"
#include "protocol/login/login_ser.h"
#include "protocol/logic/logic_ser.h"
#include "protocol/registry/registry.h"
#include "protocol/serializer/proto.h"
#include "shell/ui/ui_manager.h"
#include "tests/fuzz/driver/fuzz_target.h"
#include "tests/fuzz/scenes/scenes.h"

namespace {

using harness::PageHarness;
using LoginSer::MsgId;
using Connection = Protocol::Connection;

constexpr const char* kAccount = "fuzzplayer";
// The password the player types; no reply may bring it to the screen or the log.
constexpr const char* kPwd = "Qw7-pass-Zr4";
constexpr const char* kNewPwd = "Nx2-pass-Lk9";
constexpr const char* kRows = "serverList/serverBg/listOfSer/Viewport/Content";

PageHarness* g_h = nullptr;
std::vector<int32_t> g_ids;  // ids the login server sends that reach a handler, in registration order
// The last login answer that was read, as the page received it.
std::shared_ptr<LoginSer::ResLoginToSer> g_answer;
// Notices since the last input.
std::vector<engine::Notice> g_notices;

std::shared_ptr<LoginSer::ServerInfo> Server(const char* uid, const char* name, int index, int state, bool last) {
  auto s = std::make_shared<LoginSer::ServerInfo>();
  s->Uid = uid;
  s->Name = name;
  s->Index = index;
  s->State = state;
  s->Last = last;
  return s;
}

// The answer of a login, as the development login server gives it.
LoginSer::ResLoginToSer LoginAnswer(bool idChecked) {
  LoginSer::ResLoginToSer res;
  res.IdChecked = idChecked;
  res.ServerList = {Server("1", "龙城一区", 1, 3, false), Server("2", "龙城二区", 2, 0, true),
                    Server("3", "新区", 3, 1, false)};
  return res;
}

engine::SceneObject* Page() {
  engine::SceneObject* page = UIManager::Page(UIManager::UIType::Login);
  if (!page) Fuzz::Fail("the login page is gone");
  return page;
}

std::string At(std::string_view below) { return Page()->Path() + "/" + std::string(below); }

void Click(std::string_view below) {
  if (!g_h->Click(At(below))) Fuzz::Fail("the login page's " + std::string(below) + " could not be clicked");
  g_h->Step(100);
}

void Type(std::string_view below, std::string_view text) {
  if (!g_h->Type(At(below), text)) Fuzz::Fail("the login page's " + std::string(below) + " took no text");
}

void Answer(MsgId id, const Serializer::ISerializable& record) {
  g_h->ReplyBytes(id, Serializer::Proto::Marshal(record), Connection::Login);
  g_h->Step(40);
}

bool Shown(std::string_view below) {
  engine::Transform* t = Page()->transform()->Find(below);
  return t && t->sceneObject()->shownInTree();
}

// Every panel of the page used once on the login connection as it stands, so that each reply
// has its handler there; the page ends on the server list with a server chosen.
void UseEveryPanel() {
  PageHarness& h = *g_h;
  while (h.TopWindow() && (h.PressConfirm() || h.PressNo())) {
  }
  if (Shown("serverList")) Click("serverList/backBtn");
  Click("prelogin/regiterBtn");
  Type("assign/account", kAccount);
  Type("assign/pwd", kPwd);
  Click("assign/btn");
  LoginSer::ResRegisterNewUser registered;
  registered.Succeed = true;
  Answer(MsgId::RegisterNewUser, registered);
  if (!h.PressConfirm()) Fuzz::Fail("no alert after the registration");

  Click("prelogin/changePwdBtn");
  Type("pwdPage/account", kAccount);
  Type("pwdPage/oldInput", kPwd);
  Type("pwdPage/pwd", kNewPwd);
  Click("pwdPage/btn");
  Answer(MsgId::ChangePwd, LoginSer::ResChangePwd{});
  if (!h.PressConfirm()) Fuzz::Fail("no alert after the password change");

  Type("prelogin/account", kAccount);
  Type("prelogin/pwd", kPwd);
  Click("prelogin/loginBtn");
  Answer(MsgId::LoginToSer, LoginAnswer(false));
  Type("idCard/page/name", "张三");
  Type("idCard/page/id", "110101199003070000");
  Click("idCard/page/Button");
  Answer(MsgId::IdCardCheck, LoginSer::ResIdCardCheck{});

  Click("serverList/serverInfo/changeBtn");
  engine::Transform* rows = Page()->transform()->Find(kRows);
  if (!rows || rows->childTotal() == 0 || !engine::EventRouter::Click(rows->NthChild(0)->sceneObject()))
    Fuzz::Fail("no server row to choose");
  h.Step(100);
  Click("serverList/startBtn");
  if (!h.PressYes()) Fuzz::Fail("no question before entering the server");
  // A choice that names no usable endpoint: the page stays, its handler in place.
  Answer(MsgId::ChooseGameSer, LoginSer::ResChooseGameSer{});
  while (h.TopWindow() && (h.PressConfirm() || h.PressNo())) {
  }
}

void Init() {
  static PageHarness h{[] {
    harness::PageHarnessOptions options;
    options.dataParent = Fuzz::Scratch();
    options.connectionOwners = true;
    options.loginPage = true;
    return options;
  }()};
  g_h = &h;
  h.Step(200);
  engine::Notices::Subscribe([](const engine::Notice& n) { g_notices.push_back(n); });
  SocketTcp::receiveObserver = [](Connection connection, int32_t id, const SocketTcp::Record& record) {
    if (connection == Connection::Login && id == static_cast<int32_t>(MsgId::LoginToSer))
      g_answer = std::dynamic_pointer_cast<LoginSer::ResLoginToSer>(record);
  };
  UseEveryPanel();
  g_ids = Fuzz::HandledIds(h, Connection::Login);
  if (g_ids.size() < 6) Fuzz::Fail("the login page handles almost nothing: " + std::to_string(g_ids.size()) + " ids");
  UseEveryPanel();
  h.ClearSeen();
}

// After a server choice handed over to the game connection: the game server refuses the login,
// the page comes back and logs in again, and every panel is used again on the new connection.
void ComeBack() {
  PageHarness& h = *g_h;
  h.ClearRequests();
  h.Reply(LogicSer::MsgId::Login, LogicSer::ResLogin{}, Connection::Game);
  h.Step(200);
  if (!Page()->shownInTree()) Fuzz::Fail("the login page did not come back after the game server refused the login");
  while (h.TopWindow() && h.PressConfirm()) {
  }
  bool relogged = false;
  for (const auto& r : h.Requests())
    relogged |= r.connection == Connection::Login && r.msgId == static_cast<int32_t>(MsgId::LoginToSer);
  if (!relogged) Fuzz::Fail("the login page came back without logging in again");
  Answer(MsgId::LoginToSer, LoginAnswer(true));
  UseEveryPanel();
}

// The names on the shown server rows, top first.
std::vector<std::string> RowNames() {
  std::vector<std::string> names;
  engine::Transform* content = Page()->transform()->Find(kRows);
  if (!content) return names;
  for (engine::Transform* row : content->children()) {
    if (!row->sceneObject()->ownShown()) continue;
    engine::Transform* name = row->Find("name");
    auto* text = name ? name->sceneObject()->GetComponent<engine::Text>() : nullptr;
    names.push_back(text ? text->text : "?");
  }
  return names;
}

bool Holds(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

int g_count = 0;

void One(const uint8_t* data, size_t size) {
  if (size < 1) return;
  PageHarness& h = *g_h;
  const int32_t id = g_ids[data[0] % g_ids.size()];
  const std::string_view body = Fuzz::Text(data + 1, size - 1);
  g_answer.reset();
  g_notices.clear();
  Fuzz::ClearCapturedLog();
  Fuzz::CaptureLog(true);
  h.ReplyBytes(id, std::vector<uint8_t>(data + 1, data + size), Connection::Login);
  h.Step(40);
  Fuzz::CaptureLog(false);

  if (g_answer) {
    std::vector<std::string> expected;
    for (const auto& server : LoginRules::SortServers(g_answer->ServerList)) expected.push_back(server->Name.str());
    Fuzz::Check(RowNames() == expected, "the server rows are not the servers of the login answer");
  }
  // A reply may carry the password's text itself; only then may it show.
  for (const char* pwd : {kPwd, kNewPwd}) {
    if (Holds(body, pwd)) continue;
    for (const engine::Notice& n : g_notices) Fuzz::Check(!Holds(n.text, pwd), "a notice shows the password");
    for (const auto& [level, line] : Fuzz::CapturedLog()) Fuzz::Check(!Holds(line, pwd), "the log holds the password");
  }
  if (!Page()->shownInTree()) ComeBack();

  // Windows a reply opened are closed now and then, so the scene stays the size of a game.
  if (++g_count % 64 == 0) Fuzz::Tidy(h);
}

// Real replies as the login server writes them, then each message's record at its defaults and
// with every field filled.
std::vector<Fuzz::Input> Seeds() {
  std::vector<Fuzz::Input> seeds;
  auto add = [&seeds](MsgId id, const Serializer::ISerializable& record) {
    const auto at = std::find(g_ids.begin(), g_ids.end(), static_cast<int32_t>(id));
    if (at == g_ids.end()) return;
    Fuzz::Input in{static_cast<uint8_t>(at - g_ids.begin())};
    const std::vector<uint8_t> body = Serializer::Proto::Marshal(record);
    in.insert(in.end(), body.begin(), body.end());
    seeds.push_back(std::move(in));
  };
  add(MsgId::LoginToSer, LoginAnswer(true));
  add(MsgId::LoginToSer, LoginAnswer(false));
  LoginSer::ResChooseGameSer choice;
  choice.Addr = "127.0.0.1";
  choice.Port = 7001;
  choice.Token = "3f9a2c7e-token";
  choice.ChatAddr = "127.0.0.1";
  choice.ChatPort = 7002;
  add(MsgId::ChooseGameSer, choice);
  LoginSer::ResRegisterNewUser registered;
  registered.Succeed = true;
  add(MsgId::RegisterNewUser, registered);
  add(MsgId::ChangePwd, LoginSer::ResChangePwd{});
  LoginSer::ResBulletin bulletin;
  bulletin.Line = "<color=yellow>新服开启</color>\n今晚八点维护，预计一小时。";
  add(MsgId::Bulletin, bulletin);
  add(MsgId::IdCardCheck, LoginSer::ResIdCardCheck{});
  LoginSer::NewClientNotify newer;
  newer.Url = "https://example.com/download/quorin";
  add(MsgId::NewClientNotify, newer);
  for (size_t index = 0; index < g_ids.size(); ++index) {
    const Protocol::MessageEntry* m = Protocol::Registry::Instance().Find(Connection::Login, g_ids[index]);
    for (const bool filled : {false, true}) {
      auto record = m->reply->create();
      if (filled) m->reply->fill(*record, index);
      const std::vector<uint8_t> body = Serializer::Proto::Marshal(*record);
      Fuzz::Input in{static_cast<uint8_t>(index)};
      in.insert(in.end(), body.begin(), body.end());
      seeds.push_back(std::move(in));
    }
  }
  return seeds;
}

std::vector<std::string> Tokens() {
  return {std::string("\x01", 1), std::string("\xff\xff\xff\x7f", 4), std::string("\x00\x00\x00\x80", 4),
          std::string("\x7f", 1), std::string("\xff\xff\xff\xff\x0f", 5), "127.0.0.1", "::1", "https://",
          "<color=red>", "</color>"};
}

}  // namespace

const Fuzz::Target& Fuzz::TheTarget() {
  static const Target target{"login", 1, Init, One, Seeds, Tokens};
  return target;
}
