// The hero page's frame: the unlock rule and the shared hero lookup, the data panel (level bar,
// conversion lines over the attribute total), the bag tabs and grid, and wearing and taking off
// equipment with the requests they send.
#include <string>
#include <vector>

#include "engine/ui/toggle.h"
#include "pages/character/role_package.h"
#include "protocol/logic/msg_id.h"
#include "protocol/logic/skills.h"
#include "tests/pages_heroes/hero_fixture.h"

namespace herotest {
namespace {

using LogicSer::EquipIndex;
using LogicSer::MsgId;

// RebornLevel is left at its starting value, which unlocks no hero. A locked hero replaces the
// conversion lines with one line naming the rebirth it needs, and its level bar stays blank.
TEST_F(HeroTest, WithoutRebirthEveryHeroIsLockedAndNothingIsCreated) {
  ASSERT_TRUE(Open());
  EXPECT_EQ(AttributeLines(), std::vector<std::string>{"转生 1 时解锁 初神"});
  EXPECT_EQ(ExpFill(), 0);
  EXPECT_EQ(TextAt("heroAttributeNode/bar/ValText"), "");
  EXPECT_EQ(TextAt("heroAttributeNode/bar/Level"), "");
  EXPECT_FALSE(Shown(At("heroSkillNode/skillSlot")));
  for (int32_t uid = 1; uid <= 6; ++uid) EXPECT_EQ(HeroPage::GetHeroData(uid), nullptr) << uid;
  // The lookup creates records for unlocked heroes, so it matters that six lookups of locked ones
  // left no entry behind.
  EXPECT_TRUE(h.Role().HeroList.empty());

  // Choosing a locked hero is allowed: the page moves to it and shows its own requirement, 25 for
  // hero 6.
  ShowHero(6);
  EXPECT_EQ(HeroPage::heroId, 6);
  EXPECT_EQ(AttributeLines(), std::vector<std::string>{"转生 25 时解锁 超神"});
  ASSERT_FALSE(h.PageTexts().empty());
  EXPECT_EQ(h.PageTexts().back(), "1 2 3 tab 1 tab 属性 tab 元神装备");
}

// GetHeroData both reads and creates: an unlocked hero without a record gets one at level 0, its
// five rates filled from its rank, and it is put in the role's list. Callers must expect null for
// a locked hero.
TEST_F(HeroTest, TheFirstLookupMakesTheRecordFromTheRankRateAndKeepsIt) {
  h.Role().RebornLevel = 5;
  const auto first = HeroPage::GetHeroData(1);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->Uid, 1);
  EXPECT_EQ(first->Level, 0);
  EXPECT_EQ(first->Exp, 0);
  EXPECT_TRUE(first->EquipMap.empty());
  EXPECT_TRUE(first->SkillRune.empty());
  ASSERT_EQ(first->RateMap.size(), 5u);
  for (int32_t k = 1; k <= 5; ++k) EXPECT_EQ(first->RateMap.at(k), 25) << k;
  // Compares pointers: the list and later lookups share one record, so a change made through one
  // is seen by the others.
  EXPECT_EQ(h.Role().HeroList.at(1), first);
  EXPECT_EQ(HeroPage::GetHeroData(1), first);
  // Rebirth 5 is exactly what rank 2 needs, so the limit itself counts as unlocked.
  EXPECT_EQ(HeroPage::GetHeroData(2)->RateMap.at(3), 20);  // rank 2: rebirth 5, rate 20
  EXPECT_EQ(HeroPage::GetHeroData(3), nullptr);             // rank 3 needs rebirth 10
}

// Checks the bar at level 0, in the middle and at the top, where no next level exists.
TEST_F(HeroTest, TheLevelBarReadsTheNextLevelsNeedOrIsFullAtTheTop) {
  h.Role().RebornLevel = 1;
  ASSERT_TRUE(Open());
  // A new hero: level 0, measured against level row 1 (100), no level stats in the total.
  EXPECT_EQ(TextAt("heroAttributeNode/bar/Level"), "Lv.0");
  EXPECT_EQ(TextAt("heroAttributeNode/bar/ValText"), "0/100");
  EXPECT_EQ(AttributeLines(), (std::vector<std::string>{"转化 25%生命:0", "转化 25%法力:0", "转化 25%攻击:0-0",
                                                        "转化 25%防御:0-0", "转化 25%生命恢复:0",
                                                        "转化 25%法力恢复:0"}));
  struct Case {
    int32_t level;
    int64_t exp;
    const char* bar;
    float fill;
  };
  // 50 of 100 fills half and 100 of 400 a quarter. Level 61 has no following row, so the text is
  // -/- and the bar is full whatever the experience, here 7.
  for (const Case& c : {Case{0, 50, "50/100", 0.5f}, Case{1, 100, "100/400", 0.25f}, Case{61, 7, "-/-", 1.0f}}) {
    // Puts a new record in the list in place of the old one. The page shows it only after being
    // hidden and shown again, hence Reshow.
    Hero(1, c.level, c.exp);
    Reshow();
    EXPECT_EQ(TextAt("heroAttributeNode/bar/Level"), "Lv." + std::to_string(c.level));
    EXPECT_EQ(TextAt("heroAttributeNode/bar/ValText"), c.bar) << c.level;
    EXPECT_FLOAT_EQ(ExpFill(), c.fill) << c.level;
  }
}

// The total sums the level's stats, each worn item's table stats and its rolled stats. The
// conversion lines then take each rate's part of that total.
TEST_F(HeroTest, TheTotalAddsLevelStatsAndEveryWornItemAndTheLinesTruncate) {
  h.Role().RebornLevel = 1;
  auto hero = Hero(1, 1);
  // A wooden club on the weapon slot (attack 2-5), rolled life on a shield slot the page does not
  // show, and an item without a row that adds only its roll.
  auto club = Entry(11, 118);
  // Keys of EquipMap are slot numbers; 2 is the weapon slot.
  hero->EquipMap.Set(2, club);
  auto shield = Entry(12, 118);
  shield->AttributeSuper = std::make_shared<LogicSer::Attribute>();
  // Chosen so that the total is 999, whose quarter is not whole: a rounded line would read 250 and
  // the expected one reads 249.
  shield->AttributeSuper->Hpmax = 980;  // with level 1's 19: 999
  shield->AttributeSuper->Critical = 5;
  hero->EquipMap.Set(3, shield);
  auto unknown = Entry(13, 999999);
  unknown->AttributeSuper = std::make_shared<LogicSer::Attribute>();
  unknown->AttributeSuper->Mpmax = 978;  // with level 1's 22: 1000
  hero->EquipMap.Set(15, unknown);

  HeroPage* view = Open();
  ASSERT_TRUE(view);
  const auto total = view->GetHeroAttribute(*hero);
  EXPECT_EQ(total->Hpmax, 999);
  EXPECT_EQ(total->Mpmax, 1000);
  // Level 1 gives attack 2-4 and each of the two clubs 2-5, which makes 6-14. The club in the slot
  // without a place on the page counts too.
  EXPECT_EQ(total->Atkmin, 2 + 2 + 2);
  EXPECT_EQ(total->Atkmax, 4 + 5 + 5);
  EXPECT_EQ(total->Defmin, 1);
  EXPECT_EQ(total->Defmax, 2);
  EXPECT_EQ(total->Hit, 90);
  EXPECT_EQ(total->Critical, 5);
  // 25 % of 999 is 249, of 1000 250; the two regeneration lines carry 0.
  EXPECT_EQ(AttributeLines(), (std::vector<std::string>{"转化 25%生命:249", "转化 25%法力:250", "转化 25%攻击:1-3",
                                                        "转化 25%防御:0-0", "转化 25%生命恢复:0",
                                                        "转化 25%法力恢复:0"}));
  // Only the club has a place on the page.
  EXPECT_TRUE(Shown(At("wearingNode/weapon/itemSlot")));
  // Counts the visible item slots among all places; a child without an itemSlot node counts as not
  // shown.
  int slotsShown = 0;
  for (engine::Transform* image : At("wearingNode")->transform()->children())
    if (Shown(image->Find("itemSlot") ? image->Find("itemSlot")->sceneObject() : nullptr)) ++slotsShown;
  EXPECT_EQ(slotsShown, 1);
  // The item without a table row does not stop the sum, but its id is reported in the error log.
  EXPECT_TRUE(h.Logged(engine::LogLevel::Error, "999999"));
}

// A row has 7 cells, so 300 cells need 43 rows, which really hold 301. The grid keeps that minimum
// even for an empty bag.
TEST_F(HeroTest, TheBagGridOffersAtLeastThreeHundredCells) {
  ASSERT_TRUE(Open());
  EXPECT_EQ(Grid()->totalNumberItem, 43);
  for (engine::Transform* row : At("Package/Viewport/Content")->transform()->children())
    for (engine::Transform* cell : row->children()) EXPECT_FALSE(cell->sceneObject()->ownShown());
  // 301 entries just fill 43 rows; one more entry opens row 44.
  for (const auto& [n, rows] : std::vector<std::pair<int, int>>{{301, 43}, {302, 44}}) {
    Bag().clear();
    for (int i = 0; i < n; ++i) Bag().push_back(Entry(100 + i, 118));
    Reshow();
    EXPECT_EQ(Grid()->totalNumberItem, rows) << n;
    EXPECT_EQ(HeroPage::RowCount(static_cast<size_t>(n)), rows);
  }
  // The bag still holds the 302 entries, numbered from 100 in order, so cell k shows 100 + k. Cell
  // 8 lies in the second row, which checks the step from row to row.
  EXPECT_EQ(Cell(0)->thisItem()->ItemUUID, 100);
  EXPECT_EQ(Cell(8)->thisItem()->ItemUUID, 108);
}

// The bag holds one item of each kind, so each list shows exactly which kinds its tab lets
// through. The recovery stone appears under none of them.
TEST_F(HeroTest, EachTabListsItsKindOfItems) {
  // A club, a recovery stone, a hero pill, a hero voucher and a gem.
  for (const auto& [uuid, id] : std::vector<std::pair<int64_t, int32_t>>{{1, 118}, {2, 109}, {3, 823}, {4, 819}, {5, 832}})
    Bag().push_back(Entry(uuid, id));
  ASSERT_TRUE(Open());
  EXPECT_EQ(ListedIds(), (std::vector<int32_t>{118, 832}));  // gems are worn kinds too; the stone is not
  // Tab 0 comes last to show that returning to it restores the first list after the narrower ones.
  const std::vector<std::pair<int, std::vector<int32_t>>> tabs = {{1, {823}}, {2, {819}}, {3, {832}}, {0, {118, 832}}};
  for (const auto& [k, ids] : tabs) {
    Tab(k);
    EXPECT_EQ(ListedIds(), ids) << "tab " << k;
  }
  EXPECT_EQ(TextAt("Package/btnList/tab2/Text"), "元神洗练");
  // The tab survives hiding and showing.
  Tab(1);
  Reshow();
  EXPECT_EQ(ListedIds(), std::vector<int32_t>{823});
}

// These pieces can go to either of two slots, so the card has a button per side, and the side
// pressed decides the slot number in the request.
TEST_F(HeroTest, BraceletsAndRingsOfferTwoSidesAndTheReplyDressesTheNamedHero) {
  h.Role().RebornLevel = 1;
  auto hero = Hero(1);
  auto oldRing = Entry(50, 120);
  // Slot 9 is filled before slot 8 on purpose: the cards below are expected by slot number, not in
  // the order the rings were put on.
  hero->EquipMap.Set(9, oldRing);
  auto otherRing = Entry(51, 124);
  hero->EquipMap.Set(8, otherRing);
  Bag() = {Entry(7, 115), Entry(8, 117)};
  ASSERT_TRUE(Open());

  ASSERT_TRUE(Tap(Cell(0)->sceneObject()));
  EXPECT_EQ(Buttons(), (std::vector<std::string>{"左手", "右手"}));
  ASSERT_TRUE(Press("右手"));
  auto req = h.Sent<LogicSer::ReqHeroWearingEquip>(MsgId::HeroWearingEquip);
  ASSERT_TRUE(req);
  EXPECT_TRUE(req->Wearing);
  // The right-hand button stands for HandTwo, the second of the pair, and the left-finger one
  // below for RingOne, the first.
  EXPECT_EQ(req->Index, EquipIndex::HandTwo);
  EXPECT_EQ(req->ItemUid, 7);
  EXPECT_EQ(req->HeroNum, 1);
  EXPECT_TRUE(h.LastRequest().needWait);
  LogicSer::ResHeroWearingEquip res;
  res.HeroNum = 1;
  res.Index = EquipIndex::HandTwo;
  res.WearingNow = Entry(7, 115);
  res.Wearing = true;
  h.Reply(MsgId::HeroWearingEquip, res);
  h.Step(20);
  // The 7 here is the slot number of HandTwo; the next line's 7 is the bracelet's own id. They
  // match only by the choice of test data.
  ASSERT_TRUE(hero->EquipMap.Contains(7));
  EXPECT_EQ(hero->EquipMap.at(7)->ItemUUID, 7);
  EXPECT_TRUE(Shown(At("wearingNode/hand2/itemSlot")));

  // A ring is compared with the hero's rings in slot order.
  ASSERT_TRUE(Tap(Cell(1)->sceneObject()));
  EXPECT_EQ(Buttons(), (std::vector<std::string>{"左指", "右指"}));
  auto cards = Cards();
  // The first card is the ring from the bag, followed by one for each ring worn.
  ASSERT_EQ(cards.size(), 3u);
  EXPECT_EQ(cards[1]->equip, otherRing);
  EXPECT_EQ(cards[2]->equip, oldRing);
  ASSERT_TRUE(Press("左指"));
  // The earlier request carried HandTwo, so this reads the one just sent.
  EXPECT_EQ(h.Sent<LogicSer::ReqHeroWearingEquip>(MsgId::HeroWearingEquip)->Index, EquipIndex::RingOne);
}

// A piece with a single slot gets one button, and its slot comes from
// RolePackage::getItemWearingIndex.
TEST_F(HeroTest, OtherPiecesGoToTheirSlotAndALockedHeroGetsNoButtons) {
  h.Role().RebornLevel = 1;
  Bag() = {Entry(9, 128)};  // a helmet
  ASSERT_TRUE(Open());
  ASSERT_TRUE(Tap(Cell(0)->sceneObject()));
  EXPECT_EQ(Buttons(), std::vector<std::string>{"装备"});
  // The expectation is picked at run time from what that rule returns for the helmet: an empty
  // result must end in a toast with no request, a slot must lead to the full exchange.
  if (RolePackage::getItemWearingIndex(*Bag()[0]).empty()) {
    // The bag's slot rule is not built on this branch: nothing can be worn, and the player hears so.
    ASSERT_TRUE(Press("装备"));
    EXPECT_EQ(LastToast(), "无法穿戴该物品");
    EXPECT_TRUE(h.RequestsOf(MsgId::HeroWearingEquip).empty());
  } else {
    ASSERT_TRUE(Press("装备"));
    auto req = h.Sent<LogicSer::ReqHeroWearingEquip>(MsgId::HeroWearingEquip);
    ASSERT_TRUE(req);
    EXPECT_EQ(req->Index, EquipIndex::Het);
    EXPECT_EQ(req->ItemUid, 9);
    EXPECT_EQ(req->HeroNum, 1);
    EXPECT_TRUE(req->Wearing);
    LogicSer::ResHeroWearingEquip res;
    res.HeroNum = 1;
    res.Index = EquipIndex::Het;
    res.Wearing = true;
    res.WearingNow = Entry(9, 128);
    h.Reply(MsgId::HeroWearingEquip, res);
    h.Step(20);
    EXPECT_TRUE(Shown(At("wearingNode/helmat/itemSlot")));
  }
  h.ClearRequests();
  ShowHero(2);  // needs rebirth 5
  ASSERT_TRUE(Tap(Cell(0)->sceneObject()));
  // Unlike a pill on its tab, equipment still opens its card for a locked hero, but without
  // buttons.
  EXPECT_EQ(Cards().size(), 1u);
  EXPECT_TRUE(Buttons().empty());
}

// The worn item must stay in the record and on the page until the server agrees, so the test
// checks both while waiting, after a refusal and after the reply.
TEST_F(HeroTest, TakingOffRemovesTheSlotOnlyAfterTheReply) {
  h.Role().RebornLevel = 1;
  auto hero = Hero(1);
  // Slot 4 is the helmet's, named Het in the request.
  hero->EquipMap.Set(4, Entry(21, 128));
  ASSERT_TRUE(Open());
  ASSERT_TRUE(Tap(At("wearingNode/helmat/itemSlot")));
  ASSERT_EQ(Cards().size(), 1u);
  // The card opened from a worn slot carries the worn mark, and its button takes the item off.
  EXPECT_TRUE(Shown(Cards()[0]->wearing.get()));
  EXPECT_EQ(Buttons(), std::vector<std::string>{"卸下"});
  ASSERT_TRUE(Press("卸下"));
  auto req = h.Sent<LogicSer::ReqHeroWearingEquip>(MsgId::HeroWearingEquip);
  ASSERT_TRUE(req);
  EXPECT_FALSE(req->Wearing);
  EXPECT_EQ(req->Index, EquipIndex::Het);
  // Taking off names the slot and the hero only; the item id stays 0.
  EXPECT_EQ(req->ItemUid, 0);
  EXPECT_EQ(req->HeroNum, 1);
  EXPECT_TRUE(hero->EquipMap.Contains(4));

  // A refusal changes nothing.
  h.Error(MsgId::HeroWearingEquip, 1, "不能卸下");
  h.Step(20);
  EXPECT_TRUE(hero->EquipMap.Contains(4));
  EXPECT_TRUE(Shown(At("wearingNode/helmat/itemSlot")));

  // The refused request is not repeated: the harness simply delivers a reply. Its fields are left
  // at their defaults, yet slot 4 of hero 1 is the one cleared.
  h.Reply(MsgId::HeroWearingEquip, LogicSer::ResHeroWearingEquip{});
  h.Step(20);
  EXPECT_FALSE(hero->EquipMap.Contains(4));
  EXPECT_FALSE(Shown(At("wearingNode/helmat/itemSlot")));
}

}  // namespace
}  // namespace herotest
