/*
 * Checks a list that serves any number of data rows from a small fixed pool of objects, moving and
 * refilling them as the content scrolls. Setup sizes the content and prepares the pool, so a test
 * sets directions, headers and overrides before calling it. Rows can be reached in two ways:
 * listItem holds the pool by slot, while arrayCurrent is indexed by data row and is null where no
 * object stands. The content and row members belong to the list made last.
 */
#include <string>
#include <vector>

#include "engine/core/engine_log.h"
#include "engine/ui/scroll_view.h"
#include "shell/widgets/infinity_scroll_view.h"
#include "tests/shell_widgets/widget_fixture.h"

using engine::SceneObject;
using engine::Vector3;
using namespace widgettest;

namespace {

// Rows 95 long with a gap of 5 (S = 100) in a viewport 600 long: a pool of 8 rows.
class InfinityListTest : public WidgetTest {
 protected:
  // Each call builds a new view and redirects content and row to it, so finish the checks on an
  // earlier list's content before making another.
  InfinityScrollView* List(InfinityType type = InfinityType::Vertical) {
    const bool vertical = type == InfinityType::Vertical;
    SceneObject* view = Node("list", nullptr, {600, 600});
    auto* scroll = view->AddComponent<engine::ScrollView>();
    SceneObject* viewport = Node("Viewport", view, {600, 600});
    content = static_cast<engine::RectNode*>(Node("Content", viewport, {600, 600})->transform());
    scroll->viewport = static_cast<engine::RectNode*>(viewport->transform());
    scroll->content = content;
    scroll->horizontal = !vertical;
    scroll->vertical = vertical;
    row = Node("row", nullptr, vertical ? engine::Vector2{380, 95} : engine::Vector2{95, 380});
    // The two different values tell the axes apart: a vertical list should keep x = 7 and a
    // horizontal one y = 9.
    row->transform()->positionInParent = {7, 9, 0};
    auto* list = view->AddComponent<InfinityScrollView>();
    list->type = type;
    list->prefab = row;
    list->itemGap = 5;
    // Recording the name together with the index shows that a row is already renamed when it is
    // filled.
    list->OnFill = [this](SceneObject* r, int32_t i) { filled.push_back(r->name + "=" + std::to_string(i)); };
    return list;
  }
  // Moves the content and lets the scroll view report it.
  void ScrollTo(float x, float y) {
    content->SetAnchorOffset({x, y});
    Frame();
  }
  static std::vector<std::string> Names(const InfinityScrollView* list) {
    std::vector<std::string> out;
    for (const auto& r : list->listItem) out.push_back(r ? r->name : "<gone>");
    return out;
  }
  static engine::Vector2 At(const InfinityScrollView* list, int32_t index) {
    // A null entry yields a far-off point, so a comparison fails without a crash; an index outside
    // the array makes at() throw.
    SceneObject* r = list->arrayCurrent.at(index).get();
    return r ? engine::Vector2{r->transform()->positionInParent.x, r->transform()->positionInParent.y} : engine::Vector2{-1e9f, -1e9f};
  }

  engine::RectNode* content = nullptr;
  SceneObject* row = nullptr;
  std::vector<std::string> filled;
};

TEST_F(InfinityListTest, PoolOfEightScrollsOneRowAndJumpsByRefilling) {
  InfinityScrollView* list = List();
  list->Setup(100);
  list->InternalReload();
  Frame();
  EXPECT_EQ(list->itemSize(), 100);
  // Six rows of 100 cover the 600 long viewport, and the pool holds two more.
  EXPECT_EQ(list->itemGenerate, 8);
  EXPECT_EQ(content->rectSize.y, 10000);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"item_0", "item_1", "item_2", "item_3", "item_4", "item_5", "item_6", "item_7"}));
  EXPECT_EQ(At(list, 3), (engine::Vector2{7, -300})) << "the cross axis keeps the template's place";
  EXPECT_EQ(list->listItem[0]->transform()->parent(), content);
  const SceneObject* first = list->listItem[0].get();

  filled.clear();
  // The pool moves from rows 0 to 7 to rows 1 to 8, so only the object of row 0 has to travel, to
  // 0 + 8.
  ScrollTo(0, 100);
  EXPECT_EQ(list->CurrentIndex(), 1);
  EXPECT_EQ(first->name, "item_8") << "row 0's object moves to index 8";
  EXPECT_EQ(list->arrayCurrent[8].get(), first);
  EXPECT_EQ(list->arrayCurrent[0].get(), nullptr);
  EXPECT_EQ(At(list, 8), (engine::Vector2{7, -800}));
  EXPECT_EQ(filled, (std::vector<std::string>{"item_8=8"})) << "one row moved and refilled";

  ScrollTo(0, 0);
  EXPECT_EQ(first->name, "item_0") << "back by one: the far row returns";

  filled.clear();
  // 9400 is the end of the scroll, 10000 - 600, and 9400 / 100 gives index 94. Eight rows from
  // there would run past 99, so the pool starts at 100 - 8 = 92.
  ScrollTo(0, 9400);
  EXPECT_EQ(list->CurrentIndex(), 94);
  EXPECT_EQ(filled, (std::vector<std::string>{"item_92=92", "item_93=93", "item_94=94", "item_95=95", "item_96=96",
                                              "item_97=97", "item_98=98", "item_99=99"}))
      << "a jump to 94 refills the pool once, from 92";
  EXPECT_EQ(At(list, 99), (engine::Vector2{7, -9900}));
}

TEST_F(InfinityListTest, EmptyAndNegativeCountsHideEveryRowAndSetupKeepsThePool) {
  InfinityScrollView* list = List();
  list->Setup(100);
  // A copy of the references, so the comparisons below test for the same objects and not for
  // equal-looking ones.
  const auto pool = list->listItem;
  list->Setup(100);
  EXPECT_EQ(list->listItem, pool) << "a second Setup reuses the same row objects";
  for (int count : {0, -3}) {
    SCOPED_TRACE(count);
    // A negative count is stored as 0. The reload and the frame at the end of the loop show that
    // an empty list copes with both.
    list->Setup(count);
    EXPECT_EQ(list->totalNumberItem, 0);
    EXPECT_TRUE(list->arrayCurrent.empty());
    EXPECT_EQ(content->rectSize.y, 0);
    for (const auto& r : list->listItem) EXPECT_FALSE(r->ownShown());
    list->InternalReload();
    Frame();
  }
  // Growing again after an empty list takes three rows from the old pool and leaves the other five
  // hidden.
  list->Setup(3);
  EXPECT_EQ(list->listItem, pool);
  int shown = 0;
  for (const auto& r : list->listItem) shown += r->ownShown() ? 1 : 0;
  EXPECT_EQ(shown, 3);

  auto* bare = List();
  bare->prefab = nullptr;
  bare->Setup(5);
  EXPECT_TRUE(h.Logged(engine::LogLevel::Warning, "No prefab/Gameobject Item linking"));
  EXPECT_TRUE(bare->listItem.empty());
}

TEST_F(InfinityListTest, HeadersTakeARowAndShiftTheRowsAfterThem) {
  InfinityScrollView* list = List();
  SceneObject* header = Node("header", nullptr, {380, 95});
  // The two lists are paired by position: the first object goes to the first index. One header
  // makes the content (100 + 1) x 100 long, and data row i from 3 on stands at -(i + 1) x 100, so
  // row 7 is at -800.
  list->list_skip_Index = {3};
  list->list_skip_Object = {header};
  list->Setup(100);
  EXPECT_EQ(content->rectSize.y, 10100);
  EXPECT_EQ(header->transform()->parent(), content);
  EXPECT_EQ(header->transform()->positionInParent, (Vector3{7, -300, 0})) << "the header sits at location 3";
  EXPECT_EQ(At(list, 2), (engine::Vector2{7, -200}));
  EXPECT_EQ(At(list, 3), (engine::Vector2{7, -400})) << "data row 3 moves down one step";
  EXPECT_EQ(At(list, 7), (engine::Vector2{7, -800}));
  // CurrentIndex is read without a frame in between. Offset 400 is location 4, and the one header
  // before it is taken off, which gives 3.
  content->SetAnchorOffset({0, 400});
  EXPECT_EQ(list->CurrentIndex(), 3) << "location 4 shows data index 3";

  // An inactive header is replaced by an active copy under the content.
  auto* other = List();
  SceneObject* hidden = Node("hidden", nullptr, {380, 95});
  hidden->SetShown(false);
  other->list_skip_Index = {0};
  other->list_skip_Object = {hidden};
  other->Setup(10);
  // Setup puts the copy into the list in place of the given object, so it has to be read back from
  // there.
  SceneObject* used = other->list_skip_Object[0].get();
  ASSERT_NE(used, hidden);
  EXPECT_TRUE(used->shownInTree());
  EXPECT_EQ(At(other, 0), (engine::Vector2{7, -100}));
}

TEST_F(InfinityListTest, DirectionsPlaceRowsAndReadTheScrollPosition) {
  struct Case {
    const char* what;
    InfinityType type;
    VerticalType vertical;
    HorizontalType horizontal;
    engine::Vector2 row2;      // where data row 2 goes
    engine::Vector2 scrolled;  // a content position that shows index 3 first
  };
  // Row 2 lies 2 x 100 along the list's direction, and the content moves 3 x 100 the opposite way
  // to bring index 3 to the front. The direction of the other axis is just a filler in each case.
  const Case cases[] = {
      {"top to bottom", InfinityType::Vertical, VerticalType::TopToBottom, HorizontalType::LeftToRight, {7, -200}, {0, 300}},
      {"bottom to top", InfinityType::Vertical, VerticalType::BottomToTop, HorizontalType::LeftToRight, {7, 200}, {0, -300}},
      {"left to right", InfinityType::Horizontal, VerticalType::TopToBottom, HorizontalType::LeftToRight, {200, 9}, {-300, 0}},
      {"right to left", InfinityType::Horizontal, VerticalType::TopToBottom, HorizontalType::RigthToLeft, {-200, 9}, {300, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InfinityScrollView* list = List(c.type);
    list->verticalType = c.vertical;
    list->horizontalType = c.horizontal;
    list->Setup(20);
    EXPECT_EQ(list->itemGenerate, 8);
    EXPECT_EQ(At(list, 2), c.row2);
    auto* r = static_cast<engine::RectNode*>(list->listItem[0]->transform());
    // Reversed lists hang their rows from the far edge, so pivot and anchors move to the bottom (y
    // = 0) or to the right (x = 1).
    if (c.vertical == VerticalType::BottomToTop && c.type == InfinityType::Vertical) {
      EXPECT_EQ(r->pivot.y, 0);
      EXPECT_EQ(r->anchorMax.y, 0);
    }
    if (c.horizontal == HorizontalType::RigthToLeft && c.type == InfinityType::Horizontal) {
      EXPECT_EQ(r->pivot.x, 1);
      EXPECT_EQ(r->anchorMin.x, 1);
    }
    content->SetAnchorOffset(c.scrolled);
    EXPECT_EQ(list->CurrentIndex(), 3);
  }

  // An override replaces only the cross axis: x becomes 40 instead of the template's 7, while row
  // 2 stays at -200.
  InfinityScrollView* placed = List();
  placed->locationType = DetemineLocationType::OverrideLocation;
  placed->overrideX = 40;
  placed->Setup(5);
  EXPECT_EQ(At(placed, 2), (engine::Vector2{40, -200}));
}

}  // namespace
