// The two doors from the ads to the pop-up layer, which the interface framework sets when it
// starts: a red floating toast (ExtentOfTips.Fly) and a loading mask that ends itself after
// `seconds` and can be ended early (TipsManager.Loading with TipsNode.EndMask). Until they are
// set, a toast is logged and posted as a toast notice, and a mask is only logged. Main thread
// only.
#pragma once

#include <functional>
#include <string>
#include <string_view>

struct AdTips {
  static inline std::function<void(std::string_view line)> fly;
  // Returns the action that ends the mask early. Ending it after it has closed, or after its
  // window went to another caller, must leave that window alone.
  static inline std::function<std::function<void()>(std::string_view text, float seconds)> loading;

  static void Fly(std::string_view line);
  static std::function<void()> Loading(std::string_view text, float seconds);
};
