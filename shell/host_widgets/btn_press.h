// The press-and-hold button: while the node is held, the press action runs on the first frame
// and then on every frame in which more than gapMills milliseconds of wall-clock time have
// passed since the last run, each run with a small punch of the node's scale. Pages attach it
// in code (Utils.OnPress) to the plus and minus buttons of quantity pickers.
//
// The node's pointer events are bound when the component is created: pointer down holds it
// (and runs `down`), pointer up lets go (and runs `up`), a drop lets go. Main thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"

class BtnPress : public engine::BehaviourComponent {
 public:
  std::function<void()> press;
  std::function<void()> up;
  std::function<void()> down;
  int64_t gapMills = 0;
  bool onpree = false;
  // The node's scale when the component was created; every punch returns to it.
  engine::Vector3 oldScale;
  // Wall-clock milliseconds of the last repeat.
  int64_t last = 0;

  void OnPressStart(std::function<void()> action, int64_t intervalMills);
  void OnPreeDown(std::function<void()> action) { down = std::move(action); }
  void OnPressCancel(std::function<void()> action) { up = std::move(action); }
  // Stops repeating until the next press.
  void PressOff() { onpree = false; }
  // Lets go, drops every pointer binding of the node and binds the three handlers again.
  void ResetEvent();

  void OnWake() override;
  void Update() override;
  // A hidden button is let go (without `up`): its pointer-up will not come, and it must not
  // repeat on its own when it shows again.
  void OnDeactivate() override { onpree = false; }

 private:
  void BindPointer();
};
