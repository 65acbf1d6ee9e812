// Callbacks by pointer kind on one object. Like the engine's own, an object with an
// EventTrigger takes every pointer kind the event system delivers (also those it has no entry
// for), so the action does not pass on to its parents. All entries of the kind run, in order.
// Kinds the injection does not deliver (scroll, select, ...) can be raised with Trigger.
#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/event_system.h"
#include "engine/ui/ui_event.h"

namespace engine {

enum class EventTriggerType {
  PointerEnter, PointerExit, PointerDown, PointerUp, PointerClick, Drag, Drop, Scroll,
  UpdateSelected, Select, Deselect, Move, InitializePotentialDrag, BeginDrag, EndDrag, Submit,
  Cancel,
};

class EventTrigger : public MonoBehaviour,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IDropHandler {
 public:
  struct Entry {
    EventTriggerType eventID = EventTriggerType::PointerClick;
    UIEvent<PointerEventData&> callback;
  };
  std::vector<Entry> triggers;

  // The number of entries of a kind.
  int CountOf(EventTriggerType type) const;
  // Runs every entry of the kind (while the trigger is active and enabled).
  void Trigger(EventTriggerType type, PointerEventData& e);

  void OnPointerDown(PointerEventData& e) override { Trigger(EventTriggerType::PointerDown, e); }
  void OnPointerUp(PointerEventData& e) override { Trigger(EventTriggerType::PointerUp, e); }
  void OnPointerClick(PointerEventData& e) override { Trigger(EventTriggerType::PointerClick, e); }
  void OnPointerEnter(PointerEventData& e) override { Trigger(EventTriggerType::PointerEnter, e); }
  void OnPointerExit(PointerEventData& e) override { Trigger(EventTriggerType::PointerExit, e); }
  void OnBeginDrag(PointerEventData& e) override { Trigger(EventTriggerType::BeginDrag, e); }
  void OnDrag(PointerEventData& e) override { Trigger(EventTriggerType::Drag, e); }
  void OnEndDrag(PointerEventData& e) override { Trigger(EventTriggerType::EndDrag, e); }
  void OnDrop(PointerEventData& e) override { Trigger(EventTriggerType::Drop, e); }
};

}  // namespace engine
