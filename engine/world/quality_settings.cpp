/*
 * Holds two process-wide settings in atomics, so threads may read and set them without a lock; a
 * negative quality level is stored as 0.
 */
#include "engine/world/quality_settings.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<int> qualityLevel{0};
std::atomic<int> frameRate{-1};
}  // namespace

int QualitySettings::GetQualityLevel() { return qualityLevel.load(); }
void QualitySettings::SetQualityLevel(int level) { qualityLevel = level < 0 ? 0 : level; }
int QualitySettings::targetFrameRate() { return frameRate.load(); }
void QualitySettings::SetTargetFrameRate(int fps) { frameRate = fps; }

}  // namespace engine
