/*
 * Pointer events on the pad only raise and lower a drag flag; the frame update moves the knob and
 * reports the angle, so a pointer held still keeps reporting. Release and deactivation go through
 * the same ending, and a pad without a knob registers no events at all.
 */
#include "shell/host_widgets/move_stick.h"

#include <cmath>
#include <exception>
#include <numbers>

#include "engine/core/engine_log.h"
#include "engine/core/scene_object.h"
#include "foundation/host/utils_extend_ui.h"

void MoveStick::Start() {
  engine::Transform* node = transform();
  if (node->childTotal() == 0) {
    engine::EngineLog::LogError("MoveStick on " + sceneObject()->Path() + ": no knob (first child)");
    return;
  }
  center = node->NthChild(0);
  // A pad 200 wide gives a radius of 100; a node that is no RectNode keeps the radius it already
  // had.
  if (auto* rect = dynamic_cast<engine::RectNode*>(node)) radius = rect->rect().width / 2;
  engine::Ref<MoveStick> self(this);
  dragEvent = [self] {
    if (self) self->DragStep();
  };
  auto startDrag = [self](engine::PointerEvent&) {
    if (self) self->draging = true;
  };
  UtilsExtend::OnEvent(node, engine::PointerKind::Drag, startDrag);
  UtilsExtend::OnEvent(node, engine::PointerKind::DragStart, startDrag);
  UtilsExtend::OnEvent(node, engine::PointerKind::TouchUp, [self](engine::PointerEvent&) {
    if (self) self->DragEnd();
  });
}

void MoveStick::DragEnd() {
  draging = false;
  // The flag and the knob are reset before the callback, so one that throws still leaves the stick
  // at rest.
  if (auto* knob = center.get()) knob->positionInParent = engine::Vector3::zero();
  if (!onEndDrag) return;
  try {
    onEndDrag();
  } catch (...) {
    engine::EngineLog::LogException("MoveStick onEndDrag", std::current_exception());
  }
}

void MoveStick::OnDeactivate() {
  if (draging) DragEnd();
}

void MoveStick::Update() {
  if (draging && dragEvent) dragEvent();
}

void MoveStick::DragStep() {
  engine::Transform* knob = center.get();
  if (!knob) return;
  engine::Vector2 p = UtilsExtend::CurClickPosition(transform(), true);
  float angle = std::atan2(p.y, p.x) * 180.0f / std::numbers::pi_v<float>;
  // atan2 gives -180 to 180: straight down arrives as -90 and becomes 270.
  if (angle < 0) angle += 360;
  const float distance = p.magnitude();
  // Both coordinates shrink by one factor, so the direction holds: with radius 100, (300, 400) at
  // distance 500 becomes (60, 80).
  if (distance > radius && distance > 0) p = p * (radius / distance);
  knob->positionInParent = engine::Vector3{p.x, p.y, knob->positionInParent.z};
  if (onDrag) onDrag(angle);
}
