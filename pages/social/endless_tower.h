// The endless trial (hub child "EndlessTower", title "无尽之地"): the next floor not yet cleared
// with its guardian and rewards, the fight of that floor replayed on the page's round-battle
// panel, and the trial's leaderboard in the leaderboard popup. The floor comes from the player
// model (roleInfo.EndlessTowerLevel) at every drawing. Main thread only.
#pragma once

#include "engine/core/behaviour.h"
#include "pages/social/floor_fight.h"

class EndlessTower : public engine::BehaviourComponent {
 public:
  static constexpr const char* kTimesText = "剩余次数:无限";
  static constexpr const char* kRankPrefix = "通关层数:";

  // Redraws the page for the next floor.
  void FlashEndlessTower();

  void OnWake() override;
  void OnActivate() override;

 private:
  void StartFight();
  void OpenRank();
  FloorFight::FloorView view_;
};
