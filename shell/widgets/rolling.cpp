/*
 * Adds a small turn after each frame, scaled by the frame's time so that the speed does not depend
 * on the frame rate.
 */
#include "shell/widgets/rolling.h"

#include "engine/core/time.h"
#include "engine/core/transform.h"

void Rolling::AfterUpdate() {
  const float d = perAngle * 100 * engine::Time::stepSeconds();
  engine::Transform* node = transform();
  node->rotationInParent = node->rotationInParent * engine::Quaternion::Euler(x ? d : 0, y ? d : 0, z ? d : 0);
}
