/*
 * Holds the value logic of two draggable controls, Slider and ScrollTrack. Both turn a drag into a
 * fraction of their length with DragPart and pass the new value on to Set, which limits and rounds
 * it and raises the event. Changes of range, rounding or step count send the current value through
 * Set again.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/scroll_track.h"

namespace engine {

namespace {

// The drag's movement as a part of the control's length along its axis.
float DragPart(const Component& c, Vector2 delta, bool vertical, bool reversed) {
  auto* rt = dynamic_cast<RectNode*>(c.transform());
  if (!rt) return 0;
  const float length = vertical ? rt->rectSize.y : rt->rectSize.x;
  if (length <= 0) return 0;
  const float part = (vertical ? delta.y : delta.x) / length;
  return reversed ? -part : part;
}

}  // namespace

float Slider::normalizedValue() const {
  if (max_ == min_) return 0;
  // A reversed range works too: min 10, max 0 and value 7 give -3 / -10 = 0.3.
  return std::clamp((value_ - min_) / (max_ - min_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float n) { SetValue(min_ + (max_ - min_) * std::clamp(n, 0.0f, 1.0f)); }

void Slider::Set(float v, bool notify) {
  // The limits may be set in either order, but std::clamp needs lo <= hi.
  const float lo = std::min(min_, max_), hi = std::max(min_, max_);
  v = std::clamp(v, lo, hi);
  if (whole_) v = std::round(v);
  if (v == value_) return;
  value_ = v;
  if (notify) valueChanged.Invoke(value_);
}

void Slider::SetMinValue(float v) {
  min_ = v;
  SetValue(value_);
}

void Slider::SetMaxValue(float v) {
  max_ = v;
  SetValue(value_);
}

void Slider::SetIntegersOnly(bool v) {
  whole_ = v;
  SetValue(value_);
}

void Slider::OnDrag(PointerEvent& data) {
  if (!Reacts()) return;
  const bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
  const bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  SetNormalizedValue(normalizedValue() + DragPart(*this, data.delta, vertical, reversed));
}

void ScrollTrack::Set(float v, bool notify) {
  v = std::clamp(v, 0.0f, 1.0f);
  // Five steps have four gaps between them: 0.6 becomes round(2.4) / 4 = 0.5.
  if (steps_ > 1) v = std::round(v * (steps_ - 1)) / (steps_ - 1);
  if (v == value_) return;
  value_ = v;
  if (notify) valueChanged.Invoke(value_);
}

void ScrollTrack::SetSize(float s) { size_ = std::clamp(s, 0.0f, 1.0f); }

void ScrollTrack::SetStepCount(int n) {
  steps_ = std::max(0, n);
  SetValue(value_);
}

void ScrollTrack::OnDrag(PointerEvent& data) {
  if (!Reacts()) return;
  const bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
  const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  // The handle can travel only over the part of the bar it does not cover. At size 0.2, a drag
  // over 0.4 of the length moves the value by 0.4 / 0.8 = 0.5.
  const float free = 1 - size_;
  if (free <= 0) return;
  SetValue(value_ + DragPart(*this, data.delta, vertical, reversed) / free);
}

}  // namespace engine
