// The login server: bulletin, registration, login, password change, identity check, the server
// list and the choice, each refusal as the common error push with a level and a text.
#include "tests/devserver/devserver_fixture.h"

namespace devserver_test {
namespace {

using LoginSer::MsgId;

// A fatal assertion failing in SetUp makes GoogleTest skip the test body, so no test here runs on
// a client that failed to connect.
class LoginServerTest : public DevServerTest {
 protected:
  // The base fixture is set up first and the server started second, because the port to connect to
  // is asked of the running server.
  void SetUp() override {
    DevServerTest::SetUp();
    StartServer();
    ASSERT_TRUE(Connect(login, server->loginPort()));
  }
  // Being logged in belongs to this connection: the identity check and the server choice are
  // refused with "请先登录" until a Login on it has succeeded.
  FrameClient login;
};

TEST_F(LoginServerTest, BulletinAndRegistrationWithItsRefusals) {
  auto bulletin = Call<LoginSer::ResBulletin>(login, Id(MsgId::Bulletin), LoginSer::ReqBulletin{});
  ASSERT_TRUE(bulletin.reply);
  EXPECT_EQ(bulletin.reply->Line.str(), options.bulletin);

  // Registered first, so that the first case below meets a name already taken. Its password
  // differs, which shows that the name alone decides.
  Register(login, "hero01", "pw-hero-01");
  struct Case {
    const char* account;
    const char* pwd;
    const char* text;
  };
  // The long name has 21 letters and the long password 31 characters. "hero02" is not registered
  // at any point, so its two cases can fail on the password but not as duplicates.
  for (const Case& c :
       {Case{"hero01", "other-pw", "账号已存在"}, Case{"with space", "pw", "账号不符合规范"},
        Case{"", "pw", "账号不符合规范"}, Case{"abcdefghijklmnopqrstu", "pw", "账号不符合规范"},
        Case{"hero02", "", "密码不符合规范"},
        Case{"hero02", "0123456789012345678901234567890", "密码不符合规范"}}) {
    LoginSer::ReqRegisterNewUser req;
    req.Account = c.account;
    req.Pwd = c.pwd;
    auto a = Call<LoginSer::ResRegisterNewUser>(login, Id(MsgId::RegisterNewUser), req);
    ASSERT_TRUE(a.error) << c.account;
    // The error push carries the id of the request it refuses, which is how a client can tell what
    // was turned down.
    EXPECT_EQ(a.error->RpcCode, Id(MsgId::RegisterNewUser));
    EXPECT_EQ(a.error->Level, 1);
    EXPECT_EQ(a.error->Info.str(), c.text) << c.account;
  }
}

TEST_F(LoginServerTest, LoginGivesTwoServersAndRefusesWrongCredentials) {
  Register(login, "hero01", "pw-hero-01");
  EXPECT_EQ(Login(login, "hero01", "wrong").error->Info.str(), "密码错误");
  EXPECT_EQ(Login(login, "nobody", "pw").error->Info.str(), "账号不存在");
  EXPECT_EQ(Login(login, "", "pw").error->Info.str(), "账号和密码不能为空");

  // The three refusals came over this same connection, so a failed login must leave it usable for
  // the correct one.
  auto ok = Login(login, "hero01", "pw-hero-01");
  ASSERT_TRUE(ok.reply);
  EXPECT_FALSE(ok.reply->IdChecked);
  const auto& list = ok.reply->ServerList;
  ASSERT_EQ(list.size(), 2u);
  // The checks compare the two entries with each other and don't name either, so the order of the
  // list stays free.
  EXPECT_NE(list[0]->Index, list[1]->Index);
  EXPECT_NE(list[0]->Uid.str(), list[1]->Uid.str());
  // The sum is 1 for 1 + 0 and for 0 + 1; no recommended server (0) or two of them (2) would fail.
  EXPECT_EQ(list[0]->Recommend + list[1]->Recommend, 1) << "one server is the recommended new one";
  EXPECT_FALSE(list[0]->Last || list[1]->Last) << "nothing chosen yet";
  for (const auto& s : list) {
    EXPECT_FALSE(s->Name.empty());
    EXPECT_TRUE(s->State >= 0 && s->State <= 3);
  }
}

TEST_F(LoginServerTest, IdentityCheckNeedsALoginAndAWellFormedNumber) {
  LoginSer::ReqIdCardCheck check;
  check.Name = "张三";
  // A valid 18-character number, whose last place is a check character and may be X. The bad
  // numbers below are derived from it.
  check.IdCard = "11010519491231002X";
  // Name and number are both good here, so the missing login is the one thing left to refuse.
  EXPECT_EQ(Call<LoginSer::ResIdCardCheck>(login, Id(MsgId::IdCardCheck), check).error->Info.str(),
            "请先登录");

  Register(login, "hero01", "pw-hero-01");
  ASSERT_TRUE(Login(login, "hero01", "pw-hero-01").reply);
  // In turn: a digit 1 where the check character must be X, 16 characters instead of 18, and a
  // last letter that is not allowed.
  for (const char* bad : {"110105194912310021", "1101051949123100", "11010519491231002Y"}) {
    // Copied from the good request, so the name stays valid and the refusal can come from the
    // number alone.
    LoginSer::ReqIdCardCheck wrong = check;
    wrong.IdCard = bad;
    auto a = Call<LoginSer::ResIdCardCheck>(login, Id(MsgId::IdCardCheck), wrong);
    ASSERT_TRUE(a.error) << bad;
    EXPECT_EQ(a.error->Info.str(), "身份证号不正确");
  }
  LoginSer::ReqIdCardCheck noName = check;
  noName.Name = "1";
  EXPECT_EQ(Call<LoginSer::ResIdCardCheck>(login, Id(MsgId::IdCardCheck), noName).error->Info.str(),
            "姓名不正确");

  // The unchanged request passes after four refusals, so failed tries do not block the account.
  // The result shows in the next login reply, as IdChecked.
  EXPECT_TRUE(Call<LoginSer::ResIdCardCheck>(login, Id(MsgId::IdCardCheck), check).reply);
  EXPECT_TRUE(Login(login, "hero01", "pw-hero-01").reply->IdChecked);
}

TEST_F(LoginServerTest, PasswordChange) {
  Register(login, "hero01", "pw-hero-01");
  // One request object is reused for the three tries; each try changes just the fields named
  // before it.
  LoginSer::ReqChangePwd change;
  change.Account = "hero01";
  change.OldPwd = "not-it";
  change.NewPwd = "pw-hero-02";
  EXPECT_EQ(Call<LoginSer::ResChangePwd>(login, Id(MsgId::ChangePwd), change).error->Info.str(),
            "原密码错误");
  // The old password is still the wrong one, yet the answer must speak of the missing account: the
  // account is looked up before the password is judged.
  change.Account = "nobody";
  EXPECT_EQ(Call<LoginSer::ResChangePwd>(login, Id(MsgId::ChangePwd), change).error->Info.str(),
            "账号不存在");
  change.Account = "hero01";
  change.OldPwd = "pw-hero-01";
  ASSERT_TRUE(Call<LoginSer::ResChangePwd>(login, Id(MsgId::ChangePwd), change).reply);
  // Both halves matter: the old password has to stop working, and the new one has to start.
  EXPECT_TRUE(Login(login, "hero01", "pw-hero-01").error);
  EXPECT_TRUE(Login(login, "hero01", "pw-hero-02").reply);
}

TEST_F(LoginServerTest, ChoiceGivesTheGameAndChatServersAndAToken) {
  EXPECT_EQ(Choose(login, "1").error->Info.str(), "请先登录");
  Register(login, "hero01", "pw-hero-01");
  ASSERT_TRUE(Login(login, "hero01", "pw-hero-01").reply);
  // The login reply lists two servers, and "9" is the Uid of neither.
  EXPECT_EQ(Choose(login, "9").error->Info.str(), "服务器不存在");

  auto chosen = Choose(login, "1");
  ASSERT_TRUE(chosen.reply);
  EXPECT_EQ(chosen.reply->Addr.str(), "127.0.0.1");
  EXPECT_EQ(chosen.reply->Port, server->gamePort());
  EXPECT_EQ(chosen.reply->ChatAddr.str(), "127.0.0.1");
  EXPECT_EQ(chosen.reply->ChatPort, server->chatPort());
  EXPECT_EQ(chosen.reply->Token.size(), 32u);
  // The second choice uses the same connection and the same server, so nothing but the token is
  // expected to differ.
  EXPECT_NE(Choose(login, "1").reply->Token.str(), chosen.reply->Token.str()) << "a new token each time";

  // The list now marks the chosen server as the last one.
  auto again = Login(login, "hero01", "pw-hero-01");
  // Compares both ways: the chosen entry must be marked, and the other one must not be.
  for (const auto& s : again.reply->ServerList) EXPECT_EQ(s->Last, s->Uid == "1");
}

TEST_F(LoginServerTest, UnknownRequestsGetTheErrorPushAndHeartbeatsNothing) {
  // Sent ahead of the two calls, so that an answer to it would have arrived before theirs and
  // would be found among the pending frames at the end.
  ASSERT_TRUE(login.SendHeartBeat());
  LoginSer::ReqSDKLogin sdk;
  auto a = Call<LoginSer::ResSDKLogin>(login, Id(MsgId::SDKLogin), sdk);
  ASSERT_TRUE(a.error);
  EXPECT_EQ(a.error->Level, 1);
  EXPECT_EQ(a.error->Info.str(), "功能暂未开放");
  // An id no protocol knows.
  auto b = Call<LoginSer::ResBulletin>(login, 4242, LoginSer::ReqBulletin{});
  ASSERT_TRUE(b.error);
  // Even an id outside the protocol is echoed in the push, so the client can match the refusal to
  // what it sent.
  EXPECT_EQ(b.error->RpcCode, 4242);
  // The heartbeat was answered by nothing.
  EXPECT_TRUE(login.Pending().empty());
}

}  // namespace
}  // namespace devserver_test
