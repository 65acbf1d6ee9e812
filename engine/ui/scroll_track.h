// A scroll position from 0 to 1 with a handle of a relative size; optionally in steps.
// valueChanged is raised only when the value really changes.
#pragma once

#include "engine/ui/control_base.h"
#include "engine/ui/action_list.h"

namespace engine {

class ScrollTrack : public ControlBase, public IDragMoveTarget {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  ActionList<float> valueChanged;
  Direction direction = Direction::LeftToRight;
  Ref<RectNode> handleNode;

  // A copy refers to the parts of its own tree.
  void RelinkCopy(const CopyOf& copyOf) override {
    ControlBase::RelinkCopy(copyOf);
    Relink(handleNode, copyOf);
  }

  float value() const { return value_; }
  void SetValue(float v) { Set(v, true); }
  void SetValueQuietly(float v) { Set(v, false); }
  // The handle's length as a part of the bar, 0 to 1.
  float size() const { return size_; }
  void SetSize(float s);
  // 0 or 1: continuous; n > 1: the value snaps to n evenly spaced steps.
  int stepCount() const { return steps_; }
  void SetStepCount(int n);

  void OnDrag(PointerEvent& e) override;

 private:
  void Set(float v, bool notify);
  float value_ = 0;
  float size_ = 0.2f;
  int steps_ = 0;
};

}  // namespace engine
