// A clickable control. A click runs onClick only while the button reacts (active, enabled,
// interactable); a click on a disabled button component passes on to the parents.
#pragma once

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
 public:
  UIEvent<> onClick;

  // Replaces the click event with a new, empty one (every earlier listener is dropped).
  void ResetOnClick() { onClick = UIEvent<>(); }

  void OnPointerClick(PointerEventData& e) override;
};

}  // namespace engine
