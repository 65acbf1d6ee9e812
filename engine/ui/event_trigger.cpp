#include "engine/ui/event_trigger.h"

#include "engine/ui/input_blocker.h"

namespace engine {

int EventTrigger::CountOf(EventTriggerType type) const {
  int n = 0;
  for (const auto& e : triggers) n += e.eventID == type;
  return n;
}

void EventTrigger::Trigger(EventTriggerType type, PointerEventData& data) {
  if (!isActiveAndEnabled() || InputBlocker::IsBlocked(gameObject())) return;
  // Callbacks may change the list (walk by index over the count taken first) or destroy the
  // trigger (stop).
  Ref<EventTrigger> self(this);
  const size_t n = triggers.size();
  for (size_t i = 0; self && i < n && i < triggers.size(); ++i) {
    if (triggers[i].eventID != type) continue;
    auto callback = triggers[i].callback;
    callback.Invoke(data);
  }
}

}  // namespace engine
