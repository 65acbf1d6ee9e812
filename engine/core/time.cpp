/*
 * Reads the current engine's counters and clocks in whole microseconds or milliseconds and
 * converts them to seconds last; without an engine these readings are zero.
 */
#include "engine/core/time.h"

#include "engine/core/engine.h"

namespace engine {

int64_t Time::timeMicros() {
  Engine* e = Engine::Current();
  if (!e) return 0;
  // time() and timeDouble() build on this, so they switch to the fixed step's time as well.
  return e->inFixedStep_ ? e->fixedTimeMicros_ : e->timeMicros_;
}
float Time::time() { return static_cast<float>(timeDouble()); }
double Time::timeDouble() { return static_cast<double>(timeMicros()) / 1e6; }

float Time::stepSeconds() {
  Engine* e = Engine::Current();
  if (!e) return 0;
  return e->inFixedStep_ ? fixedStepSeconds() : static_cast<float>(e->deltaMicros_ / 1e6);
}

int64_t Time::realtimeMicros() {
  Engine* e = Engine::Current();
  // Asks the clock at each call, so two calls within one frame can differ.
  return e ? e->clock_->NowMicros() - e->startMicros_ : 0;
}
float Time::realSeconds() { return static_cast<float>(realSecondsDouble()); }
double Time::realSecondsDouble() { return static_cast<double>(realtimeMicros()) / 1e6; }

int Time::frameCount() {
  Engine* e = Engine::Current();
  return e ? static_cast<int>(e->frameCount_) : 0;
}

int64_t Time::unixTimeMillis() {
  Engine* e = Engine::Current();
  return e ? e->wallClock_->UnixMillis() : 0;
}
int64_t Time::unixTimeSeconds() { return unixTimeMillis() / 1000; }

}  // namespace engine
