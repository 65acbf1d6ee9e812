// The demon tower (hub child "ZhenMoTa", title "镇魔妖塔"): the next floor not yet cleared with
// its guardian, the floor's permanent attribute bonus and its rewards, and the fight of that
// floor replayed on the page's round-battle panel. Drawn when first shown and after each won
// fight; the floor comes from roleInfo.ZhenmoTaLevel. Main thread only.
#pragma once

#include "engine/core/behaviour.h"
#include "pages/social/floor_fight.h"

class ZhenMoTa : public engine::BehaviourComponent {
 public:
  static constexpr const char* kLost = "战斗失败了，太遗憾了，提升您的实力再来挑战吧";

  // Redraws the page for the next floor.
  void FlashZhenMoTaPage();

  void OnWake() override;

 private:
  void StartFight();
  FloorFight::FloorView view_;
};
