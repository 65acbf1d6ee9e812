/*
 * Scrolls a content rectangle by changing its position in its parent. Drags, wheel deltas and set
 * positions meet in Move, which also applies the Hold rule, and Bounds supplies the measurements
 * that reading, setting and clamping share. A move is not announced at once: AfterUpdate compares
 * the content with what it last saw, then updates the linked bars and raises valueChanged. Bars
 * feed back through the listener that Link installs.
 */
#include "engine/ui/scroll_view.h"

#include <algorithm>

#include "engine/ui/input_blocker.h"

namespace engine {

RectNode* ScrollView::View() const {
  if (auto* v = viewport.get()) return v;
  return dynamic_cast<RectNode*>(transform());
}

bool ScrollView::Bounds(int axis, float* contentMin, float* contentSize, float* viewMin, float* viewSize) const {
  RectNode* c = content.get();
  RectNode* v = View();
  if (!c || !v) return false;
  // Two opposite corners go through world space into the view's space, which accounts for a
  // different scale. A mirroring scale can swap them, hence the min and abs below.
  const Rect cr = c->rect();
  const Vector3 lo = v->WorldToLocal(c->LocalToWorld({cr.x, cr.y, 0}));
  const Vector3 hi = v->WorldToLocal(c->LocalToWorld({cr.x + cr.width, cr.y + cr.height, 0}));
  const Rect vr = v->rect();
  *contentMin = axis == 0 ? std::min(lo.x, hi.x) : std::min(lo.y, hi.y);
  *contentSize = axis == 0 ? std::abs(hi.x - lo.x) : std::abs(hi.y - lo.y);
  *viewMin = axis == 0 ? vr.x : vr.y;
  *viewSize = axis == 0 ? vr.width : vr.height;
  return true;
}

float ScrollView::Normalized(int axis) const {
  float cMin, cSize, vMin, vSize;
  if (!Bounds(axis, &cMin, &cSize, &vMin, &vSize)) return 0;
  if (cSize <= vSize) return vMin > cMin ? 1.0f : 0.0f;
  // A view from 0 to 100 over a content of 300 that starts at -50 gives 50 / 200 = 0.25.
  return (vMin - cMin) / (cSize - vSize);
}

void ScrollView::SetNormalized(int axis, float value) {
  float cMin, cSize, vMin, vSize;
  if (!Bounds(axis, &cMin, &cSize, &vMin, &vSize) || cSize <= vSize) return;
  // In the same example a value of 0.5 wants the content to start at 0 - 0.5 * 200 = -100, so it
  // moves by -50.
  const float offset = (vMin - value * (cSize - vSize)) - cMin;
  Move(axis == 0 ? Vector2{offset, 0} : Vector2{0, offset});
}

void ScrollView::SetScrollPosition(Vector2 p) {
  SetNormalized(0, p.x);
  SetNormalized(1, p.y);
}

void ScrollView::Move(Vector2 delta) {
  if (auto* c = content.get()) {
    c->positionInParent.x += delta.x;
    c->positionInParent.y += delta.y;
    if (edgeRule == EdgeRule::Hold) ClampIntoView();
  }
}

void ScrollView::ClampIntoView() {
  RectNode* c = content.get();
  if (!c) return;
  for (int axis = 0; axis < 2; ++axis) {
    float cMin, cSize, vMin, vSize;
    if (!Bounds(axis, &cMin, &cSize, &vMin, &vSize) || cSize <= vSize) continue;
    // The content may start between lowest and vMin. For a view from 0 to 100 and a content of 300
    // that is -200 to 0, so a start of -250 shifts by 50 and one of 30 by -30.
    const float lowest = vMin - (cSize - vSize);
    const float shift = cMin < lowest ? lowest - cMin : cMin > vMin ? vMin - cMin : 0.0f;
    (axis == 0 ? c->positionInParent.x : c->positionInParent.y) += shift;
  }
}

void ScrollView::OnDragEnd(PointerEvent&) {
  if (edgeRule == EdgeRule::SpringBack) ClampIntoView();
}

void ScrollView::OnDrag(PointerEvent& data) {
  if (!isLive() || InputBlocker::IsBlocked(sceneObject())) return;
  Move({horizontal ? data.delta.x : 0, vertical ? data.delta.y : 0});
}

void ScrollView::OnScroll(Vector2 scrollDelta) {
  if (!isLive()) return;
  Vector2 d = Vector2{-scrollDelta.x, -scrollDelta.y} * scrollSensitivity;
  Move({horizontal ? d.x : 0, vertical ? d.y : 0});
}

void ScrollView::OnActivate() {
  prevContent_ = nullptr;
  UpdateScrollTracks();
}

void ScrollView::AfterUpdate() {
  RectNode* c = content.get();
  if (!c) return;
  if (prevContent_ != c) {
    // A newly set content is where it starts, not a scroll.
    prevContent_ = c;
    prevPosition_ = c->positionInParent;
    prevSize_ = c->rectSize;
    UpdateScrollTracks();
    return;
  }
  if (c->positionInParent == prevPosition_ && c->rectSize == prevSize_) return;
  // Stored before the event, so a listener that moves the content again gets a new event in the
  // next AfterUpdate.
  prevPosition_ = c->positionInParent;
  prevSize_ = c->rectSize;
  UpdateScrollTracks();
  valueChanged.Invoke(scrollPosition());
}

void ScrollView::UpdateScrollTracks() {
  updatingBars_ = true;
  for (int axis = 0; axis < 2; ++axis) {
    ScrollTrack* bar = axis == 0 ? hbar_.get() : vbar_.get();
    float cMin, cSize, vMin, vSize;
    if (!bar || !Bounds(axis, &cMin, &cSize, &vMin, &vSize)) continue;
    bar->SetSize(cSize > 0 ? std::min(1.0f, vSize / cSize) : 1.0f);
    bar->SetValueQuietly(Normalized(axis));
  }
  updatingBars_ = false;
}

void ScrollView::Link(Ref<ScrollTrack>& slot, int& listener, ScrollTrack* bar, int axis) {
  if (auto* old = slot.get()) old->valueChanged.RemoveListener(listener);
  slot = bar;
  listener = 0;
  if (!bar) return;
  // The bar may outlive the view, so the listener holds a Ref and tests it. Bar events raised
  // while UpdateScrollTracks runs are ignored, which keeps the two from driving each other.
  Ref<ScrollView> self(this);
  listener = bar->valueChanged.AddListener([self, axis](float v) {
    if (self && !self->updatingBars_) self->SetNormalized(axis, v);
  });
  UpdateScrollTracks();
}

}  // namespace engine
