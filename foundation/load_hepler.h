// A placeholder that switches its own object off when it starts (its first active frame).
#pragma once

#include "engine/core/behaviour.h"

class LoadHepler : public engine::BehaviourComponent {
 public:
  void Start() override { sceneObject()->SetShown(false); }
};
