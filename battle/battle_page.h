// The battle page: the head-up page over the world view (page type BattlePage, from the object
// template "battle/battlePage"). It sends the player's battle intents (attack-target mode with
// the automatic target, the hero's big skill by hand and automatically, stop and resume, the boss
// owner as target) and shows the stay time of a timed instance, the boss owner and the
// hero-spirit experience ball. Reached through the static instance. Main thread only.
//
// The page binds its controls when it wakes (the loading sequence creates it once, shown) and
// starts its two repeating tasks then: the automatic target every 3000 ms and the automatic big
// skill every 1000 ms. They run while other pages are shown and end only with the page. What a
// player notices beyond the toasts (stay time, boss owner, big skill, hero-spirit ball, the
// attack-mode buttons on a new map) is posted as a "battle" notice.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "foundation/host/process_state.h"
#include "foundation/host/task_helper.h"

namespace engine {
class Image;
class Text;
class Toggle;
class Transform;
}  // namespace engine

class BattlePage : public engine::BehaviourComponent {
 public:
  // Attack-target modes.
  static constexpr int32_t kAtkNormal = 1;     // no automatic target
  static constexpr int32_t kAtkRedName = 2;    // red-named players
  static constexpr int32_t kAtkOtherGuild = 3;  // players of other guilds
  // Repeating tasks, in milliseconds.
  static constexpr float kAutoTargetGapMills = 3000;
  static constexpr float kAutoBigSkillGapMills = 1000;

  // The one page; null before it is created.
  static inline engine::Ref<BattlePage> instance;

  // The attack-target mode; back to normal on every map change.
  int32_t atkType = kAtkNormal;
  // Cool-down of the hero's big skill in seconds.
  const int32_t bigSkillCdSec = 240;

  // Shows the time left in the instance just entered and counts it down; sec <= 0 hides it.
  void SetTimeInfo(int32_t sec);
  // Redraws the icon of the hero's fitted big skill (hidden without one).
  void FlashBigSkill();
  // Redraws the big skill's cool-down fill from the last release.
  void FlashBigSkillCd();
  // Redraws the hero-spirit experience bar from HeroExpBall / HeroExpBallMax.
  void FlashDanLuExp();
  // Names the owner of the current boss and targets it on the tip's button; nothing while the tip is hidden.
  void SetBossBelong(int64_t uid, const std::string& roleName);
  // Shows or hides the boss-owner tip.
  void SetBelongTips(bool show);

  void OnWake() override;
  void OnTeardown() override;

 private:
  // Creation steps.
  void BindStopToggle();
  void BindAttackModes();
  void BindBigSkill();
  // The two listeners of the map change, in their order of registration.
  void OnMapChangeStayTime();
  void OnMapChangeAttackMode();
  void OnAttackModeToggle(int32_t mode, bool on);
  // One run of each repeating task.
  void AutoTarget();
  void AutoBigSkill();
  void OnBigSkillClick();
  // Request 2095 with the waiting mask; the reply restarts the cool-down.
  void SendReleaseBigSkill();
  void Post(const std::string& line);

  engine::Transform* chatBtn_ = nullptr;
  engine::Transform* listGroup_ = nullptr;      // "battle/PkMode"
  engine::Toggle* modeToggles_[3] = {};         // "btn1", "btn2", "btn3"
  engine::Toggle* stopToggle_ = nullptr;        // "battle/StopBattle"
  engine::Text* timeInfo_ = nullptr;            // "battle/time"
  engine::Transform* bossBelongTip_ = nullptr;  // "battle/BossBelong"
  engine::Text* bossBelong_ = nullptr;          // "battle/BossBelong/Text"
  engine::Transform* bossBelongBtn_ = nullptr;  // "battle/BossBelong/btn"
  engine::Transform* danluPage_ = nullptr;      // "battle/xiangluPage"
  engine::Image* danluVal_ = nullptr;           // "battle/danlu/bar/val"
  engine::Text* danLuText_ = nullptr;           // "battle/danlu/bar/Text"
  engine::Toggle* autoToggle_ = nullptr;        // "battle/bigSkillBg/Auto"
  engine::Image* bigSkillFill_ = nullptr;       // "battle/bigSkillBg/bar/val"
  engine::Image* bigSkillIcon_ = nullptr;       // "battle/bigSkillBg/icon"
  TaskHelper::Cell autoTargetTask_;
  TaskHelper::Cell autoBigSkillTask_;
  // What the last notices said, so that a redraw with nothing new posts nothing.
  std::string bossOwnerShown_;
  std::string danLuShown_;
  std::string bigSkillShown_;
  // Put back to their starting values for every test (ProcessState::Reset).
  static inline const ProcessState::Kept kept_{instance};
};
