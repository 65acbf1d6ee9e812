// Audio without a sound device: sources keep what a player would hear (clip, volume, loop,
// playing or not) and a clip plays for its length in game time. Every play is also recorded in a
// short history that tests and the console read.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"

namespace engine {

struct SoundClip {
  std::string name;
  float length = 0;  // seconds
  static std::shared_ptr<const SoundClip> Make(std::string name, float length) {
    return std::make_shared<const SoundClip>(SoundClip{std::move(name), length});
  }
};
using SoundClipPtr = std::shared_ptr<const SoundClip>;

// The listener: the master volume of everything that plays (0 to 1).
class AudioOutput {
 public:
  static float volume();
  static void SetVolume(float v);
};

class SoundPlayer : public BehaviourComponent {
 public:
  struct PlayRecord {
    std::string clip;
    float volume = 1;
    bool loop = false;
    bool oneShot = false;
    std::string object;  // the path of the source's object
  };

  SoundClipPtr clip;
  bool loop = false;
  bool mute = false;
  bool playOnWake = true;
  float pitch = 1;

  float volume() const { return volume_; }
  void SetVolume(float v);

  // Plays the clip from its start (again when playing); nothing without a clip.
  void Play();
  // Plays after `seconds` of game time.
  void PlayAfter(float seconds);
  void Stop();
  void Pause();
  void Resume();
  // Plays clip once over whatever plays, at volume × volumeScale.
  void PlayOnceOver(SoundClipPtr oneShot, float volumeScale = 1);
  // Playing now (a clip, a pending delayed start or a one-shot that has not ended).
  bool isPlaying() const;
  // Seconds into the clip.
  float time() const;
  std::string clipName() const { return clip ? clip->name : std::string(); }

  static const std::vector<PlayRecord>& History();
  static void ClearHistory();

  void OnActivate() override;
  void OnDeactivate() override { Stop(); }

 private:
  void Record(const SoundClip& c, float vol, bool isLoop, bool oneShot);
  float volume_ = 1;
  bool playing_ = false;
  bool paused_ = false;
  bool playedOnWake_ = false;
  int64_t startMicros_ = 0;   // game time the clip started (or starts, when delayed)
  int64_t pausedAt_ = 0;
  int64_t oneShotEnd_ = 0;
};

// A growing set of sources on one object: GetFree gives the first source that is not playing,
// adding a new one when all are busy. Sources are never removed.
class SoundPlayerPool : public BehaviourComponent {
 public:
  SoundPlayer* GetFree();
  std::vector<SoundPlayer*> sources() const { return sceneObject()->GetComponents<SoundPlayer>(); }
};

}  // namespace engine
