// Callbacks by pointer kind on one object. An object with PointerCallbacks takes every pointer
// kind the event router delivers (also those it has no entry
// for), so the action does not pass on to its parents. All entries of the kind run, in order.
// Kinds the injection does not deliver (scroll, select, ...) can be raised with Trigger.
#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/event_router.h"
#include "engine/ui/action_list.h"

namespace engine {

enum class PointerKind {
  HoverIn, HoverOut, TouchDown, TouchUp, Tap, Drag, Drop, Scroll,
  SelectedTick, Select, Deselect, Move, DragPrepare, DragStart, DragEnd, Submit,
  Cancel,
};

class PointerCallbacks : public BehaviourComponent,
                     public ITouchDownTarget,
                     public ITouchUpTarget,
                     public ITapTarget,
                     public IHoverInTarget,
                     public IHoverOutTarget,
                     public IDragStartTarget,
                     public IDragMoveTarget,
                     public IDragEndTarget,
                     public IDropTarget {
 public:
  struct Entry {
    PointerKind pointerKind = PointerKind::Tap;
    ActionList<PointerEvent&> callback;
  };
  std::vector<Entry> triggers;

  // The number of entries of a kind.
  int CountOf(PointerKind type) const;
  // Runs every entry of the kind (while the trigger is active and enabled).
  void Trigger(PointerKind type, PointerEvent& e);

  void OnTouchDown(PointerEvent& e) override { Trigger(PointerKind::TouchDown, e); }
  void OnTouchUp(PointerEvent& e) override { Trigger(PointerKind::TouchUp, e); }
  void OnTap(PointerEvent& e) override { Trigger(PointerKind::Tap, e); }
  void OnHoverIn(PointerEvent& e) override { Trigger(PointerKind::HoverIn, e); }
  void OnHoverOut(PointerEvent& e) override { Trigger(PointerKind::HoverOut, e); }
  void OnDragStart(PointerEvent& e) override { Trigger(PointerKind::DragStart, e); }
  void OnDrag(PointerEvent& e) override { Trigger(PointerKind::Drag, e); }
  void OnDragEnd(PointerEvent& e) override { Trigger(PointerKind::DragEnd, e); }
  void OnDrop(PointerEvent& e) override { Trigger(PointerKind::Drop, e); }
};

}  // namespace engine
