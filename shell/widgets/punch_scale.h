// An endless scale punch: from its creation the node's scale swings by 0.1 and back every
// `speed` seconds (vibrato 10, elasticity 1, linear).
#pragma once

#include "engine/core/behaviour.h"

class PunchScale : public engine::BehaviourComponent {
 public:
  float speed = 1;

  void OnWake() override;
};
