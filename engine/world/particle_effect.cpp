/*
 * Works out playback from time stamps instead of ticking: each query compares the clock with the
 * start, the pause time and the duration.
 */
#include "engine/world/particle_effect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"

namespace engine {

namespace {
int64_t Micros(float seconds) { return static_cast<int64_t>(std::llround(std::max(0.0, static_cast<double>(seconds)) * 1e6)); }
}  // namespace

void ParticleEffect::Play() {
  if (paused_) {
    paused_ = false;
    // Moves the start on by the length of the pause, so time() goes on where it stopped: paused at
    // 2 s for 10 s, it resumes at 2 s.
    startMicros_ += Time::timeMicros() - pausedAt_;
    return;
  }
  if (isPlaying()) return;
  playing_ = true;
  startMicros_ = Time::timeMicros() + Micros(startDelay);
}

void ParticleEffect::Stop() {
  playing_ = false;
  paused_ = false;
}

void ParticleEffect::Pause() {
  if (!isPlaying()) return;
  paused_ = true;
  pausedAt_ = Time::timeMicros();
}

bool ParticleEffect::isPlaying() const {
  if (!playing_ || paused_) return false;
  return loop || Time::timeMicros() < startMicros_ + Micros(duration);
}

float ParticleEffect::time() const {
  if (!playing_) return 0;
  const int64_t now = paused_ ? pausedAt_ : Time::timeMicros();
  const int64_t in = std::max<int64_t>(0, now - startMicros_);
  const int64_t len = Micros(duration);
  // Also keeps the modulo below from dividing by zero.
  if (len <= 0) return 0;
  return static_cast<float>((loop ? in % len : std::min(in, len)) / 1e6);
}

void ParticleEffect::OnActivate() {
  if (playOnWake) Play();
}

}  // namespace engine
