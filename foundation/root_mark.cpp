/*
 * Lays a bar between two stored points; setting a point moves nothing until FlashPosition is
 * called.
 */
#include "foundation/root_mark.h"

#include <cmath>
#include <numbers>

#include "engine/core/engine_log.h"

void RootMark::OnWake() { rect = dynamic_cast<engine::RectNode*>(transform()); }

void RootMark::FlashPosition() {
  // Covers a call made before OnWake has stored the rectangle.
  if (!rect) rect = dynamic_cast<engine::RectNode*>(transform());
  if (!rect) {
    engine::EngineLog::LogError("RootMark on " + sceneObject()->Path() + " has no rectangle");
    return;
  }
  // From (0, 0) to (3, 4) the distance is 5, so the size is 500 × 12, the midpoint (1.5, 2) and
  // the angle about 53.1 degrees.
  engine::Vector2 d = endPoint - startPoint;
  float distance = d.magnitude();
  rect->rectSize = {distance * 100, 12};
  // The midpoint: start plus the unit vector times half the length (no direction at length 0).
  engine::Vector2 mid = distance > 0 ? startPoint + d * (1 / distance) * (distance * 100 / 200) : startPoint;
  rect->positionInParent = {mid.x, mid.y, 0};
  float degrees = std::atan2(d.y, d.x) * 180 / std::numbers::pi_v<float>;
  rect->rotationInParent = engine::Quaternion::Euler(0, 0, degrees);
  if (rect->childTotal() > 0) rect->NthChild(0)->rotationInParent = engine::Quaternion::Euler(0, 0, -degrees);
}
