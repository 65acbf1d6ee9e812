// A straight bar image between two points of its parent's local space (the battle map's move
// marker). FlashPosition sizes it to (distance × 100, 12), puts it at the midpoint, turns it to
// the line's angle and turns its first child back so that the child stays upright.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/math.h"

class RootMark : public engine::BehaviourComponent {
 public:
  engine::Vector2 startPoint;
  engine::Vector2 endPoint;
  engine::RectNode* rect = nullptr;

  void SetStartPoint(engine::Vector2 p) { startPoint = p; }
  void SetEndPoint(engine::Vector2 p) { endPoint = p; }
  void FlashPosition();

  void OnWake() override;
};
