// The data folder: a second start remembers accounts and roles; no file and no log line holds a
// password or an identity number; damaged files are kept, not overwritten.
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>

#include "tests/devserver/devserver_fixture.h"
#include "tools/devserver/data_files.h"

namespace devserver_test {
namespace {

using LogicSer::MsgId;

// These three values are searched for byte by byte in the data files, so they have to be
// distinctive enough not to turn up there by chance.
constexpr const char* kPassword = "PlainSecret-42";
constexpr const char* kIdNumber = "11010519491231002X";
constexpr const char* kHolder = "张三丰";

class PersistenceTest : public DevServerTest {
 protected:
  // Every file under the data folder, as bytes.
  std::vector<std::pair<std::string, std::string>> DataFiles() const {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(options.dataFolder)) {
      // The walk goes through subfolders as well and also yields the folders themselves, which
      // have no content to read.
      if (e.is_regular_file())
        out.emplace_back(e.path().string(), *devserver::ReadWholeFile(e.path(), nullptr));
    }
    return out;
  }
};

TEST_F(PersistenceTest, ASecondStartRemembersTheAccountAndTheRoleAndKeepsNoSecretInClear) {
  StartServer();
  // Declared outside the block, because it is compared with the gold found after the second start.
  int64_t goldAtStart = 0;
  {
    // Both clients live in this block, so their connections are closed before the server is
    // stopped.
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
    // Item 1 is the gold; all other items add 0. The sum is the mark that the loot has to pass.
    for (const auto& i : created.reply->Info->Package->Items) goldAtStart += i->ItemId == 1 ? i->Count : 0;
    ASSERT_TRUE(Call<LogicSer::ResEnterGame>(game, Id(MsgId::EnterGame), LogicSer::ReqEnterGame{}).reply);
    // Fight until a kill has brought loot.
    auto kill = WaitPush<LogicSer::BattleDataNotify>(game, Id(MsgId::BattleDataNotify), 20s,
                                                     [](const LogicSer::BattleDataNotify& n) {
                                                       // A push lists skill uses, each with its hits, and a
                                                       // hit names those it killed. The wait goes on until
                                                       // one hit has a dead role.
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
    // The choice of server 2 was made before the stop, so the mark has to come from the stored
    // account.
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
  // Strictly more than at creation: an equal amount would mean that the role was stored as created
  // and the fight was lost.
  EXPECT_GT(gold, goldAtStart) << "the loot of the first run is kept";
  EXPECT_EQ(
      Call<LogicSer::ResMailList>(game, Id(MsgId::MailList), LogicSer::ReqMailList{}).reply->MailList.size(),
      1u);
  // The role enters the game before it asks for the offline reward.
  ASSERT_TRUE(Call<LogicSer::ResEnterGame>(game, Id(MsgId::EnterGame), LogicSer::ReqEnterGame{}).reply);
  auto reward =
      Call<LogicSer::ResOfflineReward>(game, Id(MsgId::OfflineReward), LogicSer::ReqOfflineReward{});
  ASSERT_TRUE(reward.reply);
  EXPECT_GE(reward.reply->Long, 0);
  // The two runs follow each other closely, so a large value would mean that the time of the stop
  // was not stored.
  EXPECT_LT(reward.reply->Long, 600) << "offline since the first run stopped";

  const auto files = DataFiles();
  ASSERT_FALSE(files.empty());
  // Searched as raw bytes and in every file, so it does not matter which file or field a value
  // might have slipped into.
  for (const auto& [path, bytes] : files) {
    EXPECT_EQ(bytes.find(kPassword), std::string::npos) << path;
    EXPECT_EQ(bytes.find(kIdNumber), std::string::npos) << path;
    EXPECT_EQ(bytes.find(kHolder), std::string::npos) << path;
  }
  // The log is searched for the password and the identity number; the holder's name is searched
  // for in the files alone.
  for (const auto& line : h.Logs()) {
    EXPECT_EQ(line.text.find(kPassword), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find(kIdNumber), std::string::npos) << line.text;
  }
}

TEST_F(PersistenceTest, ADamagedAccountsFileStopsTheStartAndIsLeftAsItWas) {
  // No server has run in this test yet, so the folder for the damaged file has to be made here.
  std::filesystem::create_directories(options.dataFolder);
  const auto file = options.dataFolder / "accounts.json";
  { std::ofstream(file) << "{\"accounts\": [{\"id\": 1, \"name\": \"x\""; }
  // The bytes are kept from before the start, so that even a small rewrite of the damaged file
  // would show.
  const std::string before = *devserver::ReadWholeFile(file, nullptr);
  // A server of its own, as this start is meant to fail and its error text is needed.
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
  // The login at the end asks for the same server "2", so this is the file that it depends on.
  const auto roleFile = options.dataFolder / "roles" / "2" / "1.role";
  ASSERT_TRUE(std::filesystem::exists(roleFile));
  { std::ofstream(roleFile, std::ios::trunc) << "quorin-devserver-role 1\n\x7f\x7f"; }
  StartServer();
  // A damaged role file does not stop the start, unlike the accounts file: it is set aside under a
  // new name and reported as an error.
  EXPECT_TRUE(std::filesystem::exists(roleFile.string() + ".bad"));
  EXPECT_TRUE(h.Logged(engine::LogLevel::Error, "1.role"));
  FrameClient game;
  auto logged = GameLogin(game, TokenFor("hero01", "secret-pw-1", "2", false));
  ASSERT_TRUE(logged.reply);
  // The damaged role is not loaded, so the account remains and can create a role again.
  EXPECT_TRUE(logged.reply->IsNewHuman);
}

// A gate that holds every write while it is shut, and counts the writes it holds.
struct WriteGate {
  // Guards the fields below, which the test and the writing threads share.
  std::mutex mutex;
  std::condition_variable changed;
  bool shut = false;
  // Counts the writes held since the beginning; it does not go down when they are let through.
  int held = 0;
  // One entry for each write, in the order in which they passed the gate, including those that
  // then fail.
  std::vector<std::pair<std::string, std::string>> written;

  bool Write(const std::filesystem::path& file, std::string_view content, std::string* error) {
    {
      // The lock covers the waiting and the record but not the disk work, so a slow write does not
      // block Shut or Holds.
      std::unique_lock lock(mutex);
      if (shut) {
        // Counted and announced before waiting, so that Holds can see a write that is still stuck.
        // The wait gives the mutex up, without which Shut could not open the gate.
        ++held;
        changed.notify_all();
        changed.wait(lock, [this] { return !shut; });
      }
      written.emplace_back(file.string(), std::string(content));
    }
    if (file.filename() == "unwritable") {
      if (error) *error = file.string() + ": cannot be written";
      return false;
    }
    // Names beginning with "plain" count as written without touching the disk; other files really
    // are written, as the role files need.
    return file.filename().string().starts_with("plain") || devserver::WriteFileAtomic(file, content, error);
  }
  void Shut(bool on) {
    std::lock_guard lock(mutex);
    shut = on;
    // Wakes the held writes and also anyone in Holds; each checks its own condition again, so an
    // extra wake does no harm.
    changed.notify_all();
  }
  // Waits until n writes are held.
  bool Holds(int n) {
    // Gives up after five seconds and returns false, so a write that does not come fails the test
    // instead of hanging it.
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, 5s, [&] { return held >= n; });
  }
};

// The background writer: queueing never waits for a write under way; a file queued again before
// its write began is written once, with the newest content; a write at once leaves the file with
// its content; Flush waits for what was queued; a failed write is logged.
TEST(FileWriterTest, QueuesWithoutWaitingAndEndsEachFileWithItsNewestContent) {
  harness::Harness h;
  WriteGate gate;
  // The writer calls into the gate by reference. The gate is declared first and so is destroyed
  // last, after the writer.
  devserver::FileWriter writer([&](const auto& file, auto content, auto* error) { return gate.Write(file, content, error); });
  gate.Shut(true);
  writer.Queue("plainA", "a1");
  // Without this wait, a2 could replace a1 before its write had begun, and the expected list would
  // not hold.
  ASSERT_TRUE(gate.Holds(1));
  // The writer is held inside a1: these return all the same.
  writer.Queue("plainA", "a2");
  writer.Queue("plainB", "b1");
  writer.Queue("plainA", "a3");
  // Runs on its own thread because it may have to wait for the shut gate. On this thread the line
  // that opens the gate might not be reached.
  std::thread now([&] {
    std::string error;
    EXPECT_TRUE(writer.WriteNow("plainB", "b2", &error)) << error;
  });
  gate.Shut(false);
  now.join();
  writer.Flush();
  // Grouped by file, since the order between different files is not what is tested; within one
  // file the order is kept.
  std::map<std::string, std::vector<std::string>> byFile;
  for (const auto& [file, content] : gate.written) byFile[file].push_back(content);
  EXPECT_EQ(byFile["plainA"], (std::vector<std::string>{"a1", "a3"})) << "a2 was replaced before its write";
  ASSERT_FALSE(byFile["plainB"].empty());
  // Whether b1 was written before b2 depends on timing, so just the last content is checked.
  EXPECT_EQ(byFile["plainB"].back(), "b2") << "the write at once comes last";

  writer.Queue("unwritable", "x");
  // The failure happens in the background with no caller to return it to; after Flush the write
  // has been tried, and the log must tell of it.
  writer.Flush();
  EXPECT_TRUE(h.Logged(engine::LogLevel::Error, "unwritable: cannot be written"));
}

// No reply waits for the disk: while role files cannot be written, a request that changes the
// role is answered, its item push too; once the servers stop, the role's last state is on disk.
TEST_F(PersistenceTest, RepliesDoNotWaitForTheRoleFileAndStopWritesItsLastState) {
  WriteGate gate;
  // Set before the start, so the server takes the gate as its writer for role files.
  options.roleFileWrite = [&](const auto& file, auto content, auto* error) { return gate.Write(file, content, error); };
  StartServer();
  int64_t gold = 0;
  {
    // Opened again however the block ends, so that the servers can stop.
    struct Reopen {
      WriteGate& gate;
      // A failed ASSERT leaves the test early, and a gate left shut would then hold the write the
      // stopping server waits for. Declared before the client, this runs after the client is
      // closed.
      ~Reopen() { gate.Shut(false); }
    } reopen{gate};
    FrameClient game;
    auto role = NewRole(game, "hero02", "勇士");
    ASSERT_TRUE(role);
    for (const auto& i : role->Package->Items) gold += i->ItemId == 1 ? i->Count : 0;
    // Shut once the role exists, so that creating it is not held up by the gate.
    gate.Shut(true);
    LogicSer::ReqCdKeyReward code;
    code.Key = "QUORIN";
    ASSERT_TRUE(Call<LogicSer::ResCdKeyReward>(game, Id(MsgId::CdKeyReward), code).reply);
    // Proves that the gift was answered while its save was stuck, and not just because the disk
    // was quick.
    ASSERT_TRUE(gate.Holds(1)) << "the gift's save is held";
    auto mails = Call<LogicSer::ResMailList>(game, Id(MsgId::MailList), LogicSer::ReqMailList{});
    ASSERT_TRUE(mails.reply);
    ASSERT_EQ(mails.reply->MailList.size(), 1u);
    LogicSer::ReqTakeRewardMail take;
    take.MailUidList.Set(mails.reply->MailList[0]->MailId.str(), false);
    // The gate is still shut here, so an answer within two seconds cannot have waited for the role
    // file.
    EXPECT_TRUE(Call<LogicSer::ResTakeRewardMail>(game, Id(MsgId::TakeRewardMail), take, 2s).reply)
        << "answered while the role file waits";
    EXPECT_TRUE(WaitPush<LogicSer::ItemChangeNotify>(game, Id(MsgId::ItemChangeNotify), 2s));
  }
  // The gate is open by now. Stopping has to write out the newest state of the role, which
  // includes the mail taken while the first save was held.
  StopServer();

  // The second run reads what the first one left on disk and no longer goes through the gate.
  options.roleFileWrite = nullptr;
  StartServer();
  FrameClient game;
  auto logged = GameLogin(game, TokenFor("hero02", "secret-pw-1", "2", false));
  ASSERT_TRUE(logged.reply && logged.reply->Info);
  int64_t goldNow = 0;
  for (const auto& i : logged.reply->Info->Package->Items) goldNow += i->ItemId == 1 ? i->Count : 0;
  // 100000 + 10000 = 110000 more than at creation. If just the held save had reached the disk, the
  // gold taken from the mail would be missing.
  EXPECT_EQ(goldNow, gold + 100000 + 10000) << "the gift code's and the mail's gold are kept";
}

}  // namespace
}  // namespace devserver_test
