#include "shell/widgets/punch_scale.h"

#include "engine/ui/ease.h"
#include "engine/ui/tween_shortcuts.h"

void PunchScale::OnWake() {
  engine::TweenPunchScale(transform(), engine::Vector3{0.1f, 0.1f, 0.1f}, speed, 10, 1)
      ->SetEase(engine::Ease::Linear)
      .SetLoops(-1, engine::LoopType::Restart);
}
