// A scroll view: a content rectangle moved inside a viewport. The normalized position is 0 at
// the left / bottom end of the content and 1 at the right / top end (a content no larger than
// the viewport reads 0 or 1 and cannot be moved by it). Moving the content, by a program
// (normalized position, anchored position) or by a drag, raises valueChanged with the
// normalized position once, in the AfterUpdate of the frame where the content moved or changed
// size; linked scrollbars follow it then. A drag on a view covered by an input blocker does
// nothing (see input_blocker.h).
#pragma once

#include "engine/core/event_router.h"
#include "engine/ui/scroll_track.h"
#include "engine/ui/action_list.h"

namespace engine {

class ScrollView : public BehaviourComponent, public IDragStartTarget, public IDragMoveTarget, public IDragEndTarget {
 public:
  enum class EdgeRule { Free, SpringBack, Hold };

  ActionList<Vector2> valueChanged;
  Ref<RectNode> content;
  // Null: the scroll view's own rectangle.
  Ref<RectNode> viewport;
  bool horizontal = true;
  bool vertical = true;
  EdgeRule edgeRule = EdgeRule::SpringBack;
  bool inertia = true;
  float scrollSensitivity = 1;
  Vector2 velocity;

  Vector2 scrollPosition() const { return {horizontalScrollPosition(), verticalScrollPosition()}; }
  void SetScrollPosition(Vector2 p);
  float horizontalScrollPosition() const { return Normalized(0); }
  float verticalScrollPosition() const { return Normalized(1); }
  void SetHorizontalScrollPosition(float v) { SetNormalized(0, v); }
  void SetVerticalScrollPosition(float v) { SetNormalized(1, v); }
  void StopMovement() { velocity = {}; }

  ScrollTrack* horizontalScrollTrack() const { return hbar_.get(); }
  ScrollTrack* verticalScrollTrack() const { return vbar_.get(); }
  // Links a scrollbar: moving it scrolls the view; scrolling moves it.
  void SetHorizontalScrollTrack(ScrollTrack* bar) { Link(hbar_, hbarListener_, bar, 0); }
  void SetVerticalScrollTrack(ScrollTrack* bar) { Link(vbar_, vbarListener_, bar, 1); }

  void OnDragStart(PointerEvent&) override { StopMovement(); }
  // The content follows the drag on the axes the view scrolls.
  void OnDrag(PointerEvent& e) override;
  // An elastic view lets a drag pull the content past its ends and puts it back (at once) when
  // the drag ends; a clamped one never lets it past.
  void OnDragEnd(PointerEvent&) override;
  // A wheel or trackpad scroll by delta.
  void OnScroll(Vector2 scrollDelta);

  void OnActivate() override;
  void AfterUpdate() override;
  // A copy moves its own content inside its own viewport.
  void RelinkCopy(const CopyOf& copyOf) override {
    Relink(content, copyOf);
    Relink(viewport, copyOf);
    Relink(prevContent_, copyOf);
  }

 private:
  RectNode* View() const;
  // Minimum corner and size of the content and the view in the view's space, on one axis.
  bool Bounds(int axis, float* contentMin, float* contentSize, float* viewMin, float* viewSize) const;
  float Normalized(int axis) const;
  void SetNormalized(int axis, float v);
  void Move(Vector2 delta);
  // Moves the content back within its ends on the axes where it is larger than the view.
  void ClampIntoView();
  void Link(Ref<ScrollTrack>& slot, int& listener, ScrollTrack* bar, int axis);
  void UpdateScrollTracks();

  Ref<ScrollTrack> hbar_, vbar_;
  int hbarListener_ = 0, vbarListener_ = 0;
  Ref<RectNode> prevContent_;
  Vector3 prevPosition_;
  Vector2 prevSize_;
  bool updatingBars_ = false;
};

}  // namespace engine
