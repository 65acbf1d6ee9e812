#include "engine/ui/pointer_callbacks.h"

#include "engine/ui/input_blocker.h"

namespace engine {

int PointerCallbacks::CountOf(PointerKind type) const {
  int n = 0;
  for (const auto& e : triggers) n += e.pointerKind == type;
  return n;
}

void PointerCallbacks::Trigger(PointerKind type, PointerEvent& data) {
  if (!isLive() || InputBlocker::IsBlocked(sceneObject())) return;
  // Callbacks may change the list (walk by index over the count taken first) or destroy the
  // trigger (stop).
  Ref<PointerCallbacks> self(this);
  const size_t n = triggers.size();
  for (size_t i = 0; self && i < n && i < triggers.size(); ++i) {
    if (triggers[i].pointerKind != type) continue;
    auto callback = triggers[i].callback;
    callback.Invoke(data);
  }
}

}  // namespace engine
