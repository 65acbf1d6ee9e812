// Time of the current Engine, read through static calls. All zero when no
// engine exists. Main thread, except realSeconds and the Unix times.
#pragma once

#include <cstdint>

namespace engine {

class Time {
 public:
  // Game time in seconds at the start of this frame (of this fixed step inside OnFixedStep).
  static float time();
  static double timeDouble();
  // Seconds since the previous frame (the fixed step inside OnFixedStep).
  static float stepSeconds();
  static float fixedStepSeconds() { return 0.02f; }
  // Seconds of real time since start-up, read from the clock now.
  static float realSeconds();
  static double realSecondsDouble();
  // Frames begun since start-up (the first frame is 1).
  static int frameCount();

  static int64_t timeMicros();
  static int64_t realtimeMicros();
  // Unix time from the engine's wall clock.
  static int64_t unixTimeSeconds();
  static int64_t unixTimeMillis();

  static constexpr int64_t kFixedStepMicros = 20000;
  // Longest game-time step of one frame; a longer stall is not caught up.
  static constexpr int64_t kMaximumDeltaMicros = 333333;
};

}  // namespace engine
