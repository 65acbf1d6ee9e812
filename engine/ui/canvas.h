// The root of an interface tree and its drawing order. A nested canvas draws in the order of
// its parent canvas unless it overrides the sorting; higher sorting orders draw above.
#pragma once

#include <string>

#include "engine/core/behaviour.h"

namespace engine {

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public Behaviour {
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  int sortingOrder = 0;
  bool overrideSorting = false;
  std::string sortingLayerName = "Default";

  bool isRootCanvas() const;
  // The sorting order the canvas draws with: its own when it is a root or overrides the
  // sorting, else its parent canvas's.
  int EffectiveSortingOrder() const;
};

// Scaling of a screen-space canvas to the device (kept as data).
class CanvasScaler : public Behaviour {
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize };
  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  Vector2 referenceResolution{800, 600};
  float matchWidthOrHeight = 0;
};

// Groups the alpha and pointer behaviour of a subtree (kept as data; interactable is honoured by
// the controls below it).
class CanvasGroup : public Behaviour {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
};

}  // namespace engine
