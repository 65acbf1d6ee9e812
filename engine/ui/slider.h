// A value between minValue and maxValue (whole numbers optionally). Setting the value clamps and
// rounds it; valueChanged is raised only when it really changes. A drag along the slider's
// width (or height) moves the value in proportion.
#pragma once

#include "engine/ui/control_base.h"
#include "engine/ui/action_list.h"

namespace engine {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public ControlBase, public IDragMoveTarget {
 public:
  ActionList<float> valueChanged;
  SliderDirection direction = SliderDirection::LeftToRight;
  Ref<RectNode> fillNode;
  Ref<RectNode> handleNode;

  // A copy refers to the parts of its own tree.
  void RelinkCopy(const CopyOf& copyOf) override {
    ControlBase::RelinkCopy(copyOf);
    Relink(fillNode, copyOf);
    Relink(handleNode, copyOf);
  }

  float value() const { return value_; }
  void SetValue(float v) { Set(v, true); }
  void SetValueQuietly(float v) { Set(v, false); }
  float normalizedValue() const;
  void SetNormalizedValue(float n);

  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  bool integersOnly() const { return whole_; }
  // Changing the range or the rounding re-clamps the value (raising the event when it moves).
  void SetMinValue(float v);
  void SetMaxValue(float v);
  void SetIntegersOnly(bool v);

  // A drag along the slider moves the value by the dragged part of its length.
  void OnDrag(PointerEvent& e) override;

 private:
  void Set(float v, bool notify);
  float value_ = 0;
  float min_ = 0;
  float max_ = 1;
  bool whole_ = false;
};

}  // namespace engine
