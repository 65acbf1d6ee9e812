// The round-battle replay panel: plays a fight the server computed whole (mining plunder,
// endless trial, demon tower, world boss) round by round on an 8 x 8 grid inside the page, with
// the same role views and effects as the world view, then runs the caller's end action. It
// changes no player state except the stored count of sped-up replays. Each of the four pages
// holds one as its child "battle" and shows it right before StartRoundBattle. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/battle_interface.h"
#include "battle/role.h"
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "protocol/logic/battle.h"

class BattleRoundInstance : public engine::BehaviourComponent, public Battle::BattleInterface {
 public:
  // Replays the rounds from the first, one every gap ms (100 ms while sped-up replays are left),
  // until none is left or maxMills is used up; then runs end (may be empty) and empties the panel.
  void StartRoundBattle(std::vector<std::shared_ptr<LogicSer::BattleDataCollection>> dataList,
                        std::function<void()> end, int32_t maxMills, int32_t gap);

  engine::Transform* SelfTransform() override;
  const PlanTable::Instance* CurMap() override;
  void SetSelectRole(Game::Role* role) override;
  void PutInRolePool(Game::Role* role) override;
  void SkillHitEffect(const PlanTable::Magic* skill, engine::Vector3 target) override;
  void SkillHitEffect(const std::string& effectPath, engine::Vector3 target) override;
  void SkillCastEffect(const PlanTable::Magic* skill, engine::Vector3 castRole, engine::Vector3 endTarget,
                       std::function<void()> endAction) override;
  void SkillBuffEffect(const PlanTable::Buff* buff, int32_t time, Game::Role* role) override;
  void SkillCastRangeEffect(const PlanTable::Magic* skill, engine::Vector3 center) override;
  void SkillFlyEffect(const PlanTable::Magic* skill, engine::Vector3 start, engine::Vector3 end,
                      std::function<void()> endAction) override;
  void RemoveBattleByUid(int64_t uid) override;
  Game::Role* FindRoleInMap(int64_t uid) override;
  engine::Vector3 GetPostionByXY(int32_t x, int32_t y) override;
  bool Mute() override;
};
