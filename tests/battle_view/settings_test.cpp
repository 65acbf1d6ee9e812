// The client settings as the interface manager loads them, and the automatic potion check that
// loading starts: its 15 s schedule, its two passes and what they skip.
#include <algorithm>

#include "battle_fixture.h"
#include "engine/world/sound_player.h"
#include "engine/world/display_quality.h"
#include "net/host/player_cache.h"

namespace battle_test {
namespace {

// Checks how stored settings become the static option values, and how those values then drive the
// automatic potion check. The first two tests load through the interface manager or InitAllValue
// and compare the statics with what the device cache holds or lacks. The AutoDrugTest cases store
// potion slots and bag items, put the player's role on the map with chosen health and mana, let
// the check run by the clock or call it directly, and read the requests it sent. The options are
// static, so they carry over from one test to the next.
TEST(ClientSettings, AFreshDeviceLoadsTheDefaultsAndWritesNothing) {
  // Values other than the defaults, so the checks below pass only if loading really assigned them.
  OptionPage::skillEffect = false;
  OptionPage::battleSpeedUpTime = 7;
  harness::PageHarness h;  // the interface manager loads the settings as it wakes
  EXPECT_TRUE(OptionPage::skillEffect && OptionPage::dropEffect && OptionPage::dmgTextEffect &&
              OptionPage::dropTextEffect && OptionPage::qualitySet);
  EXPECT_EQ(OptionPage::battleSpeedUpTime, 0);
  EXPECT_FLOAT_EQ(OptionPage::hpAutoVal, 0.9f);
  EXPECT_FLOAT_EQ(OptionPage::mpAutoVal, 0.9f);
  EXPECT_FLOAT_EQ(OptionPage::cameraSize, 5);
  EXPECT_FLOAT_EQ(engine::AudioOutput::volume(), 1);
  EXPECT_EQ(engine::DisplayQuality::CurrentLevel(), 1);
  EXPECT_EQ(engine::DisplayQuality::framesPerSecond(), -1);
  for (const char* key : {OptionPage::kSkillEffectKey, OptionPage::kDropEffectKey, OptionPage::kDmgTextKey,
                          OptionPage::kDropTextKey, OptionPage::kQualityKey, OptionPage::kSpeedUpKey,
                          OptionPage::kHpAutoKey, OptionPage::kMpAutoKey, OptionPage::kVolumeKey,
                          OptionPage::kCameraSizeKey})
    EXPECT_FALSE(PlayerCache::HasKey(key)) << key;
}

TEST(ClientSettings, StoredValuesAreLoadedAndTheCameraTakesItsSize) {
  harness::PageHarness h;
  struct Case {
    double cameraSize;
    float ortho;
  };
  // A stored 1 loads as size 9 and a stored 0 as size 4. The 0 case has to run last, because the
  // camera check after the loop expects the 4 it leaves behind.
  for (const Case& c : {Case{1, 9}, Case{0, 4}}) {
    PlayerCache::StoreInDevice(OptionPage::kCameraSizeKey, c.cameraSize);
    PlayerCache::StoreInDevice(OptionPage::kQualityKey, false);
    PlayerCache::StoreInDevice(OptionPage::kDropTextKey, "不是布尔");  // unreadable: the type's zero
    PlayerCache::StoreInDevice(OptionPage::kSpeedUpKey, int32_t{3});
    PlayerCache::StoreInDevice(OptionPage::kVolumeKey, 0.25);
    PlayerCache::StoreInDevice(OptionPage::kHpAutoKey, 0.5);
    // The harness loaded the settings before these values were stored, so they take effect only
    // through a second load.
    OptionPage::InitAllValue();
    EXPECT_FLOAT_EQ(OptionPage::cameraSize, c.ortho);
    EXPECT_FALSE(OptionPage::qualitySet);
    EXPECT_EQ(engine::DisplayQuality::CurrentLevel(), 1) << "the quality setting leaves the engine's level";
    EXPECT_FALSE(OptionPage::dropTextEffect);
    // Nothing was stored for this key or for the mana threshold, so both get their defaults. That
    // differs from the unreadable drop text value, which becomes false although its default is
    // true.
    EXPECT_TRUE(OptionPage::skillEffect);
    EXPECT_EQ(OptionPage::battleSpeedUpTime, 3);
    EXPECT_FLOAT_EQ(engine::AudioOutput::volume(), 0.25f);
    EXPECT_FLOAT_EQ(OptionPage::hpAutoVal, 0.5f);
    EXPECT_FLOAT_EQ(OptionPage::mpAutoVal, 0.9f);
  }
  BattleInstance* view = BattleInstance::CreateView();
  ASSERT_NE(view, nullptr);
  EXPECT_FLOAT_EQ(engine::Camera::main()->viewSize, 4) << "the world view's camera is made later";
  // Statics outlive the test, so these are put back for the tests that follow.
  OptionPage::qualitySet = OptionPage::dropTextEffect = true;
  engine::AudioOutput::SetVolume(1);
}

// The four slots cover a health potion set twice, a mana potion and one potion that must not be
// asked for.
class AutoDrugTest : public BattleViewTest {
 protected:
  void BeforeView() override {
    // Slots 0 and 2: small health potion; 1: small mana potion; 3: a special potion (Shape 2).
    PlayerCache::StoreInDevice("DrugSetting0", int32_t{31});
    PlayerCache::StoreInDevice("DrugSetting1", int32_t{32});
    PlayerCache::StoreInDevice("DrugSetting2", int32_t{31});
    PlayerCache::StoreInDevice("DrugSetting3", int32_t{41});
    // Slots name potions by item id, requests by instance id: 31 becomes 500, 32 becomes 501 and
    // 41 becomes 502.
    int64_t uuid = 500;
    for (int32_t id : {31, 32, 41}) {
      auto item = Loot(id, 5);
      item->ItemUUID = uuid++;
      ServerData::AddItemToPackage({item});
    }
  }
  void SetUp() override {
    BattleViewTest::SetUp();
    // Set after the base SetUp, so that settings loaded during it cannot replace them.
    OptionPage::hpAutoVal = OptionPage::mpAutoVal = 0.9f;
  }
  void Stand(int32_t hp, int32_t maxHp, int32_t mp, int32_t maxMp) {
    auto self = Player(kSelf, 5, 5, "勇士");
    self->Hp = hp;
    self->MaxHp = maxHp;
    self->Mp = mp;
    self->MaxMp = maxMp;
    Play(Step({self}));
    // Requests made up to here are dropped, so Drunk lists only what a later check asks for.
    h->ClearRequests();
  }
  // Instance ids in the order they were requested, with repeats kept, so tests can check both pass
  // order and slot count.
  std::vector<int64_t> Drunk() const {
    std::vector<int64_t> out;
    for (const auto& r : h->RequestsOf(MsgId::BattleQuickDrug))
      out.push_back(std::dynamic_pointer_cast<LogicSer::ReqBattleQuickDrug>(r.record)->ItemUid);
    return out;
  }
};

TEST_F(AutoDrugTest, EveryFifteenSecondsTheLowValuesAskForTheirPotions) {
  Stand(50, 100, 20, 100);
  h->Step(14800);  // the check was made when the interface manager woke
  EXPECT_TRUE(Drunk().empty());
  // 14800 + 300 ms passes the 15000 ms mark, so exactly one check falls in this step.
  h->Step(300);
  EXPECT_EQ(Drunk(), (std::vector<int64_t>{501, 500, 500}))
      << "the mana pass, then the health pass; by the bag item's instance id; never the Shape 2 potion";
  for (const auto& r : h->RequestsOf(MsgId::BattleQuickDrug)) EXPECT_FALSE(r.needWait);
  // Emptied before the reply, so a clip found afterwards was played because of it.
  engine::SoundPlayer::ClearHistory();
  h->Reply(MsgId::BattleQuickDrug, LogicSer::ResBattleQuickDrug{});
  h->Step(20);
  const auto& played = engine::SoundPlayer::History();
  EXPECT_TRUE(std::any_of(played.begin(), played.end(), [](const auto& p) { return p.clip == "喝药" && !p.loop; }));
  h->ClearRequests();
  h->Step(15000);
  EXPECT_EQ(Drunk().size(), 3u) << "and again 15 s later; nothing changed locally";
}

TEST_F(AutoDrugTest, ThresholdsMaximaAndSlotsDecideWhatIsAskedFor) {
  struct Case {
    float hpAuto, mpAuto;
    int32_t hp, maxHp, mp, maxMp;
    std::vector<int64_t> drunk;
    const char* what;
  };
  // A value qualifies when its share of the maximum is strictly below the threshold: at threshold
  // 1, 99/100 asks but 100/100 does not. In the last row 95/100 is above 0.9 and 10/100 is below
  // it, so only mana asks.
  const Case cases[] = {
      {0, 0, 1, 100, 1, 100, {}, "thresholds at 0 never drink"},
      {1, 1, 99, 100, 100, 100, {500, 500}, "at 1 any loss drinks"},
      {0.9f, 0.9f, 10, 0, 10, 0, {}, "a maximum of 0 never qualifies"},
      {0.9f, 0.9f, 95, 100, 10, 100, {501}, "only the low value"},
  };
  for (const Case& c : cases) {
    OptionPage::hpAutoVal = c.hpAuto;
    OptionPage::mpAutoVal = c.mpAuto;
    Stand(c.hp, c.maxHp, c.mp, c.maxMp);
    OptionPage::AutoDrugCheck();
    EXPECT_EQ(Drunk(), c.drunk) << c.what;
  }
  // A slot without a key, and a slot whose potion the bag no longer holds, are skipped.
  OptionPage::hpAutoVal = OptionPage::mpAutoVal = 0.9f;
  // Slot 1 still names potion 32, but the bag has no instance left to request.
  ServerData::TakeItemFromPackage({ServerData::GetStuffByItemId(32)});
  PlayerCache::StoreInDevice("DrugSetting2", int32_t{0});
  Stand(10, 100, 10, 100);
  OptionPage::AutoDrugCheck();
  // Health and mana are both at 10/100, yet only slot 0 can still ask, hence a single 500.
  EXPECT_EQ(Drunk(), (std::vector<int64_t>{500}));
  // Without the own role on the map nothing is asked.
  view->ClearAllMon(false);
  // Clears the 500 requested above, so the empty list reflects only the next check.
  h->ClearRequests();
  OptionPage::AutoDrugCheck();
  EXPECT_TRUE(Drunk().empty());
}

}  // namespace
}  // namespace battle_test
