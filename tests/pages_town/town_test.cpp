// The town's services on their built-in templates: slot strengthening, refining with its one-key
// run, and the warehouse, read from what the player sees, the player model and the requests sent.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/image.h"
#include "pages/character/equip_refine.h"
#include "pages/character/storage_page.h"
#include "pages/character/strength_equip.h"
#include "protocol/logic/items.h"
#include "protocol/logic/msg_id.h"
#include "shell/items/item_show_cell.h"
#include "tests/pages_forge/page_kit.h"

namespace {

using harness::PageHarness;
using LogicSer::EquipIndex;
using LogicSer::MsgId;
using page_kit::Click;
using page_kit::ItemPtr;
using page_kit::Shown;
using page_kit::Text;

// The tests act as both player and server. They put slots, worn items, bag or warehouse contents
// into the model, mount a page through the derived fixture's Open, click on it, and read back
// texts, toasts and requests. Reply or Error then plays the server's answer, and a Step follows so
// the page has handled it before anything is checked. Model data that a page must show on opening
// has to be in place before Open. The warehouse list is static and outlives the harness, so it is
// cleared on both sides of a test.
class TownTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ServerData::storage.clear();
    h.Connect(PageHarness::Connection::Game);
    h.Step(20);
  }
  void TearDown() override { ServerData::storage.clear(); }

  // Appends without looking for an existing entry, and Entry returns the first match, so call it
  // once per slot.
  void SlotLevel(EquipIndex index, int32_t level) {
    auto entry = std::make_shared<LogicSer::EquipSlotStrength>();
    entry->Index = index;
    entry->StrengthLevel = level;
    h.Role().SlotList.push_back(entry);
  }
  // Null means the role has no entry for the slot, which differs from an entry at level 0. The
  // pointer is the role's own record, so it shows what the page wrote.
  std::shared_ptr<LogicSer::EquipSlotStrength> Entry(EquipIndex index) {
    for (const auto& e : h.Role().SlotList)
      if (e->Index == index) return e;
    return nullptr;
  }
  // Replaces whatever the slot held. The returned pointer shares the object with the role, so a
  // test can change the star later, or watch a reply change it, without fetching the item again.
  ItemPtr Wear(EquipIndex index, int32_t id, int64_t uid, int32_t star) {
    ItemPtr item = page_kit::Item(id, uid);
    item->Star = star;
    h.Role().Equip[static_cast<int32_t>(index)] = item;
    return item;
  }

  PageHarness h;
  // Stays null until a derived fixture's Open mounts its page.
  engine::Transform* page = nullptr;
};

// ---- slot strengthening ----

class StrengthTest : public TownTest {
 protected:
  // Stores the page in the member instead of returning it, because ASSERT_TRUE only compiles in a
  // function that returns void.
  void Open() {
    page = page_kit::Mount(h, "town/strength");
    ASSERT_TRUE(page);
  }
  // Null when no material is on display, which is how the tests recognise an empty need.
  ItemPtr Need() { return page_kit::FirstChildItem(page->Find("bg/needItem")); }
  // Hidden rows are skipped, so an empty result means that no bonus is visible, even if row
  // objects still exist under the content node.
  std::vector<std::string> BonusRows() {
    std::vector<std::string> rows;
    for (engine::Transform* row : page->Find("bg/attribute/Viewport/Content")->children())
      if (row->sceneObject()->shownInTree()) rows.push_back(row->sceneObject()->GetComponent<engine::Text>()->text);
    return rows;
  }
  engine::Color Tint(const char* slot) { return page->Find(slot)->sceneObject()->GetComponent<engine::Image>()->color; }
};

// Only the weapon has an entry; the other ten slots must read +0 without one. With nothing
// selected, the strengthen button may only raise a toast and must not send a request.
TEST_F(StrengthTest, OpeningShowsEveryLevelAndNoNeed) {
  SlotLevel(EquipIndex::Weapon, 3);
  Open();
  EXPECT_EQ(Text(page, "weapon/level"), "+3");
  for (const char* slot : {"cloth", "blet", "shoes", "hand1", "hand2", "ring1", "ring2", "medal", "necklace", "helmat"})
    EXPECT_EQ(Text(page, std::string(slot) + "/level"), "+0") << slot;
  EXPECT_FALSE(Need());
  EXPECT_EQ(Text(page, "bg/itemDesc"), "");
  EXPECT_TRUE(BonusRows().empty());
  h.Frames(1);  // the notice goes at the end of the frame
  EXPECT_EQ(h.PageTexts().back(), "+3 +0 +0");

  Click(h, page, "bg/strengthBtn");
  EXPECT_EQ(h.ToastTexts().back(), StrengthEquip::kNoSlot);
  EXPECT_TRUE(h.RequestsOf(MsgId::StrengthEquipSlot).empty());
}

// The need comes from the next level and the bonus from the current one. The material count
// follows as 5 at level 0, 10 at level 1 and 15 at level 2, while the gold goes 5000, 10000,
// 20000, written with 万 (ten thousand) from 10000 on.
TEST_F(StrengthTest, LevelOneShowsTheNeedOfRowTwoAndTheBonusOfRowOne) {
  SlotLevel(EquipIndex::Weapon, 1);
  Open();

  // A slot without an entry gets a level-0 entry and shows the first level's need, no bonus.
  Click(h, page, "cloth");
  // The role had no cloth entry before the click, so selecting the slot is what created it.
  ASSERT_TRUE(Entry(EquipIndex::Cloth));
  EXPECT_EQ(Entry(EquipIndex::Cloth)->StrengthLevel, 0);
  ASSERT_TRUE(Need());
  EXPECT_EQ(Need()->ItemId, 431);
  EXPECT_EQ(Need()->Count, 5);
  EXPECT_EQ(Text(page, "bg/itemDesc"), "需求金币数5000");
  EXPECT_TRUE(BonusRows().empty());
  EXPECT_EQ(Text(page, "bg/attribute/percentAttribute"), "");
  EXPECT_EQ(Tint("cloth"), ItemSlot::kYellow);

  Click(h, page, "weapon");
  EXPECT_EQ(Tint("cloth"), engine::Color::white()) << "the earlier selection is white again";
  EXPECT_EQ(Tint("weapon"), ItemSlot::kYellow);
  EXPECT_EQ(Need()->ItemId, 431);
  EXPECT_EQ(Need()->Count, 10);
  EXPECT_EQ(Text(page, "bg/itemDesc"), "需求金币数1万");
  LogicSer::Attribute rowOne;  // "3#0" and "4#1"
  rowOne.Atkmax = 1;
  EXPECT_EQ(BonusRows(), extendItemShowCell::AttributeLines(rowOne));
  // The comparison above would also pass with two empty lists; this line rules that out.
  EXPECT_FALSE(BonusRows().empty());
  EXPECT_EQ(Text(page, "bg/attribute/percentAttribute"), "部位全属性增加1%");

  Click(h, page, "bg/strengthBtn");
  auto req = h.Sent<LogicSer::ReqStrengthEquipSlot>(MsgId::StrengthEquipSlot);
  ASSERT_TRUE(req);
  EXPECT_EQ(req->Index, EquipIndex::Weapon);
  EXPECT_TRUE(h.LastRequest().needWait);
  // The new level is taken from the reply. The page has to write it to the role's entry, update
  // the slot's label and move the need on to the following level.
  LogicSer::ResStrengthEquipSlot res;
  res.Index = EquipIndex::Weapon;
  res.CurLevel = 2;
  h.Reply(MsgId::StrengthEquipSlot, res);
  h.Step(40);
  EXPECT_EQ(Entry(EquipIndex::Weapon)->StrengthLevel, 2);
  EXPECT_EQ(Text(page, "weapon/level"), "+2");
  EXPECT_EQ(Need()->Count, 15);
  EXPECT_EQ(Text(page, "bg/itemDesc"), "需求金币数2万");
}

// Level 50 has no following row, so the need lookup finds nothing and logs it. The bonus depends
// on the current level alone and is therefore unaffected.
TEST_F(StrengthTest, TheTopLevelShowsMaxAndNoNeed) {
  SlotLevel(EquipIndex::Medal, 50);
  Open();
  Click(h, page, "medal");
  EXPECT_FALSE(Need());
  EXPECT_EQ(Text(page, "bg/itemDesc"), StrengthEquip::kTopLevel);
  EXPECT_TRUE(h.Logged("has no next level"));
  EXPECT_FALSE(BonusRows().empty()) << "the bonus of the top level still shows";
}

// ---- refining ----

class RefineTest : public TownTest {
 protected:
  void Open() {
    page = page_kit::Mount(h, "town/equipRefine");
    ASSERT_TRUE(page);
  }
  void Select(const char* slot) { Click(h, page, slot); }
  // Plays one server reply. The star doubles as the Hit value, so a test can tell that the
  // attributes came from this very reply. During a one-key run the step also lets the page send
  // its next request.
  void Answer(int32_t star) {
    LogicSer::ResEquipRefine res;
    res.CurLv = star;
    res.StarAttribute = std::make_shared<LogicSer::Attribute>();
    res.StarAttribute->Hit = star;
    h.Reply(MsgId::EquipRefine, res);
    h.Step(40);
  }
  // Counts all refine requests since the test began, not just those of the latest run, so expected
  // numbers add up across runs.
  size_t Sent() { return h.RequestsOf(MsgId::EquipRefine).size(); }
};

TEST_F(RefineTest, SlotsShowTheWornItemsAndTheMaterialIsFixed) {
  Wear(EquipIndex::Weapon, 118, 1, 2);
  Wear(EquipIndex::RingOne, 117, 2, 0);
  Open();
  EXPECT_EQ(page_kit::SlotItem(page, "weapon/itemSlot")->ItemUUID, 1);
  EXPECT_EQ(page_kit::SlotItem(page, "ring1/itemSlot")->ItemUUID, 2);
  EXPECT_FALSE(page_kit::SlotItem(page, "cloth/itemSlot"));
  // Read before any slot is selected: the material does not wait for a selection.
  ItemPtr need = page_kit::FirstChildItem(page->Find("bg/needItem"));
  ASSERT_TRUE(need);
  EXPECT_EQ(need->ItemId, 55);
  EXPECT_EQ(need->Count, 5);

  for (const char* button : {"bg/strengthBtn", "bg/oneKeyBtn"}) {
    Click(h, page, button);
    EXPECT_EQ(h.ToastTexts().back(), EquipRefine::kNoSlot) << button;
  }
  Select("cloth");  // nothing worn there: the selection stays empty
  Click(h, page, "bg/strengthBtn");
  EXPECT_EQ(h.ToastTexts().back(), EquipRefine::kNoSlot);
  Select("ring1");
  Click(h, page, "bg/strengthBtn");
  auto req = h.Sent<LogicSer::ReqEquipRefine>(MsgId::EquipRefine);
  ASSERT_TRUE(req);
  EXPECT_EQ(req->Index, EquipIndex::RingOne);
  EXPECT_TRUE(h.LastRequest().needWait);
  EXPECT_EQ(page_kit::FirstChildItem(page->Find("bg/needItem"))->ItemId, 55) << "the same material for every slot";
}

TEST_F(RefineTest, SingleRefineAsksAtTheTopQualityAndWritesTheReplyIntoTheWornItem) {
  Wear(EquipIndex::Weapon, 118, 1, 5);
  Open();
  Select("weapon");
  Click(h, page, "bg/strengthBtn");
  EXPECT_EQ(h.Questions().back(), EquipRefine::kTopQuestion);
  // Declining must leave the request count at zero; the second click below asks again and goes
  // through.
  EXPECT_TRUE(h.PressNo());
  EXPECT_EQ(Sent(), 0u);

  Click(h, page, "bg/strengthBtn");
  EXPECT_TRUE(h.PressYes());
  EXPECT_EQ(Sent(), 1u);
  // The item worn in the slot was replaced while the request was out: the reply goes into the
  // item worn there now, not into the record selected earlier.
  ItemPtr old = h.Role().Equip[static_cast<int32_t>(EquipIndex::Weapon)];
  // A different item id, instance id and star make it visible which of the two records the reply
  // lands in.
  ItemPtr now = Wear(EquipIndex::Weapon, 123, 9, 1);
  Answer(4);
  EXPECT_EQ(now->Star, 4);
  ASSERT_TRUE(now->AttributeSuper);
  EXPECT_EQ(now->AttributeSuper->Hit, 4);
  EXPECT_EQ(old->Star, 5);
  EXPECT_EQ(h.ToastTexts().back(), EquipRefine::kRefined);
  // The slot widget must follow as well: it now holds instance 9, and its frame matches star 4
  // from the reply, not the 1 the item was put on with.
  ItemSlot* slot = page->Find("weapon/itemSlot")->sceneObject()->GetComponent<ItemSlot>();
  EXPECT_EQ(slot->thisItem()->ItemUUID, 9);
  EXPECT_NE(slot->bgImg()->spriteName().find(ItemSlot::FrameName(4)), std::string::npos) << "the frame of the new quality";
}

// A run sends one request on confirmation and another after each reply below 4. Here that is 1,
// then 3 more for the replies 0, 3 and 2, making 4; the reply of 4 adds none and ends the run.
TEST_F(RefineTest, OneKeyRefineRepeatsUntilQualityFourOrFive) {
  ItemPtr weapon = Wear(EquipIndex::Weapon, 118, 1, 3);
  Wear(EquipIndex::Cloth, 119, 2, 4);
  Open();
  // Cloth already has star 4, so the button answers with a toast, without a question or a request.
  Select("cloth");
  Click(h, page, "bg/oneKeyBtn");
  EXPECT_EQ(h.ToastTexts().back(), EquipRefine::kAlreadyGood);
  EXPECT_EQ(Sent(), 0u);

  Select("weapon");
  Click(h, page, "bg/oneKeyBtn");
  EXPECT_EQ(h.Questions().back(), EquipRefine::kOneKeyQuestion);
  EXPECT_TRUE(h.PressYes());
  ASSERT_EQ(Sent(), 1u);
  for (int32_t star : {0, 3, 2}) {
    Answer(star);
    EXPECT_EQ(weapon->Star, star);
  }
  EXPECT_EQ(Sent(), 4u) << "replies of 0 to 3 send the next request at once";
  for (const auto& r : h.RequestsOf(MsgId::EquipRefine))
    EXPECT_EQ(std::dynamic_pointer_cast<LogicSer::ReqEquipRefine>(r.record)->Index, EquipIndex::Weapon);
  Answer(4);
  EXPECT_EQ(Sent(), 4u);
  EXPECT_EQ(h.ToastTexts().back(), "装备已洗成红色");

  // The star has to drop below 4 again, or the button would refuse as it did for the cloth. This
  // run adds a single request, since its first reply is already 5.
  weapon->Star = 1;
  Click(h, page, "bg/oneKeyBtn");
  EXPECT_TRUE(h.PressYes());
  Answer(5);
  EXPECT_EQ(h.ToastTexts().back(), "装备已洗成金色");
  EXPECT_EQ(Sent(), 5u);

  // A refused request ends a run.
  weapon->Star = 0;
  Click(h, page, "bg/oneKeyBtn");
  EXPECT_TRUE(h.PressYes());
  // The confirmation sent request 6 and this reply of 1 triggers request 7, so the error below
  // meets a run that is still going.
  Answer(1);
  EXPECT_EQ(Sent(), 7u);
  h.Error(MsgId::EquipRefine, 1, "材料不足");
  // A long step gives a wrongly continued run time to show itself. The star keeps the 1 from the
  // last good reply.
  h.Step(200);
  EXPECT_EQ(Sent(), 7u);
  EXPECT_EQ(weapon->Star, 1);
}

// ---- the warehouse ----

class StorageTest : public TownTest {
 protected:
  void Open() {
    page = page_kit::Mount(h, "town/storagePage");
    ASSERT_TRUE(page);
  }
  engine::Transform* Grid(const char* name) { return page->Find(std::string(name) + "/Viewport/Content"); }
  // The instance ids the grid shows, cell by cell (empty cells left out), and the cell count.
  std::vector<int64_t> Shows(const char* name) {
    std::vector<int64_t> out;
    for (engine::Transform* cell : Grid(name)->children())
      if (ItemPtr item = page_kit::FirstChildItem(cell)) out.push_back(item->ItemUUID);
    return out;
  }
  // Returns the item widget inside the cell, not the cell, because the widget is what takes the
  // click. Null when the grid does not show that instance.
  engine::Transform* WidgetOf(const char* name, int64_t uid) {
    for (engine::Transform* cell : Grid(name)->children())
      if (ItemPtr item = page_kit::FirstChildItem(cell); item && item->ItemUUID == uid) return cell->NthChild(0);
    return nullptr;
  }
  // Finds the item by instance id, since its cell depends on the grid's sort order.
  void ClickItem(const char* grid, int64_t uid) {
    engine::Transform* widget = WidgetOf(grid, uid);
    ASSERT_TRUE(widget) << uid << " is not in " << grid;
    engine::EventRouter::Click(widget->sceneObject());
    h.Step(100);
  }
};

TEST_F(StorageTest, BagGridShowsEquipmentOnlyAndTheWarehouseEverything) {
  page_kit::Bag(h, 118, 1);
  page_kit::Bag(h, 29, 2, 5);  // a potion
  page_kit::Bag(h, 44, 3);     // a scroll
  page_kit::Bag(h, 117, 4);
  ServerData::storage = {page_kit::Item(29, 5, 3), page_kit::Item(185, 6)};
  Open();
  // Both grids keep their full number of cells however few items they hold; here each shows two.
  EXPECT_EQ(Grid("package")->childTotal(), StoragePage::kCells);
  EXPECT_EQ(Grid("storage")->childTotal(), StoragePage::kCells);
  std::vector<int64_t> bag = Shows("package");
  // Sorted because this test is about which items appear, not their order.
  std::sort(bag.begin(), bag.end());
  EXPECT_EQ(bag, (std::vector<int64_t>{1, 4}));
  std::vector<int64_t> stored = Shows("storage");
  std::sort(stored.begin(), stored.end());
  EXPECT_EQ(stored, (std::vector<int64_t>{5, 6}));
  h.Frames(1);  // the notice goes at the end of the frame
  EXPECT_EQ(h.PageTexts().back(), "背包");
}

TEST_F(StorageTest, OnlyTheFirstThreeHundredInTheOrderAreShown) {
  // Three hundred sticks, then five helmets, which order first (higher id and level).
  for (int64_t uid = 1; uid <= 300; ++uid) page_kit::Bag(h, 118, uid);
  for (int64_t uid = 301; uid <= 305; ++uid) page_kit::Bag(h, 185, uid);
  Open();
  // All five helmets come first and leave 295 of the 300 cells to the sticks, so sticks 296 to 300
  // drop out. Items of the same kind keep ascending instance ids.
  std::vector<int64_t> expected{301, 302, 303, 304, 305};
  for (int64_t uid = 1; uid <= 295; ++uid) expected.push_back(uid);
  EXPECT_EQ(Shows("package"), expected);
}

TEST_F(StorageTest, MovesBothWaysChangeTheWarehouseOnTheReply) {
  ItemPtr sword = page_kit::Bag(h, 118, 1);
  sword->Star = 3;
  Open();
  ClickItem("package", 1);
  auto in = h.Sent<LogicSer::ReqInsertItemToStorage>(MsgId::InsertItemToStorage);
  ASSERT_TRUE(in);
  EXPECT_EQ(in->ItemUid, 1);
  EXPECT_TRUE(h.LastRequest().needWait);
  EXPECT_TRUE(ServerData::storage.empty());

  // A refusal changes nothing.
  h.Error(MsgId::InsertItemToStorage, 1, "仓库已满");
  h.Step(40);
  EXPECT_TRUE(ServerData::storage.empty());

  ClickItem("package", 1);
  // The reply is left at its defaults and names no item, so the page has to remember which one it
  // asked to move.
  h.Reply(MsgId::InsertItemToStorage, LogicSer::ResInsertItemToStorage{});
  h.Step(40);
  ASSERT_EQ(ServerData::storage.size(), 1u);
  EXPECT_NE(ServerData::storage[0], sword) << "the warehouse takes a copy";
  EXPECT_EQ(ServerData::storage[0]->ItemUUID, 1);
  EXPECT_EQ(ServerData::storage[0]->Star, 3);
  EXPECT_EQ(Shows("storage"), (std::vector<int64_t>{1}));
  EXPECT_EQ(Shows("package"), (std::vector<int64_t>{1})) << "the bag changes with the server's push";

  // The push took it out of the bag; the next showing leaves its cell empty.
  h.Role().Package->Items.clear();
  // Hiding and showing the page makes it read the bag again; clearing the list alone does not
  // redraw the grid.
  page->sceneObject()->SetShown(false);
  page->sceneObject()->SetShown(true);
  EXPECT_TRUE(Shows("package").empty());

  ClickItem("storage", 1);
  auto out = h.Sent<LogicSer::ReqTakeItemFormStorage>(MsgId::TakeItemFormStorage);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->ItemUid, 1);
  EXPECT_TRUE(h.LastRequest().needWait);
  h.Reply(MsgId::TakeItemFormStorage, LogicSer::ResTakeItemFormStorage{});
  h.Step(40);
  // Taking an item out removes it from the warehouse list and its grid on the reply, with no
  // reopening needed.
  EXPECT_TRUE(ServerData::storage.empty());
  EXPECT_TRUE(Shows("storage").empty());
}

}  // namespace
