/*
 * Feeds login records and item changes into the player model and checks what the shared state
 * answers afterwards: which entries leave the bag as currency, how the rest is ordered and
 * searched, and what happens when a record is incomplete, null or not there yet. Every test begins
 * with the state cleared by the PlayerModel fixture, usually hands in a record through
 * SetRoleData, and then reads ServerData, the fixture's counters or the log. ServerData is static,
 * so a second SetRoleData in a test works on what the first one left, and several tests depend on
 * that. Items are shared pointers compared by identity, so the queries have to return the very
 * objects that were put in.
 */
#include <string>
#include <vector>

#include "config/extend_cells.h"
#include "tests/net_player/player_fixture.h"

namespace playertest {
namespace {

// Two currency entries at most are taken out of one record. In the second case 500 + 7 = 507 gold
// uses up both, so the ingot entry stays in the bag as id 2 and the ingot count stays 0.
TEST_F(PlayerModel, AtMostTwoCurrencyEntriesLeaveTheBag) {
  struct Case {
    const char* what;
    ItemList bag;
    int64_t gold, ingots;
    std::vector<int32_t> left;  // ids left in the bag, in bag order
  };
  const std::vector<Case> cases = {
      {"one gold and one ingot entry", {MakeItem(kPotion, 3), MakeItem(1, 500), MakeItem(2, 20)}, 500, 20, {kPotion}},
      {"a third currency entry stays", {MakeItem(1, 500), MakeItem(1, 7), MakeItem(2, 20)}, 507, 0, {2}},
      {"no currency", {MakeItem(kWeapon, 1, 9)}, 0, 0, {kWeapon}},
  };
  for (const Case& c : cases) {
    // The fixture's counter runs on through the loop, so it is zeroed here to prove exactly one
    // top-bar refresh per record.
    flashTopStateBar = 0;
    ServerData::SetRoleData(MakeRole(c.bag));
    EXPECT_EQ(ServerData::goldCnt(), c.gold) << c.what;
    EXPECT_EQ(ServerData::diamondCnt(), c.ingots) << c.what;
    EXPECT_EQ(Ids(Bag()), c.left) << c.what;
    EXPECT_EQ(flashTopStateBar, 1) << c.what;
  }
  // This counter is not reset between the cases, so only a lower bound can be checked.
  EXPECT_GT(flashGold, 0) << "setting gold refreshes the top bar's gold text";
  EXPECT_EQ(ServerData::GetItemCountByItemId(1), 0) << "the last record had no gold";
}

// The gold drops from 500 to 0 because the second record brings only ingots: currencies are set
// anew from each record, not added up. Mail and storage are filled between the two logins to show
// that the second one leaves them alone.
TEST_F(PlayerModel, ALoginReplacesTheRecordAndRecomputesTheCurrenciesOnly) {
  ServerData::SetRoleData(MakeRole({MakeItem(1, 500)}));
  ServerData::mailBox.push_back(std::make_shared<LogicSer::Mail>());
  ServerData::SetStorageData({MakeItem(kMaterial, 4)});
  ServerData::SetRoleData(MakeRole({MakeItem(2, 9)}));
  EXPECT_EQ(ServerData::goldCnt(), 0);
  EXPECT_EQ(ServerData::diamondCnt(), 9);
  EXPECT_EQ(ServerData::mailBox.size(), 1u);
  EXPECT_EQ(ServerData::GetStorage().size(), 1u);
}

TEST_F(PlayerModel, ARecordWithoutNestedRecordsIsCompletedAndNullEntriesAreDropped) {
  // Built by hand because MakeRole would already supply a Package.
  auto bare = std::make_shared<LogicSer::AccountInfo>();
  bare->Level = 1;
  ServerData::SetRoleData(bare);
  ASSERT_TRUE(ServerData::roleInfo->Package);
  EXPECT_TRUE(ServerData::roleInfo->AdTimes && ServerData::roleInfo->AutoSell && ServerData::roleInfo->MineData);
  // Everything that touches them works on the empty records.
  ServerData::ReadItemChange({MakeItem(kPotion, 2), MakeItem(3, 10)});
  ServerData::ZeroTime();
  EXPECT_EQ(ServerData::roleInfo->MineData->DigMineTimes, 3);
  EXPECT_EQ(ServerData::GetItemCountByItemId(kPotion), 2);

  // Of the four entries two are null and one is gold, so the log counts 2 and only the potion is
  // left in the bag.
  auto holey = MakeRole({nullptr, MakeItem(1, 5), nullptr, MakeItem(kPotion, 1)});
  ServerData::SetRoleData(holey);
  EXPECT_EQ(Ids(Bag()), (std::vector<int32_t>{kPotion}));
  EXPECT_EQ(ServerData::goldCnt(), 5);
  EXPECT_TRUE(h.Logged(engine::LogLevel::Error, "2 empty entries in the bag dropped"));

  // A null entry costs only itself: the potion beside it is still added, 1 + 1 = 2.
  ServerData::ReadItemChange({nullptr, MakeItem(kPotion, 1)});
  EXPECT_EQ(ServerData::GetItemCountByItemId(kPotion), 2);
  EXPECT_TRUE(h.Logged(engine::LogLevel::Error, "1 empty entries in an item change dropped"));

  // The pointer comparison shows that the earlier record stays in place, not a copy or an empty
  // one.
  ServerData::SetRoleData(nullptr);
  EXPECT_EQ(ServerData::roleInfo, holey) << "a null record is refused";
  EXPECT_TRUE(h.Logged(engine::LogLevel::Error, "no role record"));
}

TEST_F(PlayerModel, BeforeTheFirstLoginQueriesAnswerNothingAndSettersDoNothing) {
  auto item = MakeItem(kWeapon, 1, 5);
  ServerData::SetMap(12);
  ServerData::SetEquip(LogicSer::EquipIndex::Weapon, item);
  ServerData::ReadItemChange({MakeItem(kPotion, 1), MakeItem(3, 1000)});
  ServerData::TakeItemFromPackage({item});
  ServerData::AddHeroExp(10);
  ServerData::ZeroTime();
  EXPECT_FALSE(ServerData::GetRoleData());
  EXPECT_EQ(ServerData::GetRoleUid(), 0);
  EXPECT_EQ(ServerData::GetRoleLv(), 0);
  EXPECT_EQ(ServerData::GetRoleRebornLv(), 0);
  EXPECT_EQ(ServerData::CurMap(), 0);
  EXPECT_FALSE(ServerData::IsMonthCard());
  EXPECT_EQ(ServerData::GetItemCountByItemId(1), 0);
  EXPECT_EQ(ServerData::GetItemCountByItemId(kPotion), 0);
  // Even a demand of zero is answered with false while there is no record, so callers cannot read
  // this as a plain "0 >= 0" comparison.
  EXPECT_FALSE(ServerData::CheckItemEnough(kPotion, int64_t{0}));
  EXPECT_FALSE(ServerData::CheckItemEnough(int64_t{5}, 0));
  EXPECT_FALSE(ServerData::GetStuffByItemId(kPotion));
  EXPECT_FALSE(ServerData::GetEquipByItemUid(5));
  EXPECT_FALSE(ServerData::GetItemByName("木棍"));
  EXPECT_TRUE(ServerData::GetItemByItemId(kPotion).empty());
  EXPECT_TRUE(ServerData::GetItemListByItemType(EquipType::ItemTypeDRUG).empty());
  int visits = 0;
  ServerData::AllPackageItem([&](const ItemPtr&) { return ++visits > 0; });
  EXPECT_EQ(visits, 0);
  EXPECT_EQ(drugEvents, 0);
  EXPECT_EQ(levelUpEvents, 0);
  EXPECT_TRUE(Played().empty());
}

TEST_F(PlayerModel, TheBagIsOrderedByItemPointStably) {
  auto w1 = MakeItem(kWeapon, 1, 1), w2 = MakeItem(kWeapon, 1, 2), cloth = MakeItem(kCloth, 1, 3);
  ServerData::SetRoleData(MakeRole({w1, MakeItem(kPotion, 1), cloth, w2, MakeItem(kMaterial, 1)}));
  const ItemList& bag = Bag();
  // Neighbours are compared pairwise: the points may stay equal or fall from one entry to the
  // next, but never rise.
  for (size_t i = 1; i < bag.size(); ++i)
    EXPECT_GE(Extend::ItemPoint(bag[i - 1].get()), Extend::ItemPoint(bag[i].get())) << i;
  EXPECT_EQ(bag.front()->ItemId, kMaterial);
  // Equal keys keep their order, also after an append re-sorts.
  auto w3 = MakeItem(kWeapon, 1, 4);
  ServerData::AddItemToPackage({w3});
  // Instance ids tell the equal weapons apart. Id 3 belongs to the cloth, so the expected order is
  // 1, 2, 4 with the appended weapon last.
  std::vector<int64_t> weapons;
  for (const auto& e : Bag())
    if (e->ItemId == kWeapon) weapons.push_back(e->ItemUUID);
  EXPECT_EQ(weapons, (std::vector<int64_t>{1, 2, 4}));
}

// The two potion stacks show that the queries count differently: GetItemCountByItemId answers 4,
// the first stack, while CheckItemEnough adds up 4 + 6 and so accepts 10 and refuses 11.
TEST_F(PlayerModel, BagQueries) {
  auto w1 = MakeItem(kWeapon, 1, 11), w2 = MakeItem(kWeapon, 2, 12);
  auto p1 = MakeItem(kPotion, 4), p2 = MakeItem(kPotion, 6);  // two stacks the server sent apart
  ServerData::SetRoleData(MakeRole({w1, p1, w2, p2, MakeItem(1, 300)}));
  EXPECT_EQ(ServerData::GetItemCountByItemId(1), 300) << "gold although it is never in the bag";
  EXPECT_EQ(ServerData::GetItemCountByItemId(kPotion), 4) << "a stackable: the first entry";
  EXPECT_EQ(ServerData::GetItemCountByItemId(kWeapon), 3) << "equipment: the sum";
  EXPECT_TRUE(ServerData::CheckItemEnough(kPotion, int64_t{10}));
  EXPECT_FALSE(ServerData::CheckItemEnough(kPotion, int64_t{11}));
  // The argument types choose the overload. An int64_t in first place is an instance id, while an
  // int32_t id with an int64_t count asks by item id, so the explicit int64_t must stay.
  EXPECT_TRUE(ServerData::CheckItemEnough(int64_t{12}, 2));
  EXPECT_FALSE(ServerData::CheckItemEnough(int64_t{12}, 3));
  EXPECT_FALSE(ServerData::CheckItemEnough(int64_t{99}, 0)) << "no entry with that instance id";
  EXPECT_EQ(ServerData::GetStuffByItemId(kPotion), p1);
  EXPECT_EQ(ServerData::GetEquipByItemUid(12), w2);
  EXPECT_EQ(ServerData::GetItemByName("木棍"), w1);
  EXPECT_FALSE(ServerData::GetItemByName("没有"));
  EXPECT_EQ(ServerData::GetItemByItemId(kPotion), (ItemList{p1, p2}));
  EXPECT_EQ(ServerData::GetItemListByItemType(EquipType::ItemTypeWEAPON), (ItemList{w1, w2}));

  // The visit stops on false and survives a visitor that changes the bag.
  std::vector<int32_t> seen;
  // The gold is no longer in the bag, so four entries remain. The visitor takes each one out as it
  // sees it and returns false at the third, which leaves one. A visit that walked the live list
  // would have its position shifted by these removals.
  ServerData::AllPackageItem([&](const ItemPtr& e) {
    seen.push_back(e->ItemId);
    ServerData::TakeItemFromPackage({e});
    return seen.size() < 3;
  });
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_EQ(Bag().size(), 1u);
}

TEST_F(PlayerModel, RoleSettersAndWornEquipment) {
  ServerData::SetRoleData(MakeRole({}, 7));
  // MakeRole fills only the id, the level and the package, so the other fields are set directly on
  // the record.
  ServerData::roleInfo->RebornLevel = 2;
  ServerData::roleInfo->MonthCardUser = true;
  ServerData::SetMap(1203);
  EXPECT_EQ(ServerData::GetRoleUid(), 777);
  EXPECT_EQ(ServerData::GetRoleLv(), 7);
  EXPECT_EQ(ServerData::GetRoleRebornLv(), 2);
  EXPECT_EQ(ServerData::CurMap(), 1203);
  EXPECT_TRUE(ServerData::IsMonthCard());

  auto weapon = MakeItem(kWeapon, 1, 50);
  ServerData::SetEquip(LogicSer::EquipIndex::Weapon, weapon);
  // The worn equipment is keyed by the number of the slot, and Weapon is 2.
  ASSERT_TRUE(ServerData::roleInfo->Equip.Find(2));
  EXPECT_EQ(*ServerData::roleInfo->Equip.Find(2), weapon);
  EXPECT_FALSE(ServerData::GetEquipByItemUid(50)) << "worn equipment is not searched";
  ServerData::TakeOffEquip(LogicSer::EquipIndex::Weapon);
  // Taking off removes the slot's entry altogether; a null left under the key would make this
  // fail.
  EXPECT_TRUE(ServerData::roleInfo->Equip.empty());

  auto hero = std::make_shared<LogicSer::HeroData>();
  ServerData::SetHeroEquip(hero, 6, weapon);
  ASSERT_TRUE(hero->EquipMap.Find(6));
  EXPECT_EQ(*hero->EquipMap.Find(6), weapon);
  // There is nothing to compare here: the check is that the call returns without touching the null
  // hero.
  ServerData::SetHeroEquip(nullptr, 6, weapon);  // nothing for an absent hero
}

}  // namespace
}  // namespace playertest
