#include "shell/host_widgets/move_stick.h"

#include <cmath>
#include <exception>
#include <numbers>

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "foundation/host/utils_extend_ui.h"

void MoveStick::Start() {
  engine::Transform* node = transform();
  if (node->childCount() == 0) {
    engine::Debug::LogError("MoveStick on " + gameObject()->Path() + ": no knob (first child)");
    return;
  }
  center = node->GetChild(0);
  if (auto* rect = dynamic_cast<engine::RectTransform*>(node)) radius = rect->rect().width / 2;
  engine::Ref<MoveStick> self(this);
  dragEvent = [self] {
    if (self) self->DragStep();
  };
  auto startDrag = [self](engine::PointerEventData&) {
    if (self) self->draging = true;
  };
  UtilsExtend::OnEvent(node, engine::EventTriggerType::Drag, startDrag);
  UtilsExtend::OnEvent(node, engine::EventTriggerType::BeginDrag, startDrag);
  UtilsExtend::OnEvent(node, engine::EventTriggerType::PointerUp, [self](engine::PointerEventData&) {
    if (self) self->EndDrag();
  });
}

void MoveStick::EndDrag() {
  draging = false;
  if (auto* knob = center.get()) knob->localPosition = engine::Vector3::zero();
  if (!onEndDrag) return;
  try {
    onEndDrag();
  } catch (...) {
    engine::Debug::LogException("MoveStick onEndDrag", std::current_exception());
  }
}

void MoveStick::OnDisable() {
  if (draging) EndDrag();
}

void MoveStick::Update() {
  if (draging && dragEvent) dragEvent();
}

void MoveStick::DragStep() {
  engine::Transform* knob = center.get();
  if (!knob) return;
  engine::Vector2 p = UtilsExtend::CurClickPosition(transform(), true);
  float angle = std::atan2(p.y, p.x) * 180.0f / std::numbers::pi_v<float>;
  if (angle < 0) angle += 360;
  const float distance = p.magnitude();
  if (distance > radius && distance > 0) p = p * (radius / distance);
  knob->localPosition = engine::Vector3{p.x, p.y, knob->localPosition.z};
  if (onDrag) onDrag(angle);
}
