/*
 * Checks how the player model applies item changes: stacks, equipment, currencies, experience and
 * the warning of a full bag. A test loads a role with SetRoleData, feeds entries to calls such as
 * ReadItemChange, TakeItemFromPackage or AddExp, and reads the result from ServerData and from the
 * fixture's records of events, flashes, sounds and toasts. Entries are held by pointer, so an item
 * kept by the test shows what the model did to its Count. ServerData is static, so a test sets its
 * own role before it applies changes.
 */
#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "tests/net_player/player_fixture.h"

namespace playertest {
namespace {

TEST_F(PlayerModel, AddedStacksMergeAndEquipmentAndNewStacksAreAppended) {
  auto potion = MakeItem(kPotion, 10);
  ServerData::SetRoleData(MakeRole({potion, MakeItem(kWeapon, 1, 1)}));
  ServerData::ReadItemChange({MakeItem(kPotion, 5)});
  EXPECT_EQ(potion->Count, 15);
  EXPECT_EQ(Bag().size(), 2u) << "nothing appended";
  EXPECT_EQ(drugEvents, 1);

  auto material = MakeItem(kMaterial, 3);
  auto weapon = MakeItem(kWeapon, 1, 2);
  // The second material merges into the entry appended a moment before from the same list, 3 + 4 =
  // 7, so entries have to be applied one after another.
  ServerData::ReadItemChange({material, weapon, MakeItem(kMaterial, 4)});
  EXPECT_EQ(Bag().size(), 4u);
  EXPECT_EQ(Bag().front(), material) << "the appended entry itself, merged into by the second one, sorted first";
  EXPECT_EQ(material->Count, 7);
  EXPECT_EQ(ServerData::GetEquipByItemUid(2), weapon);
  EXPECT_EQ(drugEvents, 1) << "no potion in that change";
}

TEST_F(PlayerModel, CurrenciesAndExperienceStayOutOfTheBag) {
  ServerData::SetRoleData(MakeRole({}));
  // Reset after SetRoleData so that only the flashes of the item change are counted.
  flashGold = flashDiamond = 0;
  ServerData::ReadItemChange({MakeItem(1, 100), MakeItem(2, 7), MakeItem(3, 50)});
  EXPECT_TRUE(Bag().empty());
  EXPECT_EQ(ServerData::goldCnt(), 100);
  EXPECT_EQ(ServerData::diamondCnt(), 7);
  EXPECT_EQ(ServerData::roleInfo->CurExp, 50);
  EXPECT_EQ(flashGold, 1);
  EXPECT_EQ(flashDiamond, 1);
  EXPECT_EQ(Played(), (std::vector<std::string>{"gold"}));
  EXPECT_FALSE(engine::SoundPlayer::History().front().loop);
}

// Counts at the ends of a 64-bit number (a hostile push): a stack, a currency or a removal that
// would pass an end is held there with a logged error, never wrapped round to the other end.
TEST_F(PlayerModel, CountsThatWouldPassTheEndsOfAnInt64AreHeldThere) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max(), kMin = std::numeric_limits<int64_t>::min();
  auto potion = MakeItem(kPotion, kMax - 1);
  ServerData::SetRoleData(MakeRole({potion}));
  ServerData::ReadItemChange({MakeItem(kPotion, kMax), MakeItem(1, kMax), MakeItem(1, kMax), MakeItem(2, kMin),
                              MakeItem(2, kMin)});
  EXPECT_EQ(potion->Count, kMax);
  EXPECT_EQ(ServerData::goldCnt(), kMax);
  EXPECT_EQ(ServerData::diamondCnt(), kMin);
  // Negating kMin does not fit in 64 bits, so a removal cannot simply be turned into an addition
  // of the negated count.
  ServerData::ReadItemChange({MakeItem(kPotion, kMin, 0, ChangeType::Del), MakeItem(2, kMax, 0, ChangeType::Del)});
  EXPECT_EQ(potion->Count, kMax) << "taking away the smallest count adds";
  EXPECT_EQ(ServerData::diamondCnt(), kMin);
  const auto errors = h.LogTexts(engine::LogLevel::Error);
  const auto held = [](const std::string& l) { return l.find("passes the ends of a 64-bit number") != std::string::npos; };
  // The five are potion kMax - 1 plus kMax, the second gold entry, the second diamond entry and
  // both removals. The first gold and the first diamond entry start from 0 and land exactly on
  // kMax and kMin, which is in range and logs nothing.
  EXPECT_EQ(std::count_if(errors.begin(), errors.end(), held), 5);
}

TEST_F(PlayerModel, OnlyAddAndRemoveChangesApplyAndAnyPotionRaisesDrugChange) {
  auto potion = MakeItem(kPotion, 10);
  ServerData::SetRoleData(MakeRole({potion}));
  ServerData::ReadItemChange({MakeItem(kPotion, 5, 0, ChangeType::Cover), MakeItem(kWeapon, 1, 3, ChangeType::Cover),
                              MakeItem(kMaterial, 1, 0, static_cast<ChangeType>(7))});
  EXPECT_EQ(Ids(Bag()), (std::vector<int32_t>{kPotion}));
  EXPECT_EQ(potion->Count, 10);
  EXPECT_EQ(drugEvents, 1) << "the potion note counts entries of every change type";
}

TEST_F(PlayerModel, Removals) {
  auto potion = MakeItem(kPotion, 5);
  auto material = MakeItem(kMaterial, 3);
  auto keep = MakeItem(kWeapon, 1, 100), gone = MakeItem(kWeapon, 1, 200);
  auto role = MakeRole({potion, material, keep, gone, MakeItem(1, 1000), MakeItem(2, 50)});
  ServerData::SetRoleData(role);

  // Exactly the held count removes a stack; equipment goes by instance id, not by table id.
  ServerData::ReadItemChange({MakeItem(kPotion, 5, 0, ChangeType::Del), MakeItem(kWeapon, 1, 200, ChangeType::Del)});
  EXPECT_EQ(Ids(Bag()), (std::vector<int32_t>{kMaterial, kWeapon}));
  EXPECT_EQ(ServerData::GetEquipByItemUid(100), keep);
  EXPECT_EQ(gone->Count, 0) << "pages holding the removed entry see it empty";
  EXPECT_EQ(potion->Count, 0);

  // A batch of gold followed by a material applies both; a larger removal takes the stack.
  engine::SoundPlayer::ClearHistory();
  // These entries carry no Del type; the call itself makes them removals. The role started with
  // 1000 gold, so 600 remain, and asking for 99 of 3 materials removes the entry instead of
  // leaving a negative count.
  ServerData::TakeItemFromPackage({MakeItem(1, 400), MakeItem(kMaterial, 99)});
  EXPECT_EQ(ServerData::goldCnt(), 600);
  EXPECT_FALSE(ServerData::GetStuffByItemId(kMaterial));
  EXPECT_EQ(Played(), (std::vector<std::string>{"gold"}));

  // Ingots spent count into DiamondUseCnt; removing what the bag lacks does nothing.
  ServerData::TakeItemFromPackage({MakeItem(2, 20), MakeItem(kMaterial2, 1), MakeItem(kCloth, 1, 999)});
  EXPECT_EQ(ServerData::diamondCnt(), 30);
  EXPECT_EQ(role->DiamondUseCnt, 20);
  EXPECT_EQ(Ids(Bag()), (std::vector<int32_t>{kWeapon}));

  // The bag entry itself passed back for removal.
  ServerData::TakeItemFromPackage({keep});
  EXPECT_TRUE(Bag().empty());
  EXPECT_EQ(keep->Count, 0);
}

TEST_F(PlayerModel, ExperienceGainsSeveralLevelsWithOneSound) {
  ServerData::SetRoleData(MakeRole({}, 1));
  // Level 1 needs 200 and level 2 needs 800: 1100 reaches level 3 with 100 left over.
  ServerData::ReadItemChange({MakeItem(3, 1100)});
  EXPECT_EQ(ServerData::GetRoleLv(), 3);
  EXPECT_EQ(ServerData::roleInfo->CurExp, 100);
  EXPECT_EQ(Played(), (std::vector<std::string>{"lvup"}));
  EXPECT_EQ(levelUpEvents, 1);
  EXPECT_EQ(flashExp, (std::vector<bool>{true}));

  ServerData::AddExp(1000);
  EXPECT_EQ(ServerData::GetRoleLv(), 3);
  EXPECT_EQ(ServerData::roleInfo->CurExp, 1100);
  EXPECT_EQ(Played().size(), 1u);
  EXPECT_EQ(levelUpEvents, 1);
  // The flag tells whether the gain raised the level: the 1000 only lifts 100 to 1100 within level
  // 3 and flashes with false.
  EXPECT_EQ(flashExp, (std::vector<bool>{true, false}));
}

TEST_F(PlayerModel, ExperienceAtTheTopOfTheLevelTableAndWithoutALevelRow) {
  // The last level of the table still levels up once; the level above has no row and gains no more.
  ServerData::SetRoleData(MakeRole({}, 99));
  // One level costs 993200000000, a third of this gain; the other two thirds stay as experience at
  // level 100.
  ServerData::AddExp(int64_t{3} * 993200000000LL);
  EXPECT_EQ(ServerData::GetRoleLv(), 100);
  EXPECT_EQ(ServerData::roleInfo->CurExp, int64_t{2} * 993200000000LL);
  EXPECT_EQ(levelUpEvents, 1);

  ServerData::SetRoleData(MakeRole({}, 0));
  ServerData::AddExp(500);
  EXPECT_EQ(ServerData::GetRoleLv(), 0);
  EXPECT_EQ(ServerData::roleInfo->CurExp, 500);
  EXPECT_TRUE(h.Logged(engine::LogLevel::Warning, "no level row for level 0"));
}

TEST_F(PlayerModel, ANearlyFullBagWarnsOnEveryChange) {
  ItemList bag;
  // One short of the 260 entries at which the warning starts; equipment is not stacked, so each
  // weapon takes an entry.
  for (int i = 0; i < 259; ++i) bag.push_back(MakeItem(kWeapon, 1, 1000 + i));
  ServerData::SetRoleData(MakeRole(bag));
  ServerData::ReadItemChange({MakeItem(kMaterial, 1, 0, ChangeType::Cover)});
  EXPECT_TRUE(Toasts().empty()) << "259 entries";
  ServerData::ReadItemChange({MakeItem(kCloth, 1, 5)});
  EXPECT_EQ(Toasts(), (std::vector<std::string>{ServerData::kBagFullTip}));
  ServerData::ReadItemChange({});
  ServerData::AddItemToPackage({});
  EXPECT_EQ(Toasts().size(), 3u) << "every later change, even an empty one, while the bag holds 260";
  ServerData::TakeItemFromPackage({MakeItem(kCloth, 1, 5)});
  ServerData::AddItemToPackage({});
  // Taking the cloth brought the bag back to 259, so neither the removal nor the empty addition
  // warned.
  EXPECT_EQ(Toasts().size(), 3u);
}

TEST_F(PlayerModel, HeroExperienceAfterTheFirstRebirthIsCapped) {
  ServerData::SetRoleData(MakeRole({}));
  ServerData::roleInfo->HeroExpBall = 10;
  ServerData::roleInfo->HeroExpBallMax = 100;
  ServerData::AddHeroExp(50);
  EXPECT_EQ(ServerData::roleInfo->HeroExpBall, 10) << "no rebirth yet";
  EXPECT_EQ(flashDanLuExp, 0);
  ServerData::roleInfo->RebornLevel = 1;
  ServerData::AddHeroExp(50);
  EXPECT_EQ(ServerData::roleInfo->HeroExpBall, 60);
  // 2^40 does not fit in 32 bits, so the cap has to be applied before any narrowing. The capped
  // gain still flashes, which makes two.
  ServerData::AddHeroExp(int64_t{1} << 40);
  EXPECT_EQ(ServerData::roleInfo->HeroExpBall, 100);
  EXPECT_EQ(flashDanLuExp, 2);
}

}  // namespace
}  // namespace playertest
