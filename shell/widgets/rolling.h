// A constant rotation: after each frame the node turns about its own chosen axes by
// perAngle x 100 degrees per second.
#pragma once

#include "engine/core/behaviour.h"

class Rolling : public engine::BehaviourComponent {
 public:
  // Set on the object.
  float perAngle = 0;
  bool x = false, y = false, z = false;

  void AfterUpdate() override;
};
