// Keys of the current Engine. Nothing reads a device: tests and the console inject key presses,
// which take effect at the start of the next frame.
#pragma once

#include <set>
#include <vector>

#include "engine/core/math.h"

namespace engine {

enum class KeyCode {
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
  Mouse0,
};

class Input {
 public:
  // Held during this frame.
  static bool GetKey(KeyCode key);
  // Went down / up at the start of this frame.
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);

  // Down for one frame: down at the start of the next frame, up at the start of the one after.
  static void PressKey(KeyCode key);
  // Down from the next frame on, until ReleaseKey.
  static void HoldKey(KeyCode key);
  static void ReleaseKey(KeyCode key);

  // Screen position of the pointer (the first touch), in pixels from the bottom-left; z is 0.
  // Injected taps set it (EventSystem::Click at a position); it stays until the next one.
  static Vector3 mousePosition();
  static void SetPointerPosition(Vector2 screen);

  // Applies the injected changes; the engine calls it at the start of each frame.
  void BeginFrame();

 private:
  struct Change {
    KeyCode key;
    bool down;
    int framesAhead;
  };
  std::set<KeyCode> held_, down_, up_;
  std::vector<Change> queued_;
  Vector2 pointer_;
};

}  // namespace engine
