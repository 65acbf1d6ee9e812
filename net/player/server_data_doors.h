// The doors from the player model to the interface it refreshes but does not own: the top bar,
// the battle page, the toasts and question boxes, the interface manager's audio source and
// quitting. The interface sets them once when it starts (ClientWiring). An unset door logs once
// and does nothing, so the model works headless and before the interface exists.
// Main thread only.
#pragma once

#include <functional>
#include <string>

#include "engine/world/audio_source.h"
#include "foundation/host/door.h"

struct ServerDataDoors {
  // The top bar's gold text (TopUI.FlashGold), when the top bar exists.
  static inline Door<void()> flashGold{"ServerDataDoors.flashGold"};
  // The top bar's ingot text (TopUI.FlashDiamond), when the top bar exists.
  static inline Door<void()> flashDiamond{"ServerDataDoors.flashDiamond"};
  // The whole top bar (TopUI.FlashTopStateBar), when the top bar exists.
  static inline Door<void()> flashTopStateBar{"ServerDataDoors.flashTopStateBar"};
  // The top bar's experience bar, with the name line first after a level-up
  // (TopUI.FlashExp(levelUp)), when the top bar exists.
  static inline Door<void(bool levelUp)> flashExp{"ServerDataDoors.flashExp"};
  // The battle page's hero-experience ball (BattlePage.FlashDanLuExp), when the page exists.
  static inline Door<void()> flashDanLuExp{"ServerDataDoors.flashDanLuExp"};
  // The audio source the model's sounds play on: the first audio source of the interface
  // manager's object; null when there is none yet (and unset).
  static inline Door<engine::AudioSource*()> audioSource{"ServerDataDoors.audioSource"};
  // A red floating toast (ExtentOfTips.Fly).
  static inline Door<void(const std::string& line)> fly{"ServerDataDoors.fly"};
  // A yes/no box (ExtentOfTips.Confirm): yes runs `confirm`, no runs `cancel` (either may be
  // empty); the box closes first.
  static inline Door<void(const std::string& line, std::function<void()> confirm, std::function<void()> cancel)>
      confirm{"ServerDataDoors.confirm"};
  // Ends the application.
  static inline Door<void()> quit{"ServerDataDoors.quit"};
};
