// The forging window on its built-in template: the combine furnace, ring socketing, special-ring
// strengthening and weapon inscription, read from what the player sees and the requests sent.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pages/character/combine_page.h"
#include "pages/character/ring_slot_page.h"
#include "pages/character/ring_strength_page.h"
#include "pages/character/weapon_rune_page.h"
#include "protocol/logic/items.h"
#include "protocol/logic/msg_id.h"
#include "protocol/logic/skills.h"
#include "tests/pages_forge/page_kit.h"

namespace {

using harness::PageHarness;
using LogicSer::MsgId;
using page_kit::Click;
using page_kit::ItemPtr;
using page_kit::Shown;
using page_kit::Text;

// Table facts the cases rely on: helmets 185 (recipe 1000 gold) and 186 (2000), armour 203, the
// weapons 118 and 123 (no recipe), the plain ring 117, the special rings 489 (+0), 492 (+3) and
// 504 (+15, no strengthening row), 505 (another chain), the stones 895-897 and the scroll 44.
constexpr int32_t kHelmet = 185, kHelmet2 = 186, kWeapon = 118, kWeapon2 = 123;
constexpr int32_t kPlainRing = 117, kRing = 489, kRingPlus3 = 492, kRingTop = 504, kOtherRing = 505;

// Mounts the forging window for each test and keeps raw pointers into it. The derived fixtures
// switch to their own tab and set tab; the furnace tests leave it null and use Panel instead.
class ForgeTest : public ::testing::Test {
 protected:
  // The furnace's placed items live in static members that outlast a window. They are emptied
  // before mounting, since a leftover entry would make the chooser hide items and change the cost.
  void SetUp() override {
    CombinePage::combineList.clear();
    CombinePage::slotIndexMap.clear();
    h.Connect(PageHarness::Connection::Game);
    h.Step(20);
    page = page_kit::Mount(h, CombinePage::kPrefab);
    ASSERT_TRUE(page);
  }
  // Empties the static furnace state again, so that a test which ends with items in the slots
  // leaves nothing behind for other users of CombinePage in the same process.
  void TearDown() override {
    CombinePage::combineList.clear();
    CombinePage::slotIndexMap.clear();
  }

  engine::Transform* Panel(const char* name) { return page->Find(std::string("bg/") + name); }
  // Switches to tab i (1-4) of the window.
  void Tab(int i) {
    // Tabs are counted from 1 and children from 0. Tab 1 is the furnace, 2 ring strengthening, 3
    // inscription and 4 ring socketing.
    engine::EventRouter::Click(page->Find("btnGroup")->NthChild(i - 1)->sceneObject());
    h.Step(100);
  }

  // Opens the ring picker of the tab page and picks the item.
  void Choose(int64_t uid) {
    // Uses tab, so a derived SetUp must have set it. Pick reports whether the item could be
    // chosen, and a miss is recorded as a failure without stopping the test.
    Click(h, tab, "EquipSlot");
    EXPECT_TRUE(page_kit::Pick(h, uid));
  }

  PageHarness h;
  engine::Transform* page = nullptr;
  engine::Transform* tab = nullptr;  // the tab page under test
};

// ---- the combine furnace ----

class FurnaceTest : public ForgeTest {
 protected:
  engine::Transform* Furnace() { return Panel("CombineContent"); }
  std::vector<int64_t> ChooserRows() {
    return page_kit::Uids(page_kit::ListedItems(page->Find("CombineEquipList/EquipList/Viewport/Content")));
  }
  // Opens the chooser from slot n and picks the row of the item.
  void Place(int n, int64_t uuid) {
    Click(h, Furnace(), "Slot" + std::to_string(n));
    engine::Transform* content = page->Find("CombineEquipList/EquipList/Viewport/Content");
    for (engine::Transform* row : content->children()) {
      auto* slot = row->sceneObject()->GetComponent<ItemSlot>();
      // Rows that are not visible are passed over before their item is read, so a hidden row
      // cannot be clicked by mistake or be asked for an item.
      if (row->sceneObject()->shownInTree() && slot && slot->thisItem()->ItemUUID == uuid) {
        engine::EventRouter::Click(row->sceneObject());
        h.Step(100);
        // Returning right after the click matters, because a choice hides the chooser and the loop
        // would go on over a list that has just changed.
        return;
      }
    }
    ADD_FAILURE() << "item " << uuid << " is not in the chooser";
  }
  // Kept as text because the cost is not always a number: the furnace shows question marks while
  // the placed items are of different kinds.
  std::string Gold() { return Text(Furnace(), "NeedGold/Text"); }
};

TEST_F(FurnaceTest, TabsShowTheirPanelsAndTheWindowOpensOnTheFurnace) {
  std::vector<std::string> labels;
  for (engine::Transform* row : page->Find("btnGroup")->children())
    if (row->sceneObject()->shownInTree()) labels.push_back(Text(row, "Text"));
  EXPECT_EQ(labels, (std::vector<std::string>{"合成融炉", "强化特戒", "武器铭文", "戒指开孔"}));
  EXPECT_TRUE(Shown(page, "bg/CombineContent"));
  EXPECT_FALSE(Shown(page, "bg/ringSlotPage"));
  h.Frames(1);  // the notice goes at the end of the frame
  EXPECT_EQ(h.PageTexts().back(), "消耗金币: 0 合成 tab 合成融炉");
  Tab(4);
  EXPECT_FALSE(Shown(page, "bg/CombineContent"));
  EXPECT_TRUE(Shown(page, "bg/ringSlotPage"));
  EXPECT_EQ(h.PageTexts().back(), "开孔 详情");
  Tab(2);
  EXPECT_FALSE(Shown(page, "bg/ringSlotPage"));
  EXPECT_TRUE(Shown(page, "bg/ringStrengthPage"));
}

TEST_F(FurnaceTest, ChooserOffersEquipmentWithARecipeThatIsNotInTheFurnace) {
  page_kit::Bag(h, kHelmet, 11);
  page_kit::Bag(h, kHelmet, 12);
  page_kit::Bag(h, kWeapon, 13);  // no recipe
  // Has the table id of a helmet that does have a recipe, so the changed kind is the sole reason
  // for leaving it out.
  ItemPtr asPotion = page_kit::Item(kHelmet, 14);
  asPotion->ItemType = LogicSer::EquipType::ItemTypeDRUG;  // kinds above 17 never combine here
  page_kit::Bag(h, asPotion);
  page_kit::Bag(h, kHelmet2, 15);

  Click(h, Furnace(), "Slot1");
  EXPECT_TRUE(Shown(page, "CombineEquipList"));
  // Entry 13 is missing for want of a recipe and entry 14 because of its kind. The two helmet ids
  // appear together, since an empty furnace does not yet tie the player to one kind.
  EXPECT_EQ(ChooserRows(), (std::vector<int64_t>{11, 12, 15}));
  Click(h, page, "CombineEquipList/bg");
  EXPECT_FALSE(Shown(page, "CombineEquipList"));

  Place(1, 11);
  EXPECT_FALSE(Shown(page, "CombineEquipList")) << "a choice hides the chooser";
  EXPECT_EQ(page_kit::SlotItem(Furnace(), "Slot1/itemSlot")->ItemUUID, 11);
  EXPECT_EQ(Gold(), "1000");
  Click(h, Furnace(), "Slot2");
  EXPECT_EQ(ChooserRows(), (std::vector<int64_t>{12, 15})) << "a placed item is not offered again";
}

TEST_F(FurnaceTest, PlacementCountsAndKindsDecideCostAndRequest) {
  for (int64_t uid : {21, 22, 23, 24}) page_kit::Bag(h, kHelmet, uid);
  page_kit::Bag(h, kHelmet2, 25);

  // A second item into an occupied slot replaces the first, which is offered again.
  Place(1, 21);
  Place(2, 22);
  Place(2, 23);
  Click(h, Furnace(), "Slot3");
  // 21 and 23 are in the furnace. 22 was pushed out of slot 2 by 23, so it is on offer again next
  // to 24 and 25.
  EXPECT_EQ(ChooserRows(), (std::vector<int64_t>{22, 24, 25}));
  Click(h, page, "CombineEquipList/bg");
  // Still 1000 with two helmets placed, the same as with one: the cost belongs to the recipe and
  // is not multiplied by the number of items.
  EXPECT_EQ(Gold(), "1000");
  Click(h, Furnace(), "CombineBtn");
  EXPECT_EQ(h.ToastTexts().back(), CombinePage::kPutThree);

  // Two kinds: the cost is unknown and the combine refused.
  Place(3, 25);
  EXPECT_EQ(Gold(), "????");
  Click(h, Furnace(), "CombineBtn");
  // With three slots filled the complaint changes from too few items to mixed kinds. Neither case
  // may send a request.
  EXPECT_EQ(h.ToastTexts().back(), CombinePage::kMixed);
  EXPECT_TRUE(h.RequestsOf(MsgId::EquipCombine).empty());

  // Three of one kind: the request names the three instances.
  Place(3, 24);
  EXPECT_EQ(Gold(), "1000");
  Click(h, Furnace(), "CombineBtn");
  auto req = h.Sent<LogicSer::ReqEquipCombine>(MsgId::EquipCombine);
  ASSERT_TRUE(req && req->CombineData);
  // Copied into an ordered map so that the comparison does not depend on the container the
  // protocol uses or on the order of placement.
  std::map<int64_t, bool> uids(req->CombineData->ItemUidMap.begin(), req->CombineData->ItemUidMap.end());
  EXPECT_EQ(uids, (std::map<int64_t, bool>{{21, true}, {23, true}, {24, true}}));
  EXPECT_TRUE(h.LastRequest().needWait);

  // A refusal keeps the furnace as it is.
  h.Error(MsgId::EquipCombine, 1, "金币不足");
  h.Step(40);
  // The items stay in their slots after an error, so the next click on the combine button can send
  // the same set again without placing anything.
  EXPECT_TRUE(page_kit::SlotItem(Furnace(), "Slot1/itemSlot"));
  EXPECT_EQ(Gold(), "1000");

  // The reply empties it; the next placement starts a fresh set.
  Click(h, Furnace(), "CombineBtn");
  h.Reply(MsgId::EquipCombine, LogicSer::ResEquipCombine{});
  h.Step(40);
  for (const char* slot : {"Slot1/itemSlot", "Slot2/itemSlot", "Slot3/itemSlot"}) EXPECT_FALSE(Shown(Furnace(), slot));
  EXPECT_EQ(Gold(), "0");
  EXPECT_TRUE(CombinePage::combineList.empty());
  Click(h, Furnace(), "Slot1");
  // The reply in this test takes nothing out of the bag, so all five helmets are on offer again.
  // That shows the placed set was forgotten, including 21, 23 and 24.
  EXPECT_EQ(ChooserRows(), (std::vector<int64_t>{21, 22, 23, 24, 25}));
}

// ---- ring socketing ----

class RingSlotTest : public ForgeTest {
 protected:
  // The base setup has to come first because it mounts the window. The tab is then switched before
  // any click, so that the socketing panel is the one on view.
  void SetUp() override {
    ForgeTest::SetUp();
    Tab(4);
    tab = Panel("ringSlotPage");
  }
  // Bag returns the record the bag itself holds, so the holes added afterwards are seen by the
  // page, and tests can later read from the same pointer what a reply changed.
  ItemPtr Ring(int64_t uid, int holes) {
    ItemPtr ring = page_kit::Bag(h, kPlainRing, uid);
    for (int i = 1; i <= holes; ++i) ring->SlotIdArray.push_back(i);
    return ring;
  }
  ItemPtr Material() { return page_kit::SlotItem(tab, "Slot1/itemSlot"); }
};

// The need depends on the holes already there: none gives 50% for 1 bar, one gives 10% for 3, two
// give 2% for 5. With three holes the ring is full and there is nothing left to ask for.
TEST_F(RingSlotTest, TwoHolesAskForTwoPercentAndFiveGoldBarsAndTheThirdHoleClearsTheNeed) {
  ItemPtr ring = Ring(31, 2);
  Choose(31);
  EXPECT_EQ(Text(tab, "SlotRate"), "开孔概率2%");
  ASSERT_TRUE(Material());
  EXPECT_EQ(Material()->ItemId, 72);
  EXPECT_EQ(Material()->Count, 5);
  EXPECT_EQ(page_kit::FirstChildItem(tab->Find("EquipSlot"))->ItemUUID, 31);

  Click(h, tab, "btn");
  auto req = h.Sent<LogicSer::ReqRandomDigEquipSlot>(MsgId::RandomDigEquipSlot);
  ASSERT_TRUE(req);
  EXPECT_EQ(req->ItemUid, 31);
  EXPECT_FALSE(h.LastRequest().needWait);

  LogicSer::ResRandomDigEquipSlot res;
  res.Succeed = true;
  // The ring held 1 and 2 before. The reply's list replaces them instead of being added, so
  // exactly 4, 5 and 6 must remain.
  res.SlotIdArray = {4, 5, 6};
  h.Reply(MsgId::RandomDigEquipSlot, res);
  h.Step(40);
  EXPECT_EQ(ring->SlotIdArray, (std::vector<int32_t>{4, 5, 6})) << "the bag's own record takes the holes";
  EXPECT_EQ(Text(tab, "SlotRate"), "");
  EXPECT_FALSE(Material());
  ItemSlot* shown = tab->Find("EquipSlot")->NthChild(0)->sceneObject()->GetComponent<ItemSlot>();
  ASSERT_TRUE(shown->sceneObject()->shownInTree()) << "the ring stays visible";
  // One star for each hole. The label carries formatting tags, which are removed before the
  // comparison.
  EXPECT_EQ(engine::Text::StripTags(shown->count()->text), "★★★");

  // Another ring afterwards works as usual.
  Ring(32, 1);
  Choose(32);
  EXPECT_EQ(Text(tab, "SlotRate"), "开孔概率10%");
  EXPECT_EQ(Material()->Count, 3);
}

TEST_F(RingSlotTest, TheFirstHoleAsksAndAFailureIsAnnounced) {
  ItemPtr ring = Ring(41, 0);
  Choose(41);
  EXPECT_EQ(Text(tab, "SlotRate"), "开孔概率50%");
  EXPECT_EQ(Material()->Count, 1);

  Click(h, tab, "btn");
  // The question belongs to the first hole: in the two-hole test above the same button sends its
  // request at once. Answering no must leave the server unasked.
  EXPECT_EQ(h.Questions().back(), RingSlotPage::kFirstHoleQuestion);
  EXPECT_TRUE(h.PressNo());
  EXPECT_TRUE(h.RequestsOf(MsgId::RandomDigEquipSlot).empty());

  Click(h, tab, "btn");
  EXPECT_TRUE(h.PressYes());
  ASSERT_EQ(h.RequestsOf(MsgId::RandomDigEquipSlot).size(), 1u);
  LogicSer::ResRandomDigEquipSlot res;
  res.Succeed = false;
  h.Reply(MsgId::RandomDigEquipSlot, res);
  h.Step(40);
  // Unlike a success, which is seen in the redrawn ring, a failure opens a message, and the ring's
  // list of holes stays empty.
  EXPECT_EQ(h.Alerts().back(), RingSlotPage::kFailed);
  EXPECT_TRUE(ring->SlotIdArray.empty());
}

TEST_F(RingSlotTest, PickerListsBagRingsAndAFullRingIsRefused) {
  Ring(51, 2);
  Ring(52, 3);
  page_kit::Bag(h, kRing, 53);
  page_kit::Bag(h, kWeapon, 54);
  // A worn ring, which the picker must leave out: entry 55 is missing from the list below, while
  // the special ring 53 is offered next to the plain ones.
  h.Role().Equip[static_cast<int32_t>(LogicSer::EquipIndex::RingOne)] = page_kit::Item(kPlainRing, 55);

  // Nothing chosen yet.
  Click(h, tab, "btn");
  EXPECT_EQ(h.ToastTexts().back(), RingSlotPage::kNoRingHole);
  Click(h, tab, "btn1");
  EXPECT_EQ(h.ToastTexts().back(), RingSlotPage::kNoRingLook);

  Click(h, tab, "EquipSlot");
  EXPECT_EQ(page_kit::PickerUids(h), (std::vector<int64_t>{51, 52, 53}));
  EXPECT_TRUE(page_kit::Pick(h, 51));
  Choose(52);
  // The picker does offer the ring with three holes; it is refused after the choice, and the ring
  // chosen before stays in force for the button.
  EXPECT_EQ(h.ToastTexts().back(), RingSlotPage::kFull);
  EXPECT_EQ(Text(tab, "SlotRate"), "开孔概率2%") << "the earlier ring stays selected";
  Click(h, tab, "btn");
  EXPECT_EQ(h.Sent<LogicSer::ReqRandomDigEquipSlot>(MsgId::RandomDigEquipSlot)->ItemUid, 51);
}

// ---- special-ring strengthening ----

class RingStrengthTest : public ForgeTest {
 protected:
  void SetUp() override {
    ForgeTest::SetUp();
    Tab(2);
    tab = Panel("ringStrengthPage");
  }
  ItemPtr Cost() { return page_kit::SlotItem(tab, "Slot1/itemSlot"); }
};

TEST_F(RingStrengthTest, CostOfEachGradeAndTheTopGradeShowsNone) {
  page_kit::Bag(h, kPlainRing, 61);
  page_kit::Bag(h, kRing, 62);
  page_kit::Bag(h, kRingPlus3, 63);
  page_kit::Bag(h, kRingTop, 64);
  page_kit::Bag(h, kOtherRing, 65);
  h.Role().Equip[static_cast<int32_t>(LogicSer::EquipIndex::RingOne)] = page_kit::Item(kRing, 66);

  Click(h, tab, "EquipSlot");
  // The plain ring 61 is not special and ring 66 is worn, so both are left out. The top grade 64
  // is still listed even though it cannot go any higher.
  EXPECT_EQ(page_kit::PickerUids(h), (std::vector<int64_t>{62, 63, 64, 65})) << "special rings of the bag only";
  EXPECT_TRUE(page_kit::Pick(h, 62));
  ASSERT_TRUE(Cost());
  EXPECT_EQ(Cost()->ItemId, 1);
  // At +0 the price is 200000 of item 1, while at +3 it is a single piece of item 72. Both the
  // item and the amount therefore have to be redrawn when another ring is chosen.
  EXPECT_EQ(Cost()->Count, 200000);
  EXPECT_EQ(page_kit::FirstChildItem(tab->Find("EquipSlot"))->ItemUUID, 62);

  Choose(63);
  EXPECT_EQ(Cost()->ItemId, 72);
  EXPECT_EQ(Cost()->Count, 1);

  Choose(64);
  // The +15 ring has no strengthening row. The cost left from the +3 ring must disappear, or the
  // page would show a price for a step that does not exist.
  EXPECT_FALSE(Cost());
  EXPECT_FALSE(page_kit::FirstChildItem(tab->Find("EquipSlot"))) << "the ring display is hidden";
}

TEST_F(RingStrengthTest, StrengthenSendsTheRingAndAnnouncesAFailure) {
  Click(h, tab, "btn");
  EXPECT_EQ(h.ToastTexts().back(), RingStrength::kNoRing);

  // A bag record without an instance id names no ring: nothing is sent.
  page_kit::Bag(h, kRing, 0);
  // The picker accepts the record with id 0, but the page takes 0 to mean that no ring is chosen,
  // so the button answers with the same toast as before any choice.
  Choose(0);
  Click(h, tab, "btn");
  EXPECT_EQ(h.ToastTexts().back(), RingStrength::kNoRing);
  EXPECT_TRUE(h.RequestsOf(MsgId::StrengthSpRing).empty());

  page_kit::Bag(h, kRing, 71);
  Choose(71);
  Click(h, tab, "btn");
  auto req = h.Sent<LogicSer::ReqStrengthSpRing>(MsgId::StrengthSpRing);
  ASSERT_TRUE(req);
  EXPECT_EQ(req->RingUid, 71);
  EXPECT_FALSE(h.LastRequest().needWait);
  // A reply with nothing filled in counts as a failed attempt, which the message checked below
  // confirms.
  h.Reply(MsgId::StrengthSpRing, LogicSer::ResStrengthSpRing{});
  h.Step(40);
  EXPECT_EQ(h.Alerts().back(), RingStrength::kFailed);
  EXPECT_EQ(Cost()->Count, 200000) << "the page redraws the record it holds";
}

// ---- weapon inscription ----

class InscriptionTest : public ForgeTest {
 protected:
  void SetUp() override {
    ForgeTest::SetUp();
    Tab(3);
    tab = Panel("weaponRunePage");
  }
};

TEST_F(InscriptionTest, PickersOfferStonesAndBagWeaponsOnly) {
  // Each entry uses its table id as its instance id, so the picker's answer can be read as item
  // ids. The scroll 44 is in the bag too and must not be offered as a stone.
  for (int32_t id : {895, 896, 897, 44}) page_kit::Bag(h, id, id);
  page_kit::Bag(h, kWeapon, 1);
  page_kit::Bag(h, kWeapon2, 2);
  page_kit::Bag(h, kPlainRing, 3);
  h.Role().Equip[static_cast<int32_t>(LogicSer::EquipIndex::Weapon)] = page_kit::Item(kWeapon, 4);

  Click(h, tab, "Slot1");
  EXPECT_EQ(page_kit::PickerUids(h), (std::vector<int64_t>{895, 896, 897}));
  EXPECT_TRUE(page_kit::Pick(h, 896));
  EXPECT_EQ(page_kit::SlotItem(tab, "Slot1/itemSlot")->ItemUUID, 896);
  Click(h, tab, "EquipSlot");
  EXPECT_EQ(page_kit::PickerUids(h), (std::vector<int64_t>{1, 2}));
  // Closes the weapon picker without a choice, so no weapon is picked in this test.
  EXPECT_TRUE(h.PressNo());
}

TEST_F(InscriptionTest, DescriptionOfTheRune) {
  struct Case {
    int32_t runeId;
    std::string info;
  };
  // Rune 0 stands for no rune and 99999 has no table row; both must give an empty text. Rune 135
  // adds lines for an extra summon and a shorter cooldown, which rune 1 must not show.
  const Case cases[] = {
      {0, ""},
      {1, "一级闪雷\n技能[<color=yellow>群体雷电术</color>]伤害提升5-5(召唤技能附加给召唤兽,BUFF技能附加给BUFF伤害)"},
      {135, "九级枯骨\n技能[<color=yellow>召唤骷髅</color>]伤害提升35-50(召唤技能附加给召唤兽,BUFF技能附加给BUFF伤害)"
            "\n召唤物增加1\n减少技能CD时间2200ms"},
      {99999, ""},
  };
  int64_t uid = 100;
  for (const Case& c : cases) {
    // A new weapon with its own id, from 101 up, is bagged for each case. The empty text expected
    // for 99999 comes right after the longest one, so a description that is not cleared is caught.
    ItemPtr weapon = page_kit::Bag(h, kWeapon, ++uid);
    weapon->RuneId = c.runeId;
    Click(h, tab, "EquipSlot");
    ASSERT_TRUE(page_kit::Pick(h, uid));
    EXPECT_EQ(Text(tab, "Info"), c.info) << "rune " << c.runeId;
  }
}

TEST_F(InscriptionTest, InscribeNeedsBothAndWritesTheNewRuneIntoTheWeapon) {
  ItemPtr weapon = page_kit::Bag(h, kWeapon, 81);
  page_kit::Bag(h, kWeapon2, 0);  // no instance id: names no weapon
  page_kit::Bag(h, 895, 82);

  Click(h, tab, "EquipSlot");
  EXPECT_TRUE(page_kit::Pick(h, 81));
  Click(h, tab, "btn");
  EXPECT_EQ(h.ToastTexts().back(), WeaponRunePage::kMissing);

  Click(h, tab, "Slot1");
  EXPECT_TRUE(page_kit::Pick(h, 82));
  Click(h, tab, "EquipSlot");
  // Choosing the weapon without an instance id replaces the valid one. The stone is now chosen and
  // the weapon is what is missing, the reverse of the first refusal.
  EXPECT_TRUE(page_kit::Pick(h, 0));
  Click(h, tab, "btn");
  EXPECT_EQ(h.ToastTexts().back(), WeaponRunePage::kMissing);
  EXPECT_TRUE(h.RequestsOf(MsgId::SetOnWeaponSkill).empty());

  Click(h, tab, "EquipSlot");
  EXPECT_TRUE(page_kit::Pick(h, 81));
  Click(h, tab, "btn");
  auto req = h.Sent<LogicSer::ReqSetOnWeaponSkill>(MsgId::SetOnWeaponSkill);
  ASSERT_TRUE(req);
  EXPECT_EQ(req->ItemUid, 81);
  // The stone is named by its instance id 82, not by its table id 895, just as the weapon is.
  EXPECT_EQ(req->SelectMaterial, 82);
  EXPECT_FALSE(h.LastRequest().needWait);

  LogicSer::ResSetOnWeaponSkill res;
  res.Rid = 5;
  h.Reply(MsgId::SetOnWeaponSkill, res);
  h.Step(40);
  // The new rune comes from the reply and is written into the bag's own record, which this pointer
  // shares. The description is then drawn again from rune 5, with its cooldown line.
  EXPECT_EQ(weapon->RuneId, 5);
  EXPECT_EQ(h.ToastTexts().back(), WeaponRunePage::kDone);
  EXPECT_EQ(Text(tab, "Info"),
            "五级闪雷\n技能[<color=yellow>群体雷电术</color>]伤害提升15-25(召唤技能附加给召唤兽,BUFF技能附加给BUFF伤害)"
            "\n减少技能CD时间200ms");
  EXPECT_EQ(page_kit::SlotItem(tab, "Slot1/itemSlot")->ItemUUID, 82) << "the stone stays chosen";
}

}  // namespace
