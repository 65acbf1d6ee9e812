// The shared click sound of buttons: a carrier object "BtnClickSoundObj" under the root of the
// clicked control's hierarchy holds sound players with the clip "etc_p/click"; a click plays
// the first one that is free, adding one when all are playing (the set grows to the largest
// number of overlapping clicks).
#pragma once

#include "engine/core/transform.h"

class ClickSound {
 public:
  static void Play(engine::Transform* control);
  // The carrier under the control's root, created when missing.
  static engine::Transform* Carrier(engine::Transform* control);
};
