/*
 * Reads the standard clocks: steady_clock for frame timing, which never steps back, and
 * system_clock for Unix time in milliseconds.
 */
#include "engine/core/clock.h"

#include <chrono>

namespace engine {

int64_t RealClock::NowMicros() const {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t SystemWallClock::UnixMillis() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace engine
