/*
 * Simulates playback from game-time stamps: starting a clip stores when it began, and isPlaying()
 * and time() work out the rest from the clip's length when asked. One-shots are tracked apart from
 * the main clip, by their end time alone. Clips and one-shots both pass through Record() into one
 * history shared by all players.
 */
#include "engine/world/sound_player.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/time.h"

namespace engine {

namespace {

std::atomic<float> listenerVolume{1};
// A plain vector without a lock, unlike the volume above, so playing and reading the history
// belong on one thread.
std::vector<SoundPlayer::PlayRecord> history;
constexpr size_t kHistoryLimit = 256;

int64_t Micros(float seconds) { return static_cast<int64_t>(std::llround(static_cast<double>(seconds) * 1e6)); }

}  // namespace

float AudioOutput::volume() { return listenerVolume.load(); }
void AudioOutput::SetVolume(float v) { listenerVolume = std::clamp(v, 0.0f, 1.0f); }

void SoundPlayer::SetVolume(float v) { volume_ = std::clamp(v, 0.0f, 1.0f); }

void SoundPlayer::Record(const SoundClip& c, float vol, bool isLoop, bool oneShot) {
  if (history.size() >= kHistoryLimit) history.erase(history.begin());
  history.push_back({c.name, vol, isLoop, oneShot, sceneObject() ? sceneObject()->Path() : std::string()});
}

void SoundPlayer::Play() {
  if (!clip) return;
  playing_ = true;
  paused_ = false;
  startMicros_ = Time::timeMicros();
  Record(*clip, volume_, loop, false);
}

void SoundPlayer::PlayAfter(float seconds) {
  Play();
  // Play() has already recorded the sound, so the history shows it before the delay is over. Until
  // then isPlaying() is true and time() stays 0.
  startMicros_ += Micros(std::max(0.0f, seconds));
}

void SoundPlayer::Stop() {
  playing_ = false;
  paused_ = false;
  oneShotEnd_ = 0;
}

void SoundPlayer::Pause() {
  if (!isPlaying() || paused_) return;
  paused_ = true;
  pausedAt_ = Time::timeMicros();
}

void SoundPlayer::Resume() {
  if (!paused_) return;
  paused_ = false;
  startMicros_ += Time::timeMicros() - pausedAt_;
}

void SoundPlayer::PlayOnceOver(SoundClipPtr oneShot, float volumeScale) {
  if (!oneShot) return;
  // Overlapping one-shots share one end, the latest: a 1 s clip started during a 3 s one does not
  // shorten it.
  oneShotEnd_ = std::max(oneShotEnd_, Time::timeMicros() + Micros(oneShot->length));
  Record(*oneShot, volume_ * volumeScale, false, true);
}

bool SoundPlayer::isPlaying() const {
  if (paused_) return false;
  const int64_t now = Time::timeMicros();
  if (oneShotEnd_ > now) return true;
  if (!playing_ || !clip) return false;
  return loop || now < startMicros_ + Micros(clip->length);
}

float SoundPlayer::time() const {
  if (!playing_ || !clip || clip->length <= 0) return 0;
  const int64_t now = paused_ ? pausedAt_ : Time::timeMicros();
  const int64_t in = std::max<int64_t>(0, now - startMicros_);
  const int64_t len = Micros(clip->length);
  if (len <= 0) return 0;
  return static_cast<float>((loop ? in % len : std::min(in, len)) / 1e6);
}

const std::vector<SoundPlayer::PlayRecord>& SoundPlayer::History() { return history; }
void SoundPlayer::ClearHistory() { history.clear(); }

void SoundPlayer::OnActivate() {
  // playedOnWake_ is not reset by Stop(), so switching the object off and on does not play the
  // clip again.
  if (playOnWake && clip && !playedOnWake_) {
    playedOnWake_ = true;
    Play();
  }
}

SoundPlayer* SoundPlayerPool::GetFree() {
  for (auto* s : sources())
    if (!s->isPlaying()) return s;
  auto* s = sceneObject()->AddComponent<SoundPlayer>();
  // The caller gives the new source its clip; with this left on, a later activation could start
  // that clip unasked.
  s->playOnWake = false;
  return s;
}

}  // namespace engine
