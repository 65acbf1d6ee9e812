// The display quality level and the frame-rate target the game asks for (kept as data: the
// headless engine draws nothing; the console and tests read them). -1 is the platform's default
// frame rate.
#pragma once

namespace engine {

class DisplayQuality {
 public:
  static int CurrentLevel();
  static void SetCurrentLevel(int level);
  static int framesPerSecond();
  static void SetFramesPerSecond(int fps);
};

}  // namespace engine
