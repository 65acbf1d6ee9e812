// The infinite-scroll list control: a vertical list of rows of varying height inside a scroll
// view, for lists of any length. Only the rows in view exist as objects (made from the row
// template as needed, hidden and reused when they leave the view); the page fills a row for a
// position (onFill) and gives each row's height (onHeight). A drag that pulls the content more
// than pullDistance beyond either end is reported when the drag ends (onPull); after adding
// rows the page tells the list the new count, how many were added and at which end
// (RowsAdded), and rows added at the top do not move what the player is looking at.
//
// The control sits on the scroll view's object (ScrollView with content and viewport); the
// content is kept with its pivot at its top edge. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/event_router.h"
#include "engine/core/object.h"
#include "engine/ui/scroll_view.h"

class InfiniteScrollList : public engine::BehaviourComponent,
                           public engine::IDragStartTarget,
                           public engine::IDragMoveTarget,
                           public engine::IDragEndTarget {
 public:
  enum class Direction { Top, Bottom };

  // The row template; set on the object.
  engine::Ref<engine::SceneObject> rowTemplate;
  // How far beyond an end a drag must pull the content to count as a pull.
  float pullDistance = 60;
  std::function<void(engine::SceneObject* row, int index)> onFill;
  // Height of the row at a position; without it the template's height. Negative counts as 0.
  std::function<float(int index)> onHeight;
  std::function<void(Direction where)> onPull;

  InfiniteScrollList() = default;
  // A copy (an instantiated page) keeps the settings and starts with no rows of its own.
  InfiniteScrollList(const InfiniteScrollList& other)
      : engine::BehaviourComponent(other), rowTemplate(other.rowTemplate), pullDistance(other.pullDistance) {}
  InfiniteScrollList& operator=(const InfiniteScrollList&) = delete;

  // Shows count rows from the top, scrolled to the top; a count below 0 counts as 0.
  void Init(int count);
  // Rows were added: the list now has newCount rows, `added` of them new at `where`. Rows added
  // at the top keep the rows in view where they were on the screen. Every row in view is filled
  // again.
  void RowsAdded(int newCount, int added, Direction where);
  // Fills every row in view again.
  void RefreshRows();

  int rowCount() const { return count_; }
  float contentHeight() const { return offsets_.empty() ? 0 : offsets_.back(); }
  // The row object showing a position, or null when that position is not in view.
  engine::SceneObject* RowOf(int index) const;
  // The positions in view, in order.
  std::vector<int> shownIndexes() const;
  // Row objects made so far (shown or waiting for reuse).
  int madeRows() const { return made_; }

  void OnWake() override;
  void OnDragStart(engine::PointerEvent& e) override;
  void OnDrag(engine::PointerEvent& e) override;
  void OnDragEnd(engine::PointerEvent& e) override;

 private:
  bool Bind();
  void Measure();
  // How far the content's top edge lies above the view's top edge, for a content at y.
  float OffsetAt(float contentY) const;
  float ViewTop() const;
  float ViewHeight() const;
  void ScrollTo(float offset);
  // Puts the rows in view in place; with refill every one of them is filled again.
  void Place(bool refill);
  engine::SceneObject* TakeRow();
  void Fill(engine::SceneObject* row, int index);

  engine::Ref<engine::ScrollView> scroll_;
  int listener_ = 0;
  int count_ = 0;
  std::vector<float> offsets_;  // top of each row from the content's top; one more at the end
  std::map<int, engine::Ref<engine::SceneObject>> shown_;
  std::vector<engine::Ref<engine::SceneObject>> spare_;
  int made_ = 0;
  bool dragging_ = false;
  float dragStartY_ = 0;
  float dragDelta_ = 0;
};
