/*
 * Moves the alpha by a time-scaled step each frame and turns round once the value read has reached
 * either end.
 */
#include "shell/widgets/shrink.h"

#include "engine/core/time.h"

void Shrink::Update() {
  engine::Image* image = img.get();
  if (!image) return;
  float a = image->alpha();
  if (a >= 1) revert = true;
  if (a <= 0) revert = false;
  const float step = perUpdateAlpha * 50 * engine::Time::stepSeconds();
  image->SetAlpha(revert ? a - step : a + step);
}
