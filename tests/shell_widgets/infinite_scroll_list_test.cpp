/*
 * Drives a list that keeps row objects only for the part in view, with heights, fills and pulls
 * supplied or recorded by the fixture. Init and RowsAdded set the row count; after that the tests
 * move the content by hand and run a frame so that the list can react. What they compare is the
 * set of shown indexes, the places of rows and the order of fill calls.
 */
#include <string>
#include <vector>

#include "engine/core/event_router.h"
#include "engine/ui/scroll_view.h"
#include "shell/host_widgets/infinite_scroll_list.h"
#include "tests/shell_widgets/widget_fixture.h"

using engine::EventRouter;
using engine::SceneObject;
using Direction = InfiniteScrollList::Direction;
using namespace widgettest;

namespace {

// A viewport 300 high; rows 55 high unless the test says otherwise.
class ScrollListTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    view = Node("Page", nullptr, {400, 300});
    auto* scroll = view->AddComponent<engine::ScrollView>();
    SceneObject* viewport = Node("Viewport", view, {400, 300});
    content = static_cast<engine::RectNode*>(Node("Content", viewport, {400, 0})->transform());
    scroll->viewport = static_cast<engine::RectNode*>(viewport->transform());
    scroll->content = content;
    scroll->horizontal = false;
    // The template is 40 high while the callback says 55, so a row of 55 proves that the height
    // comes from onHeight.
    SceneObject* tmpl = Node("RankSlot", nullptr, {400, 40});
    list = view->AddComponent<InfiniteScrollList>();
    list->rowTemplate = tmpl;
    // Reads the member at call time, so a test can replace height before it calls Init.
    list->onHeight = [this](int i) { return height(i); };
    list->onFill = [this](SceneObject* row, int i) {
      // The name records the last fill, which lets a test see that a reused object now carries its
      // new index.
      row->name = "row" + std::to_string(i);
      filled.push_back(i);
    };
    list->onPull = [this](Direction d) { pulls.push_back(d); };
  }
  // How far the content's top lies above the view's top.
  float Offset() const { return content->positionInParent.y - 150; }
  // A positive dy moves the content up, towards later rows.
  void ScrollBy(float dy) {
    content->positionInParent.y += dy;
    Frame();
  }
  static std::vector<int> Range(int from, int to) {
    std::vector<int> out;
    for (int i = from; i <= to; ++i) out.push_back(i);
    return out;
  }

  SceneObject* view = nullptr;
  engine::RectNode* content = nullptr;
  InfiniteScrollList* list = nullptr;
  std::function<float(int)> height = [](int) { return 55.0f; };
  std::vector<int> filled;
  std::vector<Direction> pulls;
};

TEST_F(ScrollListTest, OnlyTheRowsInViewExistAndAreReused) {
  list->Init(100);
  Frame();
  EXPECT_EQ(list->contentHeight(), 5500);
  EXPECT_EQ(content->rectSize.y, 5500);
  EXPECT_EQ(Offset(), 0) << "it starts at the top";
  // Row 5 spans 275 to 330 and is still partly in view; row 6 would start at 330, below the 300
  // high viewport.
  EXPECT_EQ(list->shownIndexes(), Range(0, 5));
  EXPECT_EQ(list->RowOf(2)->transform()->positionInParent.y, -110);
  EXPECT_EQ(static_cast<engine::RectNode*>(list->RowOf(2)->transform())->rectSize.y, 55);

  filled.clear();
  ScrollBy(600);  // 600..900: rows 10 (550..605) to 16 (880..935)
  EXPECT_EQ(list->shownIndexes(), Range(10, 16));
  EXPECT_EQ(filled, Range(10, 16)) << "rows coming into view are filled";
  // Six rows showed at first and seven show now, so a total of 7 leaves room for one extra object
  // and no more.
  EXPECT_EQ(list->madeRows(), 7) << "rows leaving the view are reused";
  EXPECT_EQ(list->RowOf(10)->name, "row10");
  EXPECT_EQ(list->RowOf(5), nullptr);

  list->Init(0);
  EXPECT_TRUE(list->shownIndexes().empty());
  EXPECT_EQ(list->contentHeight(), 0);
}

TEST_F(ScrollListTest, RowsHaveTheHeightsThePageGives) {
  height = [](int i) { return i % 2 ? 30.0f : 60.0f; };
  // No frame runs between Init and the checks, so Init itself has to place the rows.
  list->Init(10);
  // Rows 0..6 start above 300: 0, 60, 90, 150, 180, 240, 270.
  EXPECT_EQ(list->shownIndexes(), Range(0, 6));
  EXPECT_EQ(list->RowOf(3)->transform()->positionInParent.y, -150);
  EXPECT_EQ(static_cast<engine::RectNode*>(list->RowOf(3)->transform())->rectSize.y, 30);
  // Five pairs of 60 + 30 make 450.
  EXPECT_EQ(list->contentHeight(), 450);
}

TEST_F(ScrollListTest, PullsBeyondEitherEndAreReported) {
  list->Init(20);  // 1100 high: the bottom end is at offset 800
  EventRouter::Drag(view, {0, -30});
  EXPECT_TRUE(pulls.empty()) << "a short pull is an ordinary drag";
  EventRouter::Drag(view, {0, -100});
  EXPECT_EQ(pulls, (std::vector<Direction>{Direction::Top}));
  // Without this frame the next scroll would start from the pulled offset and not from 0.
  Frame();
  EXPECT_EQ(Offset(), 0) << "the elastic view springs back";

  ScrollBy(800);
  EventRouter::Drag(view, {0, 100});
  EXPECT_EQ(pulls, (std::vector<Direction>{Direction::Top, Direction::Bottom}));
}

TEST_F(ScrollListTest, RowsAddedAtTheTopKeepTheViewStill) {
  list->Init(20);
  ScrollBy(110);  // rows 2.. at the top of the view
  // Row place plus content place is the position within the viewport: -220 + 260 = 40 for row 4.
  // After one row of 55 is added on top, row 5 gives -275 + 315 = 40.
  const float shownAt = list->RowOf(4)->transform()->positionInParent.y + content->positionInParent.y;
  filled.clear();
  list->RowsAdded(21, 1, Direction::Top);
  EXPECT_EQ(list->rowCount(), 21);
  EXPECT_EQ(Offset(), 165);
  EXPECT_EQ(list->RowOf(5)->transform()->positionInParent.y + content->positionInParent.y, shownAt)
      << "what showed position 4 now shows 5 at the same place";
  EXPECT_EQ(filled, list->shownIndexes()) << "every row in view is filled again";

  // Rows added below lengthen the content but must leave the offset alone.
  list->RowsAdded(22, 1, Direction::Bottom);
  EXPECT_EQ(Offset(), 165);
  EXPECT_EQ(list->contentHeight(), 22 * 55);
}

}  // namespace
