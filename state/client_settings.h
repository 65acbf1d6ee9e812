// The client settings the player chooses on the settings page, kept for the whole process: the
// battle views read them while they draw, the round-battle replay counts its sped-up replays
// down, and the automatic potion check reads its thresholds. Load reads them from the device
// preferences (the settings page's InitAllValue runs it once the interface manager wakes); the
// settings page writes them as the player switches them. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/host/process_state.h"

struct ClientSettings {
  // Skill cast, hit, flying and area effects on (buff effects are not affected).
  static inline bool skillEffect = true;
  // Flying drop icons from a corpse to its owner on.
  static inline bool dropEffect = true;
  // Floating damage, heal and mana texts over roles on.
  static inline bool dmgTextEffect = true;
  // System chat lines for the player's own drops and experience on.
  static inline bool dropTextEffect = true;
  // Appearance decorations, hit flash, tweened moves and lunges of role views on.
  static inline bool qualitySet = true;
  // Sped-up round-battle replays left; the replay panel counts it down and stores it back.
  static inline int32_t battleSpeedUpTime = 0;
  // Hit-point and mana fractions below which the automatic potion check drinks.
  static inline float hpAutoVal = 0;
  static inline float mpAutoVal = 0;
  // The main camera's orthographic size the settings ask for ("CameraSize" x 5 + 4, else 5); kept
  // for a camera made after the settings were loaded (the world view's).
  static inline float cameraSize = 5;

  // Device keys of the settings.
  static constexpr const char* kSkillEffectKey = "skillEffect";
  static constexpr const char* kDropEffectKey = "物品掉落";
  static constexpr const char* kDmgTextKey = "dmgTextBtn";
  static constexpr const char* kDropTextKey = "掉落文字";
  static constexpr const char* kQualityKey = "gameQualitySetting";
  static constexpr const char* kSpeedUpKey = "battleSpeedUpTime";
  static constexpr const char* kHpAutoKey = "hpBarValStore";
  static constexpr const char* kMpAutoKey = "mpBarValStore";
  static constexpr const char* kVolumeKey = "gameVolume";
  static constexpr const char* kCameraSizeKey = "CameraSize";
  // The key of potion slot i of the potion bar: "DrugSetting" followed by i (0 to 3).
  static std::string DrugSlotKey(int slot);

  // Reads every setting above from the device preferences; a setting never stored takes its
  // default (the switches on, no sped-up replay, both thresholds 0.9, camera size 5). Writes
  // nothing and applies nothing to the engine.
  static void Load();
  // The stored volume, from 0 to 1 as it was stored; 1 when none was.
  static float StoredVolume();
  // Put back to their starting values for every test (ProcessState::Reset).
  static inline const ProcessState::Kept kept_{skillEffect, dropEffect, dmgTextEffect, dropTextEffect, qualitySet,
                                               battleSpeedUpTime, hpAutoVal, mpAutoVal, cameraSize};
};
