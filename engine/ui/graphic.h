// Base of the visible interface elements (Image, Text): a colour and whether the element
// catches pointer actions (pointer target).
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace engine {

class Graphic : public BehaviourComponent {
 public:
  Color color = Color::white();
  bool pointerTarget = true;

  RectNode* rectNode() const;
  // The colour's alpha, the value fades work on.
  float alpha() const { return color.a; }
  void SetAlpha(float a) { color.a = a; }
  // An active and enabled pointer target.
  bool CatchesPointer() const { return pointerTarget && isLive(); }
};

}  // namespace engine
