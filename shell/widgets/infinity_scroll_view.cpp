/*
 * Shows a long list through a fixed pool of rows. Setup sizes the content, creates or reuses the
 * pool and places the headers; after that each scroll event goes through CurrentIndex and
 * RefillCheck, and either one row moves or the whole pool is refilled. listItem holds the pool in
 * a fixed order, while arrayCurrent maps each data index to the row showing it, or to null. A
 * row's name also carries its index, and RefillCheck goes by that name, so code that renames a row
 * causes a refill.
 */
#include "shell/widgets/infinity_scroll_view.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "engine/core/engine_log.h"
#include "engine/core/scene_object.h"

namespace {
engine::RectNode* RectOf(engine::SceneObject* go) {
  return go ? dynamic_cast<engine::RectNode*>(go->transform()) : nullptr;
}
std::string RowName(int32_t i) { return "item_" + std::to_string(i); }
}  // namespace

// The pool, the header lists, OnFill and the listener are left out, so a page must set OnFill and
// its headers again on the copy.
InfinityScrollView::InfinityScrollView(const InfinityScrollView& other)
    : engine::BehaviourComponent(other),
      prefab(other.prefab),
      type(other.type),
      verticalType(other.verticalType),
      horizontalType(other.horizontalType),
      locationType(other.locationType),
      overrideX(other.overrideX),
      overrideY(other.overrideY),
      extraContentLength(other.extraContentLength),
      itemGap(other.itemGap),
      itemGenerate(other.itemGenerate),
      totalNumberItem(other.totalNumberItem) {}

void InfinityScrollView::OnWake() { Bind(); }

float InfinityScrollView::ViewLength() const {
  engine::ScrollView* s = scrollRect.get();
  engine::RectNode* view = s && s->viewport ? s->viewport.get() : RectOf(sceneObject());
  if (!view) return 0;
  return type == InfinityType::Vertical ? view->rect().height : view->rect().width;
}

// Runs on waking and again in each Setup, so a scroll view, content or template set in between is
// picked up.
void InfinityScrollView::Bind() {
  engine::ScrollView* s = GetComponent<engine::ScrollView>();
  scrollRect = s;
  if (s && listened_ != s) {
    // One listener per scroll view, however often the list binds.
    engine::Ref<InfinityScrollView> self(this);
    listener_ = s->valueChanged.AddListener([self](engine::Vector2) {
      if (self) self->OnScroll();
    });
    listened_ = s;
  }
  content = s ? s->content.get() : nullptr;
  if (const engine::RectNode* row = RectOf(prefab.get()))
    itemSize_ = type == InfinityType::Vertical ? row->rectSize.y : row->rectSize.x;
  // The pool's size is fixed once the pool exists.
  if (!isInit && itemSize() > 0) {
    // A viewport of 500 with S = 120 gives 5 rows to cover it, plus 2 to spare, so 7. The clamp
    // keeps the cast within 32 bits.
    const double rows = std::ceil(static_cast<double>(ViewLength()) / itemSize());
    itemGenerate = static_cast<int32_t>(std::clamp(rows, 0.0, 1e6)) + 2;
  }
  init = true;
}

// Turns a data index into a location when added to it: with headers before 0 and 5, row 4 lies at
// location 5 and row 5 at location 7, which leaves location 6 for the second header.
int32_t InfinityScrollView::HeadersUpTo(int32_t i) const {
  return static_cast<int32_t>(std::count_if(list_skip_Index.begin(), list_skip_Index.end(), [i](int32_t h) { return h <= i; }));
}

void InfinityScrollView::SetPivot(engine::SceneObject* row) const {
  engine::RectNode* r = RectOf(row);
  if (!r) return;
  // Place measures from the edge where the list begins, so the pivot goes to that edge. Lists from
  // the bottom or the right also move their anchors there; the other two rely on the template's
  // anchors.
  if (type == InfinityType::Vertical) {
    if (verticalType == VerticalType::TopToBottom) {
      r->pivot.y = 1;
    } else {
      r->anchorMin.y = r->anchorMax.y = 0;
      r->pivot.y = 0;
    }
  } else if (horizontalType == HorizontalType::LeftToRight) {
    r->pivot.x = 0;
  } else {
    r->anchorMin.x = r->anchorMax.x = 1;
    r->pivot.x = 1;
  }
}

// Only the coordinate along the list is computed, the other comes from origin. Location 3 with S =
// 120 gives y = -360 from top to bottom and 360 from bottom to top.
engine::Vector3 InfinityScrollView::Place(int32_t location, engine::Vector3 origin) const {
  const float at = static_cast<float>(location) * itemSize();
  if (type == InfinityType::Vertical)
    return {origin.x, verticalType == VerticalType::TopToBottom ? -at : at, 0};
  return {horizontalType == HorizontalType::LeftToRight ? at : -at, origin.y, 0};
}

void InfinityScrollView::Reload(engine::SceneObject* row, int32_t index) {
  if (!row) return;
  row->name = RowName(index);
  const engine::Vector3 origin = locationType == DetemineLocationType::OverrideLocation
                                     ? engine::Vector3{overrideX, overrideY, 0}
                                     : row->transform()->positionInParent;
  row->transform()->positionInParent = Place(index + HeadersUpTo(index), origin);
  if (!OnFill) return;
  // A failing fill is logged and ends here, so the loops that call Reload still place and fill the
  // remaining rows.
  try {
    OnFill(row, index);
  } catch (...) {
    engine::EngineLog::LogException("InfinityScrollView OnFill of " + RowName(index), std::current_exception());
  }
}

void InfinityScrollView::Setup(int32_t count) {
  totalNumberItem = std::max<int32_t>(0, count);
  Bind();
  engine::SceneObject* tmpl = prefab.get();
  if (!tmpl) {
    engine::EngineLog::LogWarning("No prefab/Gameobject Item linking");
    return;
  }
  engine::RectNode* c = content.get();
  if (!c) {
    engine::EngineLog::LogError("InfinityScrollView on " + sceneObject()->Path() + ": no scroll view with a content");
    return;
  }
  // A header takes a full step like a row: 20 rows and 2 headers with S = 120 make 2640, plus the
  // extra length.
  const double rows = static_cast<double>(list_skip_Index.size()) + totalNumberItem;
  const float length = static_cast<float>(std::floor(rows * itemSize())) + extraContentLength;
  c->SetAxisSize(type == InfinityType::Vertical ? 1 : 0, length);

  arrayCurrent.assign(static_cast<size_t>(totalNumberItem), nullptr);
  for (int32_t i = 0; i < itemGenerate; ++i) {
    engine::SceneObject* row = nullptr;
    // Later calls reuse the pool. A row object that no longer exists is skipped and not made
    // again.
    if (isInit) {
      if (i >= static_cast<int32_t>(listItem.size()) || !(row = listItem[i].get())) continue;
      if (i < totalNumberItem) row->SetShown(true);
    } else {
      row = engine::Instantiate(tmpl, c);
      row->name = RowName(i);
      row->transform()->scaleInParent = engine::Vector3::one();
      listItem.push_back(row);
      SetPivot(row);
    }
    if (i < totalNumberItem) {
      Reload(row, i);
      arrayCurrent[i] = row;
    } else {
      row->SetShown(false);
    }
  }
  isInit = true;

  const engine::Vector3 origin =
      locationType == DetemineLocationType::OverrideLocation ? engine::Vector3{overrideX, overrideY, 0}
      : !listItem.empty() && listItem[0] ? listItem[0]->transform()->positionInParent
                                          : engine::Vector3{};
  int32_t placed = 0;
  for (size_t j = 0; j < list_skip_Index.size() && j < list_skip_Object.size(); ++j) {
    engine::SceneObject* header = list_skip_Object[j].get();
    if (!header) continue;
    // An index past the end is brought down to the count, which puts the header after the last
    // row. placed counts the headers before this one, so list_skip_Index must be in ascending
    // order to agree with HeadersUpTo.
    const int32_t d = std::min(list_skip_Index[j], totalNumberItem);
    // A hidden header object serves as a template: its visible copy takes its place in
    // list_skip_Object.
    if (!header->shownInTree()) {
      header = engine::Instantiate(header, c);
      header->SetShown(true);
      list_skip_Object[j] = header;
    }
    header->transform()->AttachTo(c, false);
    SetPivot(header);
    header->transform()->positionInParent = Place(d + placed, origin);
    ++placed;
  }
}

// The sign turns the content's offset into a distance from the list's start in all four
// directions. Without headers, 250 with S = 120 gives row 2; the clamp holds a content pulled past
// either end to the first or last index.
int32_t InfinityScrollView::CurrentIndex() const {
  const engine::RectNode* c = content.get();
  if (!c || totalNumberItem <= 0 || itemSize() <= 0) return 0;
  const engine::Vector2 p = c->anchorOffset();
  float along = 0;
  if (type == InfinityType::Vertical) along = verticalType == VerticalType::TopToBottom ? p.y : -p.y;
  else along = horizontalType == HorizontalType::LeftToRight ? -p.x : p.x;
  const double rows = std::trunc(static_cast<double>(along) / itemSize());
  int32_t k = static_cast<int32_t>(std::clamp(rows, 0.0, static_cast<double>(totalNumberItem - 1)));
  return std::max<int32_t>(0, k - HeadersUpTo(k));
}

// Checks only the rows that stay where they are when k changes by one in either direction. With a
// pool of 7 and k = 4 these are rows 5 to 9. If they are in place it returns false and leaves the
// single move to OnScroll; otherwise it refills the pool and returns true.
bool InfinityScrollView::RefillCheck(int32_t k) {
  bool inPlace = true;
  for (int32_t i = k + 1; i <= k + itemGenerate - 2 && i < totalNumberItem && inPlace; ++i) {
    engine::SceneObject* row = arrayCurrent[i].get();
    inPlace = row && row->name == RowName(i);
  }
  if (inPlace) return false;
  std::fill(arrayCurrent.begin(), arrayCurrent.end(), nullptr);
  // Near the end the start moves back so that the whole pool stays in use: 20 rows, a pool of 7
  // and k = 16 start at 13. A list shorter than the pool starts at 0.
  int32_t start = k + itemGenerate > totalNumberItem ? totalNumberItem - itemGenerate : k;
  start = std::max<int32_t>(0, start);
  for (size_t m = 0; m < listItem.size(); ++m) {
    const int32_t index = start + static_cast<int32_t>(m);
    if (index >= totalNumberItem) break;
    engine::SceneObject* row = listItem[m].get();
    if (!row) continue;
    arrayCurrent[index] = row;
    Reload(row, index);
  }
  return true;
}

void InfinityScrollView::InternalReload() {
  if (arrayCurrent.empty()) return;
  RefillCheck(CurrentIndex());
}

void InfinityScrollView::OnScroll() {
  // The map is empty before Setup and for a count of 0, and indexing it below would then be out of
  // range.
  if (arrayCurrent.empty()) return;
  const int32_t k = CurrentIndex();
  if (k == cacheOld) return;
  cacheOld = k;
  if (RefillCheck(k)) return;
  if (!arrayCurrent[k]) {
    // Moved back by one: the row past the far end comes to k.
    const int32_t from = k + itemGenerate;
    // With a pool of 7, going from k = 4 to 3 brings row 10 to 3.
    if (from < totalNumberItem && arrayCurrent[from]) {
      engine::SceneObject* row = arrayCurrent[from].get();
      arrayCurrent[from] = nullptr;
      arrayCurrent[k] = row;
      Reload(row, k);
    }
    return;
  }
  // Moved on by one: the row before k goes to the far end.
  if (k <= 0 || !arrayCurrent[k - 1]) return;
  // With a pool of 7, going from k = 3 to 4 sends row 3 to 10. Past the last index there is
  // nothing to show, so the row stays.
  const int32_t to = k - 1 + itemGenerate;
  if (to >= totalNumberItem || arrayCurrent[to]) return;
  engine::SceneObject* row = arrayCurrent[k - 1].get();
  arrayCurrent[k - 1] = nullptr;
  arrayCurrent[to] = row;
  Reload(row, to);
}
