// A clickable control. A click runs tapped only while the button reacts (active, enabled,
// accepting input); a click on a disabled button component passes on to the parents.
#pragma once

#include "engine/ui/control_base.h"
#include "engine/ui/action_list.h"

namespace engine {

class Button : public ControlBase, public ITapTarget {
 public:
  ActionList<> tapped;

  // Replaces the click event with a new, empty one (every earlier listener is dropped).
  void ResetTapped() { tapped = ActionList<>(); }

  void OnTap(PointerEvent& e) override;
};

}  // namespace engine
