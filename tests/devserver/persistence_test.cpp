// The data folder: a second start remembers accounts and roles; no file and no log line holds a
// password or an identity number; damaged files are kept, not overwritten.
#include <fstream>

#include "tests/devserver/devserver_fixture.h"
#include "tools/devserver/data_files.h"

namespace devserver_test {
namespace {

using LogicSer::MsgId;

constexpr const char* kPassword = "PlainSecret-42";
constexpr const char* kIdNumber = "11010519491231002X";
constexpr const char* kHolder = "张三丰";

class PersistenceTest : public DevServerTest {
 protected:
  // Every file under the data folder, as bytes.
  std::vector<std::pair<std::string, std::string>> DataFiles() const {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(options.dataFolder)) {
      if (e.is_regular_file())
        out.emplace_back(e.path().string(), *devserver::ReadWholeFile(e.path(), nullptr));
    }
    return out;
  }
};

TEST_F(PersistenceTest, ASecondStartRemembersTheAccountAndTheRoleAndKeepsNoSecretInClear) {
  StartServer();
  int64_t goldAtStart = 0;
  {
    FrameClient login;
    ASSERT_TRUE(Connect(login, server->loginPort()));
    Register(login, "hero01", kPassword);
    ASSERT_TRUE(Login(login, "hero01", kPassword).reply);
    LoginSer::ReqIdCardCheck check;
    check.Name = kHolder;
    check.IdCard = kIdNumber;
    ASSERT_TRUE(Call<LoginSer::ResIdCardCheck>(login, Id(LoginSer::MsgId::IdCardCheck), check).reply);
    auto chosen = Choose(login, "2");
    ASSERT_TRUE(chosen.reply);
    FrameClient game;
    ASSERT_TRUE(GameLogin(game, chosen.reply->Token.str()).reply);
    LogicSer::ReqCreateNewRole create;
    create.Name = "勇士";
    auto created = Call<LogicSer::ResCreateNewRole>(game, Id(MsgId::CreateNewRole), create);
    ASSERT_TRUE(created.reply);
    for (const auto& i : created.reply->Info->Package->Items) goldAtStart += i->ItemId == 1 ? i->Count : 0;
    ASSERT_TRUE(Call<LogicSer::ResEnterGame>(game, Id(MsgId::EnterGame), LogicSer::ReqEnterGame{}).reply);
    // Fight until a kill has brought loot.
    auto kill = WaitPush<LogicSer::BattleDataNotify>(game, Id(MsgId::BattleDataNotify), 20s,
                                                     [](const LogicSer::BattleDataNotify& n) {
                                                       for (const auto& use : n.Msg->ListOfDmg) {
                                                         for (const auto& hit : use->TargetDmg) {
                                                           if (!hit->DeadRole.empty()) return true;
                                                         }
                                                       }
                                                       return false;
                                                     });
    ASSERT_TRUE(kill);
  }
  StopServer();

  StartServer();
  FrameClient login;
  ASSERT_TRUE(Connect(login, server->loginPort()));
  auto again = Login(login, "hero01", kPassword);
  ASSERT_TRUE(again.reply) << "the account is remembered";
  EXPECT_TRUE(again.reply->IdChecked);
  for (const auto& s : again.reply->ServerList) {
    EXPECT_EQ(s->Last, s->Uid == "2");
    if (s->Uid == "2") {
      EXPECT_EQ(s->RoleName.str(), "勇士");
      EXPECT_GE(s->Level, 1);
    }
  }
  auto chosen = Choose(login, "2");
  FrameClient game;
  auto logged = GameLogin(game, chosen.reply->Token.str());
  ASSERT_TRUE(logged.reply);
  EXPECT_FALSE(logged.reply->IsNewHuman) << "the role is remembered";
  ASSERT_TRUE(logged.reply->Info);
  EXPECT_EQ(logged.reply->Info->Name.str(), "勇士");
  int64_t gold = 0;
  for (const auto& i : logged.reply->Info->Package->Items) gold += i->ItemId == 1 ? i->Count : 0;
  EXPECT_GT(gold, goldAtStart) << "the loot of the first run is kept";
  EXPECT_EQ(
      Call<LogicSer::ResMailList>(game, Id(MsgId::MailList), LogicSer::ReqMailList{}).reply->MailList.size(),
      1u);
  ASSERT_TRUE(Call<LogicSer::ResEnterGame>(game, Id(MsgId::EnterGame), LogicSer::ReqEnterGame{}).reply);
  auto reward =
      Call<LogicSer::ResOfflineReward>(game, Id(MsgId::OfflineReward), LogicSer::ReqOfflineReward{});
  ASSERT_TRUE(reward.reply);
  EXPECT_GE(reward.reply->Long, 0);
  EXPECT_LT(reward.reply->Long, 600) << "offline since the first run stopped";

  const auto files = DataFiles();
  ASSERT_FALSE(files.empty());
  for (const auto& [path, bytes] : files) {
    EXPECT_EQ(bytes.find(kPassword), std::string::npos) << path;
    EXPECT_EQ(bytes.find(kIdNumber), std::string::npos) << path;
    EXPECT_EQ(bytes.find(kHolder), std::string::npos) << path;
  }
  for (const auto& line : h.Logs()) {
    EXPECT_EQ(line.text.find(kPassword), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find(kIdNumber), std::string::npos) << line.text;
  }
}

TEST_F(PersistenceTest, ADamagedAccountsFileStopsTheStartAndIsLeftAsItWas) {
  std::filesystem::create_directories(options.dataFolder);
  const auto file = options.dataFolder / "accounts.json";
  { std::ofstream(file) << "{\"accounts\": [{\"id\": 1, \"name\": \"x\""; }
  const std::string before = *devserver::ReadWholeFile(file, nullptr);
  devserver::DevServer broken(options);
  std::string error;
  EXPECT_FALSE(broken.Start(error));
  EXPECT_NE(error.find("accounts.json"), std::string::npos) << error;
  EXPECT_EQ(*devserver::ReadWholeFile(file, nullptr), before);
}

TEST_F(PersistenceTest, ADamagedRoleFileIsMovedAsideNotOverwritten) {
  StartServer();
  {
    FrameClient game;
    ASSERT_TRUE(NewRole(game, "hero01", "勇士"));
  }
  StopServer();
  const auto roleFile = options.dataFolder / "roles" / "2" / "1.role";
  ASSERT_TRUE(std::filesystem::exists(roleFile));
  { std::ofstream(roleFile, std::ios::trunc) << "quorin-devserver-role 1\n\x7f\x7f"; }
  StartServer();
  EXPECT_TRUE(std::filesystem::exists(roleFile.string() + ".bad"));
  EXPECT_TRUE(h.Logged(engine::LogLevel::Error, "1.role"));
  FrameClient game;
  auto logged = GameLogin(game, TokenFor("hero01", "secret-pw-1", "2", false));
  ASSERT_TRUE(logged.reply);
  EXPECT_TRUE(logged.reply->IsNewHuman);
}

}  // namespace
}  // namespace devserver_test
