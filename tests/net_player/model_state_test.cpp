/*
 * Checks the player model outside item changes: the warehouse, the mail box, the daily reset and
 * the quit question, and how the model behaves with no interface attached. The tests set state
 * through ServerData, call its operations and read back the state, the log or the question shown.
 * ServerData and the asset bundles are shared by the whole process, so the headless fixture
 * empties both before and after its test.
 */
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "shell/assets/hu_resources.h"
#include "shell/host/asset_package.h"
#include "tests/net_player/player_fixture.h"
#include "tests/support/harness/harness.h"

namespace playertest {
namespace {

std::shared_ptr<LogicSer::Mail> MakeMail(const char* id, bool read, bool taken) {
  auto mail = std::make_shared<LogicSer::Mail>();
  mail->MailId = id;
  mail->Read = read;
  mail->TakeReward = taken;
  return mail;
}

TEST_F(PlayerModel, Warehouse) {
  auto first = MakeItem(kMaterial, 2);
  ServerData::SetStorageData({first, nullptr, MakeItem(kWeapon, 1, 7)});
  ServerData::SetStorageData({MakeItem(kMaterial, 5)});
  EXPECT_EQ(Ids(ServerData::GetStorage()), (std::vector<int32_t>{kMaterial, kWeapon, kMaterial}))
      << "appended in order, without emptying first; the null entry dropped";
  EXPECT_TRUE(h.Logged(engine::LogLevel::Error, "empty entries in the warehouse"));

  ServerData::InsertToStorage(MakeItem(kMaterial, 10));
  EXPECT_EQ(first->Count, 12) << "a stackable merges into the first entry of its id";
  // Equipment gets an entry of its own although weapon 7 has the same table id, and the potion is
  // appended because no entry of its id exists.
  ServerData::InsertToStorage(MakeItem(kWeapon, 1, 8));
  ServerData::InsertToStorage(MakeItem(kPotion, 3));
  EXPECT_EQ(Ids(ServerData::GetStorage()), (std::vector<int32_t>{kMaterial, kWeapon, kMaterial, kWeapon, kPotion}));

  // Removal goes by instance id: had weapon 7 gone in place of 8, the remaining weapon would stand
  // behind the second material. The unknown instance id and the null entry change nothing.
  ServerData::DelFormStorage(MakeItem(kWeapon, 1, 8));
  ServerData::DelFormStorage(MakeItem(kWeapon, 1, 12345));
  ServerData::InsertToStorage(nullptr);
  EXPECT_EQ(Ids(ServerData::GetStorage()), (std::vector<int32_t>{kMaterial, kWeapon, kMaterial, kPotion}));
}

TEST_F(PlayerModel, MailBox) {
  EXPECT_FALSE(ServerData::HaveNotTakeMail()) << "an empty box";
  struct Case {
    bool read, taken, expected;
  };
  for (const Case& c : std::vector<Case>{{true, true, false}, {false, true, true}, {true, false, true}}) {
    // A mail counts as pending when it is unread or its reward is not taken. The mail under test
    // stands last, behind a finished mail and a null entry, so the scan has to pass both.
    ServerData::mailBox = {MakeMail("a", true, true), nullptr, MakeMail("b", c.read, c.taken)};
    EXPECT_EQ(ServerData::HaveNotTakeMail(), c.expected) << c.read << c.taken;
  }

  ServerData::mailBox = {MakeMail("a", false, false), MakeMail("b", false, false), MakeMail("a", true, true)};
  EXPECT_EQ(ServerData::FindMail("a"), ServerData::mailBox[0]);
  EXPECT_FALSE(ServerData::FindMail("c"));
  ServerData::DeleteMail("a");
  ServerData::DeleteMail("c");
  // Mail b and the later a remain; the unknown id c removed nothing.
  ASSERT_EQ(ServerData::mailBox.size(), 2u);
  EXPECT_TRUE(ServerData::mailBox[1]->Read) << "only the first mail of the id went";
}

TEST_F(PlayerModel, TheDailyResetSetsTheCountersOfTheDay) {
  auto role = MakeRole({});
  role->WorldBossTimes.Set(1, 2);
  role->WorldBossTimes.Set(3, 1);
  role->MineData = std::make_shared<LogicSer::MineRoleData>();
  role->MineData->DigMineTimes = 0;
  role->MineData->DigMineLevel = 4;
  role->EndlessLeftTimes = 0;
  role->LotteryAdFlashTimes = 5;
  ServerData::SetRoleData(role);
  // The model works on the same object as role, so the reset shows through it. Counts of what is
  // left go to their daily amount, such as EndlessLeftTimes from 0 to 3, while LotteryAdFlashTimes
  // goes from 5 back to 0.
  ServerData::ZeroTime();
  EXPECT_TRUE(role->WorldBossTimes.empty());
  EXPECT_EQ(role->MineData->DigMineTimes, 3);
  EXPECT_EQ(role->MineData->DigMinePkTimes, 5);
  EXPECT_EQ(role->MineData->DigMineLevel, 4) << "untouched";
  EXPECT_EQ(role->AdTimes->LeftGoldAdTimes, 6);
  EXPECT_EQ(role->AdTimes->LeftDigMineDecTimes, 6);
  EXPECT_EQ(role->AdTimes->LeftSuperDigTimes, 2);
  EXPECT_EQ(role->EndlessLeftTimes, 3);
  EXPECT_EQ(role->LotteryAdFlashTimes, 0);

  // A record set around SetRoleData without its nested records is completed, not dereferenced.
  ServerData::roleInfo = std::make_shared<LogicSer::AccountInfo>();
  ServerData::ZeroTime();
  ASSERT_TRUE(ServerData::roleInfo->AdTimes);
  EXPECT_EQ(ServerData::roleInfo->AdTimes->LeftSuperDigTimes, 2);
}

TEST_F(PlayerModel, TheQuitQuestion) {
  ServerData::QuitGame();  // before login: no month card
  EXPECT_EQ(h.Questions(), (std::vector<std::string>{"大侠真的不再玩会儿了嘛?\n"}));
  ASSERT_TRUE(h.PressNo());
  EXPECT_FALSE(h.engine().quitRequested()) << "no only closes the box";
  ServerData::SetRoleData(MakeRole({}));
  ServerData::roleInfo->MonthCardUser = true;
  ServerData::QuitGame();
  // The second line of the question appears only with the month card. Questions keeps the earlier
  // question too, hence back().
  EXPECT_EQ(h.Questions().back(), "大侠真的不再玩会儿了嘛?\n您是月卡用户");
  ASSERT_TRUE(h.PressYes());
  EXPECT_TRUE(h.engine().quitRequested());
}

// The model before and without any interface: the doors to the pages above it unset, no
// interface manager to play sounds on, no pop-up layer for toasts and questions.
class HeadlessPlayerModel : public ::testing::Test {
 protected:
  void SetUp() override {
    ServerData::Clear();
    ScriptHost::HUResources::RemoveAllAssetBundle(false);
    std::string error;
    // With the sound bundle loaded, an empty play history later on points to the absent interface
    // and not to absent sounds.
    auto sounds = engine::AssetPackage::LoadFile(
        std::filesystem::path(QUORIN_BUILTIN_ASSETS) / "AssetBundles" / "sound_p", &error);
    ASSERT_TRUE(sounds) << error;
    ScriptHost::HUResources::AddAssetBundle(sounds);
    engine::SoundPlayer::ClearHistory();
  }
  void TearDown() override {
    ScriptHost::HUResources::RemoveAllAssetBundle(false);
    ServerData::Clear();
  }
  harness::Harness h;
};

TEST_F(HeadlessPlayerModel, UnwiredDoorsLogAndNothingIsShownOrPlayed) {
  ItemList bag;
  for (int i = 0; i < 260; ++i) bag.push_back(MakeItem(kWeapon, 1, i + 1));
  ServerData::SetRoleData(MakeRole(bag));
  ServerData::ReadItemChange({MakeItem(1, 10), MakeItem(3, 500)});
  // AddHeroExp does nothing before the first rebirth, so without this line flashDanLuExp would not
  // be reached.
  ServerData::roleInfo->RebornLevel = 1;
  ServerData::AddHeroExp(1);
  ServerData::QuitGame();
  h.Frames(5);
  for (const char* door : {"flashGold", "flashDiamond", "flashTopStateBar", "flashExp", "flashDanLuExp"})
    EXPECT_TRUE(h.Logged(engine::LogLevel::Error, std::string("ServerDataDoors.") + door + " is not wired")) << door;
  // Unwired doors cost only the display: gold and level have changed all the same.
  EXPECT_EQ(ServerData::goldCnt(), 10);
  EXPECT_EQ(ServerData::GetRoleLv(), 2);
  EXPECT_TRUE(engine::SoundPlayer::History().empty());
  EXPECT_FALSE(h.engine().quitRequested());
}

}  // namespace
}  // namespace playertest
