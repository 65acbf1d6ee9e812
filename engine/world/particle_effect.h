// A particle effect without particles: it plays for its duration (after its start delay), or
// endlessly when it loops, and keeps whether it plays.
#pragma once

#include <cstdint>

#include "engine/core/behaviour.h"

namespace engine {

class ParticleEffect : public BehaviourComponent {
 public:
  float duration = 5;  // seconds of one cycle
  float startDelay = 0;
  bool loop = true;
  bool playOnWake = true;

  void Play();
  void Stop();
  void Pause();
  void Clear() {}
  bool isPlaying() const;
  bool isStopped() const { return !isPlaying() && !paused_; }
  bool isPaused() const { return paused_; }
  // Seconds into the current cycle.
  float time() const;

  void OnActivate() override;
  void OnDeactivate() override { Stop(); }

 private:
  bool playing_ = false;
  bool paused_ = false;
  int64_t startMicros_ = 0;
  int64_t pausedAt_ = 0;
};

}  // namespace engine
