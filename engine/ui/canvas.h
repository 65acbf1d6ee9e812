// The root of an interface tree and its drawing order. A nested canvas draws in the order of
// its parent canvas unless it overrides the sorting; higher sorting orders draw above.
#pragma once

#include <string>

#include "engine/core/behaviour.h"

namespace engine {

enum class CanvasSpace { ScreenOverlay, CameraPlane, InWorld };

class Canvas : public LifecycleComponent {
 public:
  CanvasSpace canvasSpace = CanvasSpace::ScreenOverlay;
  int drawOrder = 0;
  bool overrideSorting = false;
  std::string sortingLayer = "Default";

  bool isRootCanvas() const;
  // The sorting order the canvas draws with: its own when it is a root or overrides the
  // sorting, else its parent canvas's.
  int EffectiveDrawOrder() const;
};

// Scaling of a screen-space canvas to the device (kept as data).
class ScreenFit : public LifecycleComponent {
 public:
  enum class FitRule { FixedPixels, FollowScreen, FixedPhysical };
  FitRule fitRule = FitRule::FixedPixels;
  Vector2 designResolution{800, 600};
  float widthHeightBlend = 0;
};

// Groups the alpha and pointer behaviour of a subtree (kept as data; acceptsInput is honoured by
// the controls below it).
class InteractionGroup : public LifecycleComponent {
 public:
  float alpha = 1;
  bool acceptsInput = true;
  bool blocksPointer = true;
};

}  // namespace engine
