// Full-screen input blockers. A control covered by an active pointer-target graphic that is
// stretched over its parent (anchors 0..1) and drawn above the control (a higher canvas sorting
// order, or later in the tree at the same order) — the dark mask of a message box, an invisible
// loading mask, a page over another page — does not react to pointer actions: on a phone the
// touch would land on the blocker. Ancestors and descendants of the control never block it,
// nor do graphics under an InteractionGroup that does not block the pointer.
#pragma once

#include "engine/core/scene_object.h"

namespace engine {

class InputBlocker {
 public:
  // The topmost blocker drawn above target, or null.
  static SceneObject* BlockerOf(const SceneObject* target);
  static bool IsBlocked(const SceneObject* target) { return BlockerOf(target) != nullptr; }
  // The topmost opaque image stretched over its parent and drawn above target (a full page, the
  // loading page), whatever it does with the pointer, or null: the player cannot see target
  // while there is one. Ancestors and descendants of target never hide it.
  static SceneObject* HiderOf(const SceneObject* target);
};

}  // namespace engine
