// The battle loop of the local development servers, played back through a real game
// connection: the start map's package gives the server and the view the same walkable cells,
// spawns land on them, kills give loot and experience, and a tap walks the role with the
// server's answers.
#include <chrono>

#include "battle_fixture.h"
#include "foundation/host/utils_extend_ui.h"
#include "protocol/logic/account.h"
#include "protocol/login/login_ser.h"
#include "tests/support/devserver/in_process.h"
#include "tools/devserver/dev_server.h"
#include "tools/peer/frame_client.h"

namespace battle_test {
namespace {

using namespace std::chrono_literals;

template <class Res, class Req>
std::shared_ptr<Res> Call(peer::FrameClient& client, int32_t id, const Req& request) {
  if (!client.SendRecord(id, request)) return nullptr;
  auto frame = client.TakeIf([id](const peer::FrameClient::Frame& f) { return f.msgId == id; }, 5s);
  std::shared_ptr<Res> out;
  if (frame) Serializer::Proto::TryUnmarshal(frame->body, out);
  return out;
}

class DevServerBattleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OptionPage::skillEffect = OptionPage::dropEffect = OptionPage::dmgTextEffect = OptionPage::dropTextEffect =
        OptionPage::qualitySet = true;
    test_devserver::StartInProcess(
        server, test_devserver::InProcessOptions(h.dataFolder() / "server", QUORIN_BUILTIN_ASSETS, 600000));
  }
  void TearDown() override {
    if (server) server->Stop();
  }
  // Registers an account and chooses the second server: the game login token.
  std::string Token() {
    peer::FrameClient login;
    if (!login.Connect("127.0.0.1", server->loginPort())) return "";
    LoginSer::ReqRegisterNewUser reg;
    reg.Account = "hero01";
    reg.Pwd = "secret-pw-1";
    reg.Platform = "Android";
    Call<LoginSer::ResRegisterNewUser>(login, static_cast<int32_t>(LoginSer::MsgId::RegisterNewUser), reg);
    LoginSer::ReqLoginToSer in;
    in.Account = "hero01";
    in.Pwd = "secret-pw-1";
    in.Version = 1;
    if (!Call<LoginSer::ResLoginToSer>(login, static_cast<int32_t>(LoginSer::MsgId::LoginToSer), in)) return "";
    LoginSer::ReqChooseGameSer choose;
    choose.ChooseUid = "2";
    auto chosen = Call<LoginSer::ResChooseGameSer>(login, static_cast<int32_t>(LoginSer::MsgId::ChooseGameSer), choose);
    return chosen ? chosen->Token.str() : "";
  }

  harness::PageHarness h{harness::PageHarnessOptions{harness::PageHarnessOptions::Links::Sockets}};
  std::unique_ptr<devserver::DevServer> server;
};

TEST_F(DevServerBattleTest, TheStartMapsBattleLoopPlaysBackOnTheView) {
  const std::string token = Token();
  ASSERT_FALSE(token.empty());
  bool connected = false;
  auto net = h.Connect(Protocol::Connection::Game, [&connected] { connected = true; }, "127.0.0.1", server->gamePort());
  ASSERT_TRUE(net);
  Extend::RegisterErrorMsg(net, nullptr);
  ASSERT_TRUE(h.StepUntil([&] { return connected; }));

  // Token login and role creation, as the login page and the role page do.
  std::shared_ptr<LogicSer::AccountInfo> role;
  bool newHuman = false;
  net->SendAndListen<LogicSer::ReqLogin, LogicSer::ResLogin>(
      MsgId::Login, [&token](LogicSer::ReqLogin& r) { r.Token = token; },
      [&newHuman](std::shared_ptr<LogicSer::ResLogin> res) { newHuman = res->IsNewHuman; }, false);
  ASSERT_TRUE(h.StepUntil([&] { return newHuman; }));
  net->SendAndListen<LogicSer::ReqCreateNewRole, LogicSer::ResCreateNewRole>(
      MsgId::CreateNewRole, [](LogicSer::ReqCreateNewRole& r) { r.Name = "勇士"; },
      [&role](std::shared_ptr<LogicSer::ResCreateNewRole> res) { role = res->Info; }, false);
  ASSERT_TRUE(h.StepUntil([&] { return role != nullptr; }));
  ServerData::SetRoleData(role);
  const int64_t self = ServerData::GetRoleUid();

  BattleInstance* view = BattleInstance::CreateView();
  ASSERT_NE(view, nullptr);
  h.Step(20);
  view->StartBattle();
  ASSERT_EQ(view->curMapCnf()->Name, "新手村");
  net->SendAndListen<LogicSer::ReqEnterGame, LogicSer::ResEnterGame>(
      MsgId::EnterGame, [](std::shared_ptr<LogicSer::ResEnterGame>) {}, false);
  ASSERT_TRUE(h.StepUntil([&] { return view->FindRoleInMap(self) && view->RoleMap.size() > 1; }));

  // Everything stands on the cells the map's package calls walkable, where the view draws it.
  for (const auto& [uid, ref] : view->RoleMap) {
    const auto& at = ref->roleNetBean->Location;
    EXPECT_TRUE(view->CanPassPoint({at->X, -at->Y, 0})) << uid;
  }
  EXPECT_TRUE(h.Noticed(engine::Notices::kBattle, "出现 鸡") || h.Noticed(engine::Notices::kBattle, "出现 鹿") ||
              h.Noticed(engine::Notices::kBattle, "出现 稻草人"));

  // The role fights on its own: kills give experience or loot.
  const int64_t exp = ServerData::roleInfo->CurExp, gold = ServerData::goldCnt();
  const int32_t level = ServerData::GetRoleLv();
  ASSERT_TRUE(h.StepUntil(
      [&] {
        return ServerData::roleInfo->CurExp != exp || ServerData::goldCnt() != gold || ServerData::GetRoleLv() != level;
      },
      20s));
  bool killed = false;
  for (const auto& n : h.Notices())
    if (n.kind == engine::Notices::kBattle && n.text.find("被击杀") != std::string::npos) killed = true;
  EXPECT_TRUE(killed);

  // A tap on a free neighbouring cell once the role stops fighting: the server grants the step
  // and the role walks there.
  bool stopped = false;
  net->SendAndListen<LogicSer::ReqPlayerStopBattleLogic, LogicSer::ResPlayerStopBattleLogic>(
      MsgId::PlayerStopBattleLogic, [](LogicSer::ReqPlayerStopBattleLogic& r) { r.Stop = true; },
      [&stopped](std::shared_ptr<LogicSer::ResPlayerStopBattleLogic>) { stopped = true; }, false);
  ASSERT_TRUE(h.StepUntil([&] { return stopped; }));
  h.Step(400);  // moves already on their way end
  const auto& here = view->FindRoleInMap(self)->roleNetBean->Location;
  engine::CellVector target{here->X, -here->Y, 0};
  for (const auto& c : UtilsExtend::EightRound(target, 1))
    if (view->CanPassPoint(c)) {
      target = c;
      break;
    }
  h.ClearRequests();
  view->getTileCenter(view->rolePoolCanvas->LocalToWorld(view->GetPostionByXY(target.x, -target.y)));
  ASSERT_EQ(h.RequestsOf(MsgId::MoveStick).size(), 1u);
  EXPECT_TRUE(h.StepUntil([&] {
    const auto& at = view->FindRoleInMap(self)->roleNetBean->Location;
    return at->X == target.x && at->Y == -target.y;
  }));
  for (const auto& line : h.LogTexts(engine::LogLevel::Error))
    EXPECT_TRUE(line == "load config" || line.find_first_not_of("0123456789") == std::string::npos) << line;
}

}  // namespace
}  // namespace battle_test
