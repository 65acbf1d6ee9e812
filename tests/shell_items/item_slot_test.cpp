/*
 * Drives an item slot through its Show overloads and setters, then reads back the icon, name,
 * count text, frame, marks and size it ends up with. The fixture installs the resource resolvers
 * and loads the bundles before a test asks for the slot prefab, since NewSlot instantiates that
 * prefab under the shared list node. A slot finds its child nodes on its first Show, so the tests
 * call Show before they read a child's text, sprite or colour. Later calls on the same slot check
 * what a new Show resets and what it leaves to the caller.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "shell/items/item_show.h"
#include "engine/core/event_router.h"
#include "engine/core/scene_object.h"
#include "engine/core/object_template.h"
#include "engine/ui/ui_components.h"
#include "engine/world/world_components.h"
#include "shell/assets/hu_resources.h"
#include "shell/assets/resources_loader.h"
#include "shell/host/asset_package.h"
#include "shell/items/item_show_cell.h"
#include "shell/items/item_slot.h"
#include "tests/support/harness/harness.h"

namespace {

using engine::SceneObject;
using LogicSer::ChangeType;
using ScriptHost::HUResources;
using ScriptHost::ResourcesLoader;

constexpr int32_t kPotion = 31;    // 金创药(小量)
constexpr int32_t kMaterial = 55;  // 金矿石
constexpr int32_t kWeapon = 118;   // 木棍

// Unlike the id and count overload of Show, this builds the item by hand, so the kind has to be
// looked up from the id here. The count text depends on it: a weapon gets stars where a potion
// gets a number.
std::shared_ptr<LogicSer::Item> MakeItem(int32_t id, int64_t count, int32_t star = 0) {
  auto item = std::make_shared<LogicSer::Item>();
  item->ItemId = id;
  item->Count = count;
  item->Star = star;
  item->ItemType = ItemKindLookup::GetItemType(id);
  return item;
}

// Slots from the built-in template under a list node of 120 × 100, with the built-in frames,
// item atlas and click sound.
class ItemSlotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::UiComponents::Register();
    engine::WorldComponents::Register();
    ItemSlot::Register();
    ResourcesLoader::InstallResolvers();
    // The bundle registry is static and outlives a test, so it is emptied before loading as well
    // as in TearDown.
    HUResources::RemoveAllAssetBundle(false);
    for (const char* name : {"prefab_p", "common_p", "item_p", "etc_p"}) {
      std::string error;
      auto bundle = engine::AssetPackage::LoadFile(
          std::filesystem::path(QUORIN_BUILTIN_ASSETS) / "AssetBundles" / name, &error);
      // A fatal failure here leaves SetUp and googletest skips the test body, so no test runs on a
      // partial set of bundles.
      ASSERT_TRUE(bundle) << error;
      HUResources::AddAssetBundle(bundle);
    }
    list = SceneObject::CreateUI("list");
    // SetSize without arguments copies the parent's size, so the Sizes test depends on these
    // numbers.
    dynamic_cast<engine::RectNode*>(list->transform())->rectSize = {120, 100};
  }
  void TearDown() override {
    HUResources::RemoveAllAssetBundle(false);
  }

  // ASSERT macros can't be used in a function that returns a value, so a failed instantiation is
  // recorded with EXPECT and comes back as null. Callers assert on the pointer before using it.
  ItemSlot* NewSlot() {
    std::string error;
    SceneObject* go = ResourcesLoader::getItemSlotPrefab()->Instantiate(list->transform(), &error);
    EXPECT_TRUE(go) << error;
    return go ? go->GetComponent<ItemSlot>() : nullptr;
  }
  // Dereferences the bound child, so the slot must have had its first Show.
  static std::string CountText(ItemSlot* slot) { return slot->count()->text; }
  static std::string Frame(ItemSlot* slot) { return slot->bgImg()->spriteName(); }

  // As a member it is constructed before SetUp and destroyed after TearDown, so it covers the
  // whole life of the slots.
  harness::Harness h;
  SceneObject* list = nullptr;
};

TEST_F(ItemSlotTest, ShowsIconNameAndCount) {
  ItemSlot* slot = NewSlot();
  ASSERT_TRUE(slot);
  EXPECT_FALSE(slot->itemImg()) << "bound on the first Show";
  slot->Show(MakeItem(kMaterial, 1));
  // Shrinks the icon first, so the size check below passes only if the next Show sets the size
  // again.
  dynamic_cast<engine::RectNode*>(slot->itemImg()->transform())->rectSize = {10, 10};
  auto potion = MakeItem(kPotion, 12000);
  EXPECT_EQ(slot->Show(potion), slot);
  EXPECT_TRUE(slot->sceneObject()->ownShown());
  EXPECT_EQ(slot->thisItem(), potion);
  EXPECT_EQ(slot->itemName()->text, "金创药(小量)");
  ASSERT_TRUE(slot->itemImg()->sprite);
  EXPECT_EQ(slot->itemImg()->sprite->atlas, "item_p/item");
  EXPECT_EQ(slot->itemImg()->sprite->name, "24") << "the row's Looks";
  EXPECT_EQ(dynamic_cast<engine::RectNode*>(slot->itemImg()->transform())->rectSize,
            slot->itemImg()->sprite->size)
      << "the icon takes its sprite's natural size";

  struct Case {
    std::shared_ptr<LogicSer::Item> item;
    std::string count;
  };
  // For a weapon the text counts the entries of SlotIdArray, not the pieces: two entries give two
  // stars, while 30 pieces with no entries give an empty colour tag.
  auto twoEffects = MakeItem(kWeapon, 1);
  twoEffects->SlotIdArray = {4, 9};
  auto noEffects = MakeItem(kWeapon, 30);
  const std::vector<Case> cases = {
      {MakeItem(kPotion, 1), ""},
      {MakeItem(kPotion, 2), "2"},
      {MakeItem(kMaterial, 9999), "9999"},
      {MakeItem(kMaterial, 12000), "1.2万"},
      {twoEffects, "<color=yellow>★★</color>"},
      {noEffects, "<color=yellow></color>"},
  };
  // One slot serves the whole table, so a case also fails if the text of the case before it is
  // left standing. A single piece gives an empty text, 9999 is written out, and 12000 is shortened
  // to 12000 / 10000 = 1.2万.
  for (const Case& c : cases) {
    slot->Show(c.item);
    EXPECT_EQ(CountText(slot), c.count) << c.item->ItemId << " x" << c.item->Count;
  }
}

TEST_F(ItemSlotTest, QualityFrames) {
  ItemSlot* slot = NewSlot();
  ASSERT_TRUE(slot);
  // Starts from grade 3 rather than 0, so that keeping the frame for grade 7 can be told apart
  // from falling back to "bai".
  slot->Show(MakeItem(kPotion, 1, 3));
  EXPECT_EQ(Frame(slot), "common_p/itemImg/hong");
  slot->Show(MakeItem(kPotion, 1, 7));
  EXPECT_EQ(Frame(slot), "common_p/itemImg/hong") << "an unknown grade keeps the frame";
  slot->Show(MakeItem(kPotion, 1, 0));
  EXPECT_EQ(Frame(slot), "common_p/itemImg/bai");
  // The index is the grade, so names[3] is the "hong" seen above.
  const char* names[] = {"bai", "lu", "lan", "hong", "zi", "huang"};
  for (int star = 0; star <= 5; ++star) {
    slot->flashBg(star);
    EXPECT_EQ(Frame(slot), std::string("common_p/itemImg/") + names[star]);
  }
  slot->ShowBg(false);
  EXPECT_FALSE(slot->bgImg()->enabled());
  slot->Show(MakeItem(kPotion, 1));
  EXPECT_FALSE(slot->bgImg()->enabled()) << "Show leaves the frame's visibility to the caller";
}

TEST_F(ItemSlotTest, ShowResetsMarksAndLabelsButNotTheTakeMark) {
  ItemSlot* slot = NewSlot();
  ASSERT_TRUE(slot);
  auto sold = MakeItem(kWeapon, 1);
  // The change type alone brings up the label; the next item shown leaves it at the default and
  // the label empties.
  sold->ChangeType = ChangeType::Cover;
  slot->Show(sold);
  EXPECT_EQ(slot->lvUp()->text, "自动出售");
  EXPECT_TRUE(slot->lvUp()->sceneObject()->shownInTree()) << "the label can be seen";
  EXPECT_FALSE(slot->takeMark()->ownShown()) << "hidden when first bound";

  // These marks are set after a Show because that is when the children they change are bound.
  slot->SetBlack()->SetCheck(true)->SetTakeMark(true);
  EXPECT_EQ(slot->itemImg()->color, ItemSlot::blackColor());
  EXPECT_NEAR(slot->itemImg()->color.r, 80 / 255.0f, 1e-6);
  EXPECT_EQ(slot->itemImg()->color.a, 1);
  EXPECT_TRUE(slot->check()->ownShown());

  // A plain item undoes the label, the dark tint and the check. A caller that reuses a slot must
  // clear the take mark itself.
  slot->Show(MakeItem(kPotion, 3));
  EXPECT_EQ(slot->lvUp()->text, "");
  EXPECT_EQ(slot->itemImg()->color, engine::Color::white());
  EXPECT_FALSE(slot->check()->ownShown());
  EXPECT_TRUE(slot->takeMark()->ownShown()) << "the take mark stays as the caller set it";
  slot->SetYellow();
  EXPECT_EQ(slot->itemImg()->color, ItemSlot::kYellow);
}

TEST_F(ItemSlotTest, NothingToShowHidesTheSlot) {
  ItemSlot* slot = NewSlot();
  ASSERT_TRUE(slot);
  auto potion = MakeItem(kPotion, 4);
  slot->Show(potion);
  // The typed empty pointer selects the item overload; a bare nullptr could also convert to the
  // cell text one.
  slot->Show(std::shared_ptr<LogicSer::Item>());
  EXPECT_FALSE(slot->sceneObject()->ownShown());
  EXPECT_TRUE(h.Logged(engine::LogLevel::Error, "item is null"));

  // Brings the slot back into view so the next hiding can be observed; the logs are then cleared
  // so the earlier "item is null" can't satisfy the next check.
  slot->Show(potion);
  h.ClearLogs();
  slot->Show(kPotion, 0);
  EXPECT_FALSE(slot->sceneObject()->ownShown());
  EXPECT_TRUE(h.Logged(engine::LogLevel::Error, "item is null"));
  EXPECT_EQ(slot->thisItem(), potion) << "a zero count is not remembered";

  slot->Show(potion);
  h.ClearLogs();
  // In contrast to a zero count, an unknown id with a valid count is stored before the slot hides,
  // so thisItem changes although nothing is shown.
  slot->Show(-12345, 3);
  EXPECT_FALSE(slot->sceneObject()->ownShown());
  EXPECT_EQ(h.ErrorCount(), 0) << "an id without a row hides the slot silently";
  EXPECT_EQ(slot->thisItem()->ItemId, -12345) << "but is remembered";
}

TEST_F(ItemSlotTest, ShowOfAnIdAndCountOrOfACell) {
  ItemSlot* slot = NewSlot();
  ASSERT_TRUE(slot);
  slot->Show(kPotion, 7);
  EXPECT_EQ(slot->thisItem()->ItemType, LogicSer::EquipType::ItemTypeDRUG) << "the kind comes from the item table";
  EXPECT_EQ(CountText(slot), "7");

  // A cell is the id and the count joined by "#": "5#3" reads as id 5, count 3.
  slot->Show(std::string_view("5#3"));
  EXPECT_TRUE(slot->sceneObject()->ownShown());
  EXPECT_EQ(slot->thisItem()->ItemId, 5);
  EXPECT_EQ(slot->thisItem()->Count, 3);
  EXPECT_EQ(slot->itemName()->text, "火球术");

  slot->Show(std::string_view("31"));
  EXPECT_FALSE(slot->sceneObject()->ownShown()) << "a text without \"#\" is refused";
  EXPECT_TRUE(h.Logged(engine::LogLevel::Error, "is no item cell"));

  // The unreadable count becomes 0, which hides the slot just as Show(kPotion, 0) does.
  slot->Show(std::string_view("31#x"));
  EXPECT_FALSE(slot->sceneObject()->ownShown()) << "a count that does not parse reads 0";
  // Text after a second "#" is ignored, so the count is 2 and not 9.
  slot->Show(std::string_view("31#2#9"));
  EXPECT_EQ(slot->thisItem()->Count, 2);
}

TEST_F(ItemSlotTest, Sizes) {
  ItemSlot* slot = NewSlot();
  ASSERT_TRUE(slot);
  auto* rect = dynamic_cast<engine::RectNode*>(slot->transform());
  EXPECT_EQ(slot->SetSize(60, 70), slot);
  EXPECT_EQ(rect->rectSize, (engine::Vector2{60, 70}));
  // Fractions are kept, not rounded to whole units.
  slot->SetSize(60.5f, 70.25f);
  EXPECT_EQ(rect->rectSize, (engine::Vector2{60.5f, 70.25f}));
  slot->SetSize();
  EXPECT_EQ(rect->rectSize, (engine::Vector2{120, 100}));
  slot->transform()->AttachTo(nullptr);
  slot->SetSize();
  EXPECT_EQ(rect->rectSize, (engine::Vector2{120, 100})) << "without a parent nothing changes";
}

TEST_F(ItemSlotTest, AClickOpensTheDescriptionOfTheItemShownLast) {
  ItemSlot* slot = NewSlot();
  ASSERT_TRUE(slot);
  // The description window from its template, as the loading sequence makes it.
  ItemShowCell::Register();
  std::string error;
  SceneObject* window = ResourcesLoader::LoadPrefab(ItemShow::kPrefab)->Instantiate(nullptr, &error);
  ASSERT_TRUE(window) << error;
  // The item of the window's first card, when the window is up.
  auto shownItem = [window]() -> std::shared_ptr<LogicSer::Item> {
    // The lambda holds the raw window pointer, so it must not be called once the window is
    // destroyed further down.
    if (!window->shownInTree()) return nullptr;
    engine::Transform* content = ItemShow::GetInstance()->content();
    ItemShowCell* card = content->childTotal() > 0 ? content->NthChild(0)->GetComponent<ItemShowCell>() : nullptr;
    return card ? card->equip : nullptr;
  };
  // The click action is attached while the first item is showing and the second replaces it
  // afterwards. Getting the second back shows that the action reads the slot's item at click time
  // instead of keeping the one it was attached with.
  auto first = MakeItem(kPotion, 2), second = MakeItem(kWeapon, 1);
  slot->Show(first)->ClickEventOpenDialog();
  slot->Show(second);
  ASSERT_TRUE(engine::EventRouter::Click(slot->sceneObject()));
  EXPECT_EQ(shownItem(), nullptr) << "the action waits for the punch";
  h.Step(100);
  EXPECT_EQ(shownItem(), second);

  // Without the window a click opens nothing and says so.
  engine::DestroyAtOnce(window);
  // The action attached earlier is still on the slot and runs again, this time finding no window
  // instance.
  engine::EventRouter::Click(slot->sceneObject());
  h.Step(100);
  EXPECT_TRUE(h.Logged(engine::LogLevel::Error, "the item description window does not exist yet"));
}

TEST_F(ItemSlotTest, ACopyOfALiveSlotBindsItsOwnChildren) {
  ItemSlot* slot = NewSlot();
  ASSERT_TRUE(slot);
  slot->Show(MakeItem(kPotion, 5));
  // Copied after the original has bound its children. If the copy kept those bindings, its Show
  // would write 40 into the original's count, which is why both texts are checked.
  SceneObject* copyObject = engine::Instantiate(slot->sceneObject(), list->transform());
  ASSERT_TRUE(copyObject);
  ItemSlot* copy = copyObject->GetComponent<ItemSlot>();
  ASSERT_TRUE(copy);
  EXPECT_FALSE(copy->count()) << "nothing bound before its own first Show";
  copy->Show(MakeItem(kMaterial, 40));
  EXPECT_EQ(CountText(copy), "40");
  EXPECT_EQ(CountText(slot), "5");
  EXPECT_TRUE(copy->count()->transform()->IsChildOf(copyObject->transform()));
}

TEST_F(ItemSlotTest, ASlotMissingChildrenLogsThemAndShowsTheRest) {
  // Builds a slot by hand with a "name" child alone. The setters chained below must cope with an
  // absent icon, frame, check and take mark, and the name must still be filled in.
  SceneObject* bare = SceneObject::CreateUI("bare");
  SceneObject* name = SceneObject::CreateUI("name");
  name->AddComponent<engine::Text>();
  name->transform()->AttachTo(bare->transform(), false);
  ItemSlot* slot = bare->AddComponent<ItemSlot>();
  slot->Show(MakeItem(kWeapon, 1, 2))->SetCheck(true)->ShowBg(false)->SetBlack();
  slot->SetTakeMark(true);
  EXPECT_EQ(slot->itemName()->text, "木棍");
  EXPECT_TRUE(h.Logged(engine::LogLevel::Error, "no child \"count\""));
  EXPECT_TRUE(h.Logged(engine::LogLevel::Error, "no child \"takeMark\""));
}

}  // namespace
