// The doors from the player model to the interface it refreshes but does not own: the top bar,
// the battle page, the toasts and question boxes, the interface manager's audio source and
// quitting. The interface sets them once when it starts. An unset door logs one line naming
// itself and does nothing, so the model works headless and before the interface exists.
// Main thread only.
#pragma once

#include <functional>
#include <string>

#include "engine/world/audio_source.h"

struct ServerDataHooks {
  // The top bar's gold text (TopUI.FlashGold), when the top bar exists.
  static inline std::function<void()> flashGold;
  // The top bar's ingot text (TopUI.FlashDiamond), when the top bar exists.
  static inline std::function<void()> flashDiamond;
  // The whole top bar (TopUI.FlashTopStateBar), when the top bar exists.
  static inline std::function<void()> flashTopStateBar;
  // The top bar's experience bar, with the name line first after a level-up
  // (TopUI.FlashExp(levelUp)), when the top bar exists.
  static inline std::function<void(bool levelUp)> flashExp;
  // The battle page's hero-experience ball (BattlePage.FlashDanLuExp), when the page exists.
  static inline std::function<void()> flashDanLuExp;
  // The audio source the model's sounds play on: the first audio source of the interface
  // manager's object; null when there is none yet.
  static inline std::function<engine::AudioSource*()> audioSource;
  // A red floating toast (ExtentOfTips.Fly).
  static inline std::function<void(const std::string& line)> fly;
  // A yes/no box (ExtentOfTips.Confirm): yes runs `confirm`, no runs `cancel` (either may be
  // empty); the box closes first.
  static inline std::function<void(const std::string& line, std::function<void()> confirm,
                                   std::function<void()> cancel)>
      confirm;
  // Ends the application.
  static inline std::function<void()> quit;

  // Every door back to unset.
  static void Reset();

  // The calls the model makes: each runs its door, or logs "ServerDataHooks.<name> is not
  // wired" when the door is unset.
  static void FlashGold();
  static void FlashDiamond();
  static void FlashTopStateBar();
  static void FlashExp(bool levelUp);
  static void FlashDanLuExp();
  static engine::AudioSource* AudioSource();
  static void Fly(const std::string& line);
  static void Confirm(const std::string& line, std::function<void()> yes, std::function<void()> no);
  static void Quit();
};
