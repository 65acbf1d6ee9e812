// Keys of the current Engine. Nothing reads a device: tests and the console inject key presses,
// which take effect at the start of the next frame.
#pragma once

#include <set>
#include <vector>

#include "engine/core/math.h"

namespace engine {

enum class InputKey {
  None,
  Escape,  // the phone's back key
  Return,
  Space,
  Backspace,
  Tab,
  UpArrow,
  DownArrow,
  LeftArrow,
  RightArrow,
  PointerButton,
};

class Input {
 public:
  // Held during this frame.
  static bool IsHeld(InputKey key);
  // Went down / up at the start of this frame.
  static bool WentDown(InputKey key);
  static bool WentUp(InputKey key);

  // Down for one frame: down at the start of the next frame, up at the start of the one after.
  static void PressKey(InputKey key);
  // Down from the next frame on, until ReleaseKey.
  static void HoldKey(InputKey key);
  static void ReleaseKey(InputKey key);

  // Screen position of the pointer (the first touch), in pixels from the bottom-left; z is 0.
  // Injected taps set it (EventRouter::Click at a position); it stays until the next one.
  static Vector3 pointerPosition();
  static void SetPointerPosition(Vector2 screen);

  // Applies the injected changes; the engine calls it at the start of each frame.
  void BeginFrame();

 private:
  struct Change {
    InputKey key;
    bool down;
    int framesAhead;
  };
  std::set<InputKey> held_, down_, up_;
  std::vector<Change> queued_;
  Vector2 pointer_;
};

}  // namespace engine
