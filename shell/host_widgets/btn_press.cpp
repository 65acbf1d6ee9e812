/*
 * Turns pointer events into a held flag, which Update polls each frame to repeat the press action
 * at a wall-clock interval.
 */
#include "shell/host_widgets/btn_press.h"

#include <exception>

#include "engine/core/engine_log.h"
#include "engine/core/scene_object.h"
#include "engine/ui/tween_shortcuts.h"
#include "foundation/host/utils_extend.h"
#include "foundation/host/utils_extend_ui.h"

namespace {
void Run(const std::function<void()>& action, const char* what) {
  if (!action) return;
  try {
    action();
  } catch (...) {
    // Logging here keeps a throwing action from escaping into the pointer dispatch or Update.
    engine::EngineLog::LogException(std::string("BtnPress ") + what, std::current_exception());
  }
}
}  // namespace

void BtnPress::OnPressStart(std::function<void()> action, int64_t intervalMills) {
  press = std::move(action);
  gapMills = intervalMills;
}

void BtnPress::OnWake() {
  oldScale = transform()->scaleInParent;
  BindPointer();
}

void BtnPress::BindPointer() {
  engine::Ref<BtnPress> self(this);
  UtilsExtend::OnEvent(transform(), engine::PointerKind::TouchDown, [self](engine::PointerEvent&) {
    if (!self) return;
    // The flag is set before the action runs, so a `down` action that calls PressOff really ends
    // the hold.
    self->onpree = true;
    Run(self->down, "down");
  });
  UtilsExtend::OnEvent(transform(), engine::PointerKind::TouchUp, [self](engine::PointerEvent&) {
    if (!self) return;
    self->onpree = false;
    Run(self->up, "up");
  });
  UtilsExtend::OnEvent(transform(), engine::PointerKind::Drop, [self](engine::PointerEvent&) {
    if (self) self->onpree = false;
  });
}

void BtnPress::ResetEvent() {
  onpree = false;
  UtilsExtend::EventCancel(transform());
  BindPointer();
}

void BtnPress::Update() {
  if (!onpree) return;
  const int64_t now = UtilsExtend::CurTimeOfMills();
  // With gapMills 200 and a run at 1000, the frame at 1200 still waits and one at 1201 runs.
  // Letting go does not clear `last`, so a quick second press waits out the same gap.
  if (now - last <= gapMills) return;
  last = now;
  engine::Ref<engine::Transform> node(transform());
  const engine::Vector3 back = oldScale;
  // The punch lasts half the gap (200 ms gives 0.1 s), so it can finish before the next one
  // starts.
  auto punch = engine::TweenPunchScale(transform(), oldScale * 0.1f, static_cast<float>(gapMills) / 2000.0f, 10, 1);
  punch->OnComplete([node, back] {
    if (node) node->scaleInParent = back;
  });
  Run(press, "press");
}
