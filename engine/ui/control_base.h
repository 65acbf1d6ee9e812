// Base of the controls the player operates: an acceptsInput flag and the graphic that shows the
// control. A control reacts only while it is active, enabled and accepting input, while no
// InteractionGroup above it switches interaction off, and while no input blocker covers it.
#pragma once

#include "engine/core/object.h"
#include "engine/core/event_router.h"
#include "engine/ui/graphic.h"

namespace engine {

class ControlBase : public BehaviourComponent, public ITouchDownTarget {
 public:
  // The object of the control the player pressed last (null once it is destroyed): the
  // selection.
  static SceneObject* selectedObject();
  static void SetSelectedObject(SceneObject* object);

  Ref<Graphic> shownGraphic;

  bool acceptsInput() const { return acceptsInput_; }
  void SetAcceptsInput(bool value) { acceptsInput_ = value; }
  // Accepting input here and in every InteractionGroup above.
  bool AcceptsInputInTree() const;
  bool IsActive() const { return isLive(); }
  // Active, accepting input and not covered: the control would react to the player now.
  bool Reacts() const;

  void RelinkCopy(const CopyOf& copyOf) override { Relink(shownGraphic, copyOf); }

  // A press selects the control.
  void OnTouchDown(PointerEvent&) override {
    if (Reacts()) SetSelectedObject(sceneObject());
  }

 private:
  bool acceptsInput_ = true;
};

}  // namespace engine
