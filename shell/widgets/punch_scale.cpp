/*
 * Starts the tween on waking and keeps no handle, so speed must be set before then.
 */
#include "shell/widgets/punch_scale.h"

#include "engine/ui/ease.h"
#include "engine/ui/tween_shortcuts.h"

void PunchScale::OnWake() {
  engine::TweenPunchScale(transform(), engine::Vector3{0.1f, 0.1f, 0.1f}, speed, 10, 1)
      ->WithEase(engine::Ease::Linear)
      .WithLoops(-1, engine::LoopType::FromStart);
}
