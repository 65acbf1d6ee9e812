// An endless floating motion: from its first frame the node moves back and forth along each
// chosen local axis, from where it stands to gap + a random 0..9 units further, taking time + a
// random 0..2 seconds each way with a sine ease. The motion pauses while the object is hidden.
#pragma once

#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/ui/tween.h"

class Floating : public engine::BehaviourComponent {
 public:
  // Which local axes move; set on the object.
  bool x = false, y = false, z = false;
  int32_t gap = 10;
  float time = 1;
  // The running tweens of the three axes, or none.
  engine::TweenPtr ax, ay, az;

  void Start() override;
  void OnActivate() override;
  void OnDeactivate() override;
};
