/*
 * Keeps the quality level and frame-rate target in process-wide atomics; negative levels become 0,
 * while the frame rate is stored as given.
 */
#include "engine/world/display_quality.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<int> qualityLevel{0};
std::atomic<int> frameRate{-1};
}  // namespace

int DisplayQuality::CurrentLevel() { return qualityLevel.load(); }
void DisplayQuality::SetCurrentLevel(int level) { qualityLevel = level < 0 ? 0 : level; }
int DisplayQuality::framesPerSecond() { return frameRate.load(); }
void DisplayQuality::SetFramesPerSecond(int fps) { frameRate = fps; }

}  // namespace engine
