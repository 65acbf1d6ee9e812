// Tells a callback when its object is switched on (true) or off (false).
#pragma once

#include <functional>

#include "engine/core/behaviour.h"

class GameObjectActiveListener : public engine::BehaviourComponent {
 public:
  std::function<void(bool)> enableEvent;

  void ListenEnableDisableEvent(std::function<void(bool)> a) { enableEvent = std::move(a); }

  void OnActivate() override {
    if (enableEvent) enableEvent(true);
  }
  void OnDeactivate() override {
    if (enableEvent) enableEvent(false);
  }
};
