// The countdown bar: shows "剩余{0}秒后{1}" with the whole seconds left by the wall clock and a
// line, hides itself when the time is up (sec seconds of wall clock or of tween time, whichever
// comes first) and then runs the caller's action. The battle view shows it while the player's
// role revives. A Show while a countdown runs ends that countdown at once (its action runs) and
// starts the new one, which stays visible.
#pragma once

#include <functional>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

class ProgressBar : public engine::BehaviourComponent {
 public:
  // Child "bar/val"; looked up, never changed.
  engine::Ref<engine::Image> bar;
  // Child "Text": the countdown text.
  engine::Ref<engine::Text> line;
  bool init = false;
  int leftSec = 0;
  int totalSec = 0;

  void Show(int sec, std::function<void()> call, const std::string& tail);
  // Looks up "bar/val" and "Text" once.
  void load();
};
