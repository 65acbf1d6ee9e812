// The battle page: the head-up page over the world view (page type BattlePage, from the object
// template "battle/battlePage"). It sends the player's battle intents (attack-target mode with
// the automatic target, the hero's big skill by hand and automatically, stop and resume, the boss
// owner as target) and shows the stay time of a timed instance, the boss owner and the
// hero-spirit experience ball. Reached through the static instance. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"

class BattlePage : public engine::BehaviourComponent {
 public:
  // The one page; null before it is created.
  static inline engine::Ref<BattlePage> instance;

  // Shows the time left in the instance just entered and counts it down; sec <= 0 hides it.
  void SetTimeInfo(int32_t sec);
  // Redraws the icon of the hero's fitted big skill (hidden without one).
  void FlashBigSkill();
  // Redraws the hero-spirit experience bar from HeroExpBall / HeroExpBallMax.
  void FlashDanLuExp();
  // Names the owner of the current boss and targets it on the tip's button; nothing while the tip is hidden.
  void SetBossBelong(int64_t uid, const std::string& roleName);
  // Shows or hides the boss-owner tip.
  void SetBelongTips(bool show);

  void OnWake() override;
  void OnTeardown() override;
};
