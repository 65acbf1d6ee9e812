// What the live world view and the round-battle replay panel share in playing a battle step: the
// role map by uid, spawns, skill uses drawn as chains of cast, fly and hit effects ending in
// damage, heals and buffs, moves and recoveries, and the effect nodes themselves. Each view
// brings its own pools, cell positions, deaths and log name; the world view adds the floating
// texts and the loot through the hooks below. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "battle/battle_interface.h"
#include "battle/role.h"
#include "battle/role_view_map.h"
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "protocol/logic/battle.h"

namespace Battle {

class PlaybackView : public engine::BehaviourComponent, public BattleInterface {
 public:
  // Frames per second of skill effects (buff effects run at half).
  static constexpr int32_t animationSpeed = 20;
  // Prefix of every effect atlas path.
  static constexpr std::string_view skillSrcPath = "skill_p/";
  // Local scale of effect nodes, applied after native sizing.
  static constexpr engine::Vector3 initScale{0.01f, 0.01f, 0.01f};
  // The all-zero rotation given to effect nodes that are not aimed.
  static constexpr engine::Quaternion initValue{0, 0, 0, 0};
  // The effect a player arriving after the first spawns shows.
  static constexpr std::string_view kArrivalEffect = "瞬息移动";
  // The time of a move played from a step.
  static constexpr float kStepMoveMills = 300;

  // The role views by server uid, in the order they joined.
  RoleViewMap RoleMap;
  // The role marked as the selected target, or null.
  engine::Ref<Game::Role> lastSelectRole;
  // True until the first roles after an emptying have joined: those show no arrival effect.
  bool firstEnter = true;

  engine::Transform* SelfTransform() override;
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

 protected:
  // ---- what each view brings ----

  // A role view from the view's pool (or newly made) under its drawing node, or null.
  virtual Game::Role* GetFromRolePool() = 0;
  // An effect node with a frame animator from the view's pool (or newly made), or null.
  virtual engine::Transform* getEffectImg() = 0;
  // Parks an effect node for reuse.
  virtual void putInEffectPool(engine::Transform* node) = 0;
  // Applies deaths: at least ends the dead roles' views and forgets them.
  virtual void BattleRoleDead(const std::vector<std::shared_ptr<LogicSer::BattleRoleDead>>& list) = 0;
  // Logs a line under the view's name; fault marks bad input or a missing asset.
  virtual void PlaybackLog(bool fault, const std::string& line) const = 0;
  // The role seen as `seen` for uid once an effect has played: by default the uid's view in the
  // role map now.
  virtual Game::Role* RoleAgain(const engine::Ref<Game::Role>& seen, int64_t uid);
  // A valid spawn record is about to be placed.
  virtual void OnRoleJoining(const LogicSer::SpawnRole& /*record*/) {}
  // A new role view joined the role map.
  virtual void OnRoleJoined(Game::Role* /*view*/) {}
  // A hit was applied to a target still shown (before its deaths are settled).
  virtual void OnHitLanded(const PlanTable::Magic* /*skill*/, Game::Role* /*target*/, Game::Role* /*attacker*/,
                           const LogicSer::BattleDamage& /*dmg*/) {}

  // ---- the shared playback ----

  // Spawns, deaths, skill uses and moves of one step, in this order.
  void PlayStep(const LogicSer::BattleDataBean& step);
  // Spawns or refreshes the roles of a step; then no arrival effect is owed any more.
  void AddBattleRole(const std::vector<std::shared_ptr<LogicSer::SpawnRole>>& list);
  // A pooled role view for the record at its cell; players arriving when not first show the
  // arrival effect. Null when no view can be had.
  Game::Role* MakeBattleRole(const std::shared_ptr<LogicSer::SpawnRole>& role, bool first);
  // One skill use: cast effect, then per target a projectile, a walk or at once the hit.
  void PlaySkill(const std::shared_ptr<LogicSer::BattleSkillDmg>& use);
  // One hit landing on target: hit effect, damage or heal, bars, buffs, then its deaths. The
  // attacker may be gone by then; a target that is gone only settles the deaths.
  void BattleRoleGetHit(const PlanTable::Magic* skill, Game::Role* target, Game::Role* attacker,
                        const std::shared_ptr<LogicSer::BattleDamage>& dmg);
  // Applies recoveries to the role views they name; others are passed over.
  void ApplyRecoveries(const std::vector<std::shared_ptr<LogicSer::BattleRoleRecover>>& list);
  // Calls f on every role view (over a snapshot); nothing when f is empty.
  void AllRoles(const std::function<void(Game::Role*)>& f);
  // Ends every role view (over a snapshot, passing kill on), empties the role map, sets
  // firstEnter and forgets the selected target.
  void EndAllRoles(bool kill);

  // The skill row of the id, or the row of skill 1 (logged); null when neither exists.
  const PlanTable::Magic* SkillRow(int32_t id) const;
  // Whether a position (view space) is near the own role's view (no limit without one).
  bool NearSelf(engine::Vector3 position) const;
  // An effect node playing the atlas "skill_p/" + name at the position, or null when nothing shows.
  engine::Transform* PlayEffect(const std::string& name, engine::Vector3 at, engine::Quaternion rotation, int rate);
  // Parks the effect node after its last frame, then runs then.
  void ParkOnLastFrame(engine::Transform* node, std::function<void()> then);
};

}  // namespace Battle
