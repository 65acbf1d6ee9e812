// An alpha pulse: each frame the image on the same object fades in up to alpha 1 and then out
// down to 0, by perUpdateAlpha x 50 per second (the default takes 2 s each way).
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/ui/image.h"

class Shrink : public engine::BehaviourComponent {
 public:
  engine::Ref<engine::Image> img;
  float perUpdateAlpha = 0.01f;
  // Fading out.
  bool revert = false;

  void OnWake() override { img = GetComponent<engine::Image>(); }
  void Update() override;
};
