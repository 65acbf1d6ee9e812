/*
 * Shows a long list with only as many row objects as the view needs. Measure turns row heights
 * into running offsets, OffsetAt tells how far the view has moved down the content, and Place
 * compares the two to park rows that left and fill rows that entered. Scrolling, Init, RowsAdded
 * and RefreshRows all end in Place. The helpers use scroll_ unchecked, so each entry point that
 * needs it calls Bind first.
 */
#include "shell/host_widgets/infinite_scroll_list.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine_log.h"
#include "engine/core/scene_object.h"

namespace {
engine::RectNode* RectOf(engine::SceneObject* go) {
  return go ? dynamic_cast<engine::RectNode*>(go->transform()) : nullptr;
}
}  // namespace

void InfiniteScrollList::OnWake() { Bind(); }

bool InfiniteScrollList::Bind() {
  // Already bound: no second listener is added, but the content may have been destroyed since, so
  // it is checked again.
  if (scroll_) return scroll_->content.get() != nullptr;
  engine::ScrollView* scroll = GetComponent<engine::ScrollView>();
  if (!scroll || !scroll->content) {
    engine::EngineLog::LogError("InfiniteScrollList on " + sceneObject()->Path() + ": no scroll view with a content");
    return false;
  }
  scroll_ = scroll;
  engine::Ref<InfiniteScrollList> self(this);
  listener_ = scroll->valueChanged.AddListener([self](engine::Vector2) {
    if (self) self->Place(false);
  });
  return true;
}

float InfiniteScrollList::ViewTop() const {
  engine::ScrollView* s = scroll_.get();
  engine::RectNode* v = s->viewport ? s->viewport.get() : RectOf(s->sceneObject());
  const engine::Rect r = v ? v->rect() : engine::Rect{};
  return r.y + r.height;
}

float InfiniteScrollList::ViewHeight() const {
  engine::ScrollView* s = scroll_.get();
  engine::RectNode* v = s->viewport ? s->viewport.get() : RectOf(s->sceneObject());
  return v ? v->rect().height : 0;
}

// Gives the distance from the content's top down to the view's top if the content stood at
// contentY. With the content at y 120 and its top 120 above the view's top, OffsetAt(150) is 150.
// Negative means the content is pulled below the view's top.
float InfiniteScrollList::OffsetAt(float contentY) const {
  engine::ScrollView* s = scroll_.get();
  engine::RectNode* c = s->content.get();
  engine::RectNode* v = s->viewport ? s->viewport.get() : RectOf(s->sceneObject());
  const engine::Rect cr = c->rect();
  const engine::Vector3 topNow = v->WorldToLocal(c->LocalToWorld({0, cr.y + cr.height, 0}));
  return topNow.y + (contentY - c->positionInParent.y) - ViewTop();
}

void InfiniteScrollList::ScrollTo(float offset) {
  engine::RectNode* c = scroll_->content.get();
  c->positionInParent.y += offset - OffsetAt(c->positionInParent.y);
}

void InfiniteScrollList::Measure() {
  // One entry more than there are rows: heights 40, 60, 50 give 0, 40, 100, 150, so row i spans
  // offsets_[i] to offsets_[i + 1].
  offsets_.assign(static_cast<size_t>(count_) + 1, 0.0f);
  const engine::RectNode* tmpl = RectOf(rowTemplate.get());
  const float fallback = tmpl ? tmpl->rectSize.y : 0;
  for (int i = 0; i < count_; ++i) {
    float h = onHeight ? onHeight(i) : fallback;
    // Offsets must never decrease, or the binary search in Place would fail.
    if (!(h > 0)) h = 0;  // negative or not a number
    offsets_[i + 1] = offsets_[i] + h;
  }
  engine::RectNode* c = scroll_->content.get();
  // Keep the top edge where it is while the pivot moves there and the height changes.
  const float top = c->positionInParent.y + (1 - c->pivot.y) * c->rectSize.y;
  // A pivot of 0.5, height 200 and y of -100 put the top at 0, so y becomes 0. The top has to be
  // worked out from the old pivot and height before either changes.
  c->pivot.y = 1;
  c->rectSize.y = contentHeight();
  c->positionInParent.y = top;
}

engine::SceneObject* InfiniteScrollList::TakeRow() {
  while (!spare_.empty()) {
    engine::Ref<engine::SceneObject> row = spare_.back();
    spare_.pop_back();
    if (row) return row.get();
  }
  engine::SceneObject* tmpl = rowTemplate.get();
  if (!tmpl) {
    engine::EngineLog::LogError("InfiniteScrollList on " + sceneObject()->Path() + ": no row template");
    return nullptr;
  }
  engine::SceneObject* row = engine::Instantiate(tmpl, scroll_->content->transform());
  ++made_;
  return row;
}

void InfiniteScrollList::Fill(engine::SceneObject* row, int index) {
  if (auto* r = RectOf(row)) {
    // Pivot and anchors at the top make the position simply the negated offset: with heights 40
    // and 60, row 1 sits at -40.
    r->pivot.y = 1;
    r->anchorMin.y = r->anchorMax.y = 1;
    r->rectSize.y = offsets_[index + 1] - offsets_[index];
    r->positionInParent.y = -offsets_[index];
  }
  // Shown first, so onFill works on an active row.
  row->SetShown(true);
  if (onFill) onFill(row, index);
}

// With refill false, as on scrolling, rows that stay in view keep their contents; with true they
// are filled again too.
void InfiniteScrollList::Place(bool refill) {
  if (!Bind()) return;
  const float top = OffsetAt(scroll_->content->positionInParent.y);
  const float bottom = top + ViewHeight();
  // The first position whose row ends below the view's top.
  int first = static_cast<int>(std::upper_bound(offsets_.begin() + 1, offsets_.end(), top) - (offsets_.begin() + 1));
  // With offsets 0, 40, 100, 150 and a view from 50 to 120, first is 1 and last becomes 3. A row
  // ending exactly at the view's top counts as out.
  int last = first;
  while (last < count_ && offsets_[last] < bottom) ++last;  // one past the last in view
  // Rows are released before any are taken, so those that just left can serve the ones coming in.
  for (auto it = shown_.begin(); it != shown_.end();) {
    if (it->first < first || it->first >= last || !it->second) {
      if (auto* row = it->second.get()) {
        row->SetShown(false);
        spare_.push_back(row);
      }
      it = shown_.erase(it);
    } else {
      ++it;
    }
  }
  for (int i = first; i < last; ++i) {
    auto it = shown_.find(i);
    if (it != shown_.end()) {
      if (refill) Fill(it->second.get(), i);
      continue;
    }
    engine::SceneObject* row = TakeRow();
    if (!row) return;
    // Recorded before Fill, so RowOf already finds the row from inside onFill.
    shown_[i] = row;
    Fill(row, i);
  }
}

void InfiniteScrollList::Init(int count) {
  if (!Bind()) return;
  count_ = std::max(0, count);
  for (auto& [index, row] : shown_)
    if (row) {
      row->SetShown(false);
      spare_.push_back(row);
    }
  shown_.clear();
  Measure();
  // Follows Measure, which moves the pivot and resizes the content that the offset is measured
  // from.
  ScrollTo(0);
  Place(true);
}

void InfiniteScrollList::RowsAdded(int newCount, int added, Direction where) {
  if (!Bind()) return;
  const float before = OffsetAt(scroll_->content->positionInParent.y);
  count_ = std::max(0, newCount);
  Measure();
  // Rows put in above push the old ones down, so the offset grows by their height: 30 before and
  // new rows of 40 and 60 give 130. Rows added below need no shift, as Measure keeps the top edge.
  if (where == Direction::Top && added > 0) ScrollTo(before + offsets_[std::min(added, count_)]);
  Place(true);
}

void InfiniteScrollList::RefreshRows() { Place(true); }

engine::SceneObject* InfiniteScrollList::RowOf(int index) const {
  auto it = shown_.find(index);
  return it == shown_.end() ? nullptr : it->second.get();
}

std::vector<int> InfiniteScrollList::shownIndexes() const {
  std::vector<int> out;
  for (const auto& [index, row] : shown_)
    if (row) out.push_back(index);
  return out;
}

void InfiniteScrollList::OnDragStart(engine::PointerEvent&) {
  if (!Bind()) return;
  dragging_ = true;
  dragStartY_ = scroll_->content->positionInParent.y;
  dragDelta_ = 0;
}

void InfiniteScrollList::OnDrag(engine::PointerEvent& e) {
  if (dragging_) dragDelta_ += e.delta.y;
}

void InfiniteScrollList::OnDragEnd(engine::PointerEvent&) {
  if (!dragging_ || !Bind()) return;
  dragging_ = false;
  // Where the drag alone took the content, whatever the scroll view did with it meanwhile.
  const float offset = OffsetAt(dragStartY_ + dragDelta_);
  // Content of 500 in a view of 300 ends at 200; with pullDistance 50, an offset of -60 pulls the
  // top and 260 the bottom, but exactly 250 does nothing. Content shorter than the view ends at 0.
  const float end = std::max(0.0f, contentHeight() - ViewHeight());
  if (!onPull) return;
  if (offset < -pullDistance) onPull(Direction::Top);
  else if (offset > end + pullDistance) onPull(Direction::Bottom);
}
