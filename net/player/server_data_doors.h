// The doors from the player model to the pages above it that it refreshes but does not own:
// the top bar and the battle page. They set them once when they are wired (ClientWiring,
// WireBattle). An unset door logs once and does nothing, so the model works without them.
// Main thread only.
#pragma once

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
};
