/*
 * Builds one endless tween per chosen axis at the first frame and keeps the handles, so that
 * hiding and showing the object can pause and resume them.
 */
#include "shell/widgets/floating.h"

#include "engine/ui/ease.h"
#include "engine/ui/tween_shortcuts.h"
#include "foundation/host/utils_extend_names.h"

void Floating::Start() {
  // All axes share these two draws, so axes chosen together keep in step and the node moves along
  // a straight diagonal.
  const int a = UtilsExtend::RandomRange(0, 10);
  const float r = UtilsExtend::RandomRange(0.0f, 2.0f);
  engine::Transform* node = transform();
  auto axis = [&](bool on, int i, engine::TweenPtr& slot) {
    if (!on) return;
    const engine::Vector3 p = node->positionInParent;
    const float from = i == 0 ? p.x : i == 1 ? p.y : p.z;
    slot = engine::TweenLocalMoveAxis(node, i, from + static_cast<float>(gap + a), time + r);
    slot->WithEase(engine::Ease::InOutSine).WithLoops(-1, engine::LoopType::PingPong);
  };
  axis(x, 0, ax);
  axis(y, 1, ay);
  axis(z, 2, az);
}

void Floating::OnActivate() {
  // A slot is empty for an axis not chosen, and all three are until Start has run.
  for (auto* t : {&ax, &ay, &az})
    if (*t) (*t)->Play();
}

void Floating::OnDeactivate() {
  for (auto* t : {&ax, &ay, &az})
    if (*t) (*t)->Pause();
}
