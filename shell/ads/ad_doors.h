// The two doors from the ads to the pop-up layer, which the interface framework's wiring sets: a
// red floating toast (ExtentOfTips.Fly) and a loading mask that ends itself after `seconds` and
// can be ended early (TipsManager.Loading with TipsNode.EndMask). Unset (logged once), a toast
// is logged and posted as a toast notice, and a mask is only logged. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "foundation/host/door.h"

struct AdDoors {
  // What the doors do unset.
  static void LoggedToast(std::string_view line);
  static std::function<void()> LoggedMask(std::string_view text, float seconds);

  static inline Door<void(std::string_view line)> fly{"AdDoors.fly", &LoggedToast};
  // Returns the action that ends the mask early. Ending it after it has closed, or after its
  // window went to another caller, must leave that window alone.
  static inline Door<std::function<void()>(std::string_view text, float seconds)> loading{"AdDoors.loading",
                                                                                           &LoggedMask};
};
