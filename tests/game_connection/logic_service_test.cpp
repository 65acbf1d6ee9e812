// The game connection's owner on local links: opening and re-pointing the connection, the shared
// mail and warehouse requests, and the relogin's outcomes (a role, no role, no token).
#include "services/login_service.h"
#include "protocol/login/login_ser.h"
#include "tests/game_connection/game_fixture.h"

namespace game_test {
namespace {

using Connection = Protocol::Connection;

class LogicServiceTest : public LocalGameTest {
 protected:
  // The whole entry of an existing role, answered.
  void EnterTheGame() {
    LogIn();
    ReplyLoading();
    h.Frames(6);
    h.Reply(MsgId::EnterGame, LogicSer::ResEnterGame{});
    h.Step(20);
    h.Reply(MsgId::OfflineReward, LogicSer::ResOfflineReward{});
    h.Step(20);
    ASSERT_TRUE(h.PressConfirm());
    ASSERT_EQ(logic->entry(), Entry::InGame);
  }
  // The game connection drops; 5 s later it is back and the relogin opens a login connection.
  void DropAndReconnect() {
    h.Link(Connection::Game).Drop();
    h.Step(5100);
  }
  // The login server's side of the relogin chain, handing out the token.
  void AnswerChain(const std::string& fresh) {
    h.Reply(LoginSer::MsgId::LoginToSer, LoginSer::ResLoginToSer{}, Connection::Login);
    h.Step(20);
    LoginSer::ResChooseGameSer chosen;
    chosen.Token = fresh;
    h.Reply(LoginSer::MsgId::ChooseGameSer, chosen, Connection::Login);
    h.Step(20);
  }
  int Count(MsgId id) const { return static_cast<int>(h.RequestsOf(id).size()); }
};

TEST_F(LogicServiceTest, StartNetElsewhereClosesTheOldConnectionFirstAndOnTheSameEndpointDoesNothing) {
  int connects = 0;
  logic->StartNet("127.0.0.1", 7001, "t1", [&] { ++connects; });
  h.Step(20);
  ASSERT_EQ(connects, 1);
  harness::LocalLink& link = h.Link();

  // The same endpoint while up: the token is kept, nothing reconnects, the action does not run.
  logic->StartNet("127.0.0.1", 7001, "t2", [&] { ++connects; });
  h.Step(20);
  EXPECT_EQ(LogicService::token, "t2");
  EXPECT_EQ(connects, 1);
  EXPECT_EQ(link.connects(), 1);

  // Another endpoint: the old connection closes, the same connection object opens there.
  logic->StartNet("127.0.0.2", 7002, "t3", [&] { connects += 10; });
  EXPECT_EQ(link.connects(), 2);
  h.Step(20);
  EXPECT_EQ(connects, 11);
  EXPECT_EQ(&h.Link(), &link);
  EXPECT_EQ(logic->net->GetNetUrl(), "127.0.0.2:7002");
  EXPECT_EQ(LogicService::addr, "127.0.0.2");
  EXPECT_EQ(LogicService::port, 7002);
}

TEST_F(LogicServiceTest, MailAndWarehouseRequests) {
  logic->StartNet("127.0.0.1", 7001, "t", nullptr);
  h.Step(20);
  bool read = false;
  logic->ReadMail([&](auto) { read = true; }, {"a", "b", "c"});
  auto sent = h.Sent<LogicSer::ReqReadMail>(MsgId::ReadMail);
  ASSERT_TRUE(sent);
  EXPECT_TRUE(h.LastRequest().needWait);
  ASSERT_EQ(sent->MailUidList.size(), 3u);
  for (const auto& [id, flag] : sent->MailUidList) EXPECT_FALSE(flag) << id;
  EXPECT_TRUE(sent->MailUidList.Contains("b"));
  h.Reply(MsgId::ReadMail, LogicSer::ResReadMail{});
  h.Step(20);
  EXPECT_TRUE(read);

  // A stackable item into the warehouse keeps the count it had when the request went out.
  auto potion = MakeItem(kPotion, 6, 31);
  h.Role().Package->Items.push_back(potion);
  bool stored = false;
  logic->InsertStorage(potion, [&] { stored = true; });
  EXPECT_EQ(h.Sent<LogicSer::ReqInsertItemToStorage>(MsgId::InsertItemToStorage)->ItemUid, 31);
  h.Reply(MsgId::InsertItemToStorage, LogicSer::ResInsertItemToStorage{});
  h.Step(20);
  EXPECT_TRUE(stored);
  EXPECT_EQ(BagCount(kPotion), 0);
  ASSERT_EQ(ServerData::GetStorage().size(), 1u);
  EXPECT_EQ(ServerData::GetStorage()[0]->Count, 6);

  logic->TakeItemFormStorage(potion, nullptr);
  h.Reply(MsgId::TakeItemFormStorage, LogicSer::ResTakeItemFormStorage{});
  h.Step(20);
  EXPECT_TRUE(ServerData::GetStorage().empty());
}

TEST_F(LogicServiceTest, ReloginTakesTheRoleReentersAndSaysSoOnlyOnceTheEntryIsBack) {
  engine::SceneObject::Create("LoginOwner")->AddComponent<LoginService>();
  LoginService::account = "hero";
  LoginService::ChooseUid = "2";
  EnterTheGame();
  h.ClearRequests();

  // A login reply without a role: nothing taken over, the player is told.
  DropAndReconnect();
  AnswerChain("fresh-a");
  auto token = h.Sent<LogicSer::ReqLogin>(MsgId::Login);
  ASSERT_TRUE(token);
  EXPECT_EQ(token->Token, "fresh-a");
  EXPECT_EQ(LogicService::token, "token-1") << "the stored token stays";
  const auto role = ServerData::roleInfo;
  h.Reply(MsgId::Login, LogicSer::ResLogin{});
  h.Step(20);
  EXPECT_EQ(ServerData::roleInfo, role);
  EXPECT_EQ(h.Alerts(), std::vector<std::string>{LogicService::kReloginRefused});
  EXPECT_EQ(Count(MsgId::EnterGame), 0);
  ASSERT_TRUE(h.PressConfirm());

  // With a role: taken over, entered again, the mail reloaded; "重连成功" once the entry's reply came.
  DropAndReconnect();
  AnswerChain("fresh-b");
  h.ClearRequests();
  auto fresh = ServerRole(900001);
  fresh->Level = 13;
  h.Reply(MsgId::Login, LoginReply(fresh));
  h.Step(20);
  EXPECT_EQ(ServerData::GetRoleLv(), 13);
  EXPECT_EQ(RequestIds(h), (std::vector<int32_t>{Id(MsgId::EnterGame), Id(MsgId::MailList)}));
  EXPECT_TRUE(h.ToastTexts().empty());
  LogicSer::ResMailList mails;
  mails.MailList = {MakeMail("x")};
  h.Reply(MsgId::MailList, mails);
  h.Reply(MsgId::EnterGame, LogicSer::ResEnterGame{});
  h.Step(20);
  EXPECT_EQ(h.ToastTexts(), std::vector<std::string>{LogicService::kReconnected});
  ASSERT_EQ(ServerData::mailBox.size(), 1u);
  EXPECT_EQ(ServerData::mailBox[0]->MailId, "x");
  EXPECT_EQ(Count(MsgId::OfflineReward), 1) << "the entry's reply asks for the offline reward again";

  // A later token login replaces the relogin's handler again.
  logic->LoginToSer([](auto) {});
  EXPECT_EQ(logic->entry(), Entry::LoggingIn);
}

TEST_F(LogicServiceTest, AReloginThatGetsNoTokenTriesAgain) {
  engine::SceneObject::Create("LoginOwner")->AddComponent<LoginService>();
  LoginService::account = "hero";
  EnterTheGame();
  DropAndReconnect();
  h.Reply(LoginSer::MsgId::LoginToSer, LoginSer::ResLoginToSer{}, Connection::Login);
  h.Step(20);
  h.Error(LoginSer::MsgId::ChooseGameSer, 1, "服务器不存在", Connection::Login);
  h.Step(20);
  const size_t chains = h.RequestsOf(LoginSer::MsgId::LoginToSer).size();
  EXPECT_EQ(h.LoadingMasks(), 1) << "Reconnecting...";
  h.Step(5100);
  EXPECT_EQ(h.RequestsOf(LoginSer::MsgId::LoginToSer).size(), chains + 1) << "a second chain";
  AnswerChain("fresh-c");
  EXPECT_EQ(h.Sent<LogicSer::ReqLogin>(MsgId::Login)->Token, "fresh-c");
}

}  // namespace
}  // namespace game_test
