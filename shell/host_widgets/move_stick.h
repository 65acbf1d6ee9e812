// The virtual joystick: the node is the pad, its first child the knob. While the player drags,
// the knob follows the pointer inside a circle of half the pad's width, and onDrag gets the
// angle of the knob from the pad's centre in degrees, 0 to 360 counter-clockwise from the
// positive x direction (straight up 90, straight down 270). Letting go puts the knob back to the
// centre and runs onEndDrag. Main thread only.
#pragma once

#include <functional>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

class MoveStick : public engine::BehaviourComponent {
 public:
  float radius = 0;
  std::function<void(float angle)> onDrag;
  std::function<void()> onEndDrag;
  bool draging = false;
  // The per-frame drag step.
  std::function<void()> dragEvent;
  // The knob.
  engine::Ref<engine::Transform> center;

  float GetRadius() const { return radius; }

  void Start() override;
  void Update() override;
  // A stick hidden during a drag ends the drag as a release would: its pointer-up will not come.
  void OnDeactivate() override;

 private:
  void DragStep();
  void DragEnd();
};
