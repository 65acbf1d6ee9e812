/*
 * Fills the process-wide settings from the device preferences, asking for each key first so that a
 * stored false or 0 is told apart from a setting never stored.
 */
#include "state/client_settings.h"

#include "net/host/player_cache.h"

namespace {

bool StoredBool(const char* key, bool fallback) {
  return PlayerCache::HasKey(key) ? PlayerCache::RestoreInDevice<bool>(key) : fallback;
}

float StoredFraction(const char* key, float fallback) {
  return PlayerCache::HasKey(key) ? static_cast<float>(PlayerCache::RestoreInDevice<double>(key)) : fallback;
}

}  // namespace

void ClientSettings::Load() {
  battleSpeedUpTime = PlayerCache::HasKey(kSpeedUpKey) ? PlayerCache::RestoreInDevice<int32_t>(kSpeedUpKey) : 0;
  dropEffect = StoredBool(kDropEffectKey, true);
  skillEffect = StoredBool(kSkillEffectKey, true);
  dmgTextEffect = StoredBool(kDmgTextKey, true);
  dropTextEffect = StoredBool(kDropTextKey, true);
  qualitySet = StoredBool(kQualityKey, true);
  // A stored 0 gives 4 and a stored 1 gives 9; the fallback 5 is already a final size and skips
  // the scaling.
  cameraSize = PlayerCache::HasKey(kCameraSizeKey)
                   ? static_cast<float>(PlayerCache::RestoreInDevice<double>(kCameraSizeKey)) * 5 + 4
                   : 5;
  // The fields themselves start at 0, so the 0.9 defaults hold only once Load has run.
  hpAutoVal = StoredFraction(kHpAutoKey, 0.9f);
  mpAutoVal = StoredFraction(kMpAutoKey, 0.9f);
}

std::string ClientSettings::DrugSlotKey(int slot) { return "DrugSetting" + std::to_string(slot); }

float ClientSettings::StoredVolume() { return StoredFraction(kVolumeKey, 1); }
