// The contract between a role view (Game::Role) and the battle view that shows it. The live world
// view (BattleInstance) and the round-battle replay panel (BattleRoundInstance) implement it, and
// a role view calls back into its view only through it; the operations keep this order. A view
// whose CurMap() is null is a panel: its role views get no floating texts, taps, camera follow or
// top-bar update. Positions are in the view's local space. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/math.h"

namespace engine {
class Transform;
}
namespace PlanTable {
class Instance;
class Magic;
class Buff;
}  // namespace PlanTable
namespace Game {
class Role;
}

namespace Battle {

class BattleInterface {
 public:
  virtual ~BattleInterface();

  // The view's own scene node.
  virtual engine::Transform* SelfTransform() = 0;
  // The map row shown; null on a replay panel.
  virtual const PlanTable::Instance* CurMap() = 0;
  // Marks the role as the selected target, unmarking the one marked before.
  virtual void SetSelectRole(Game::Role* role) = 0;
  // Parks a role view for reuse (once, however often it is handed in).
  virtual void PutInRolePool(Game::Role* role) = 0;
  // The skill's hit effect at the position.
  virtual void SkillHitEffect(const PlanTable::Magic* skill, engine::Vector3 target) = 0;
  // The named effect (atlas under "skill_p/") at the position.
  virtual void SkillHitEffect(const std::string& effectPath, engine::Vector3 target) = 0;
  // The skill's cast effect at castRole aimed at endTarget, then endAction (at once when nothing shows).
  virtual void SkillCastEffect(const PlanTable::Magic* skill, engine::Vector3 castRole, engine::Vector3 endTarget,
                               std::function<void()> endAction) = 0;
  // The buff's effect following the role for time milliseconds, or until the role dies.
  virtual void SkillBuffEffect(const PlanTable::Buff* buff, int32_t time, Game::Role* role) = 0;
  // The skill's area effect at the centre.
  virtual void SkillCastRangeEffect(const PlanTable::Magic* skill, engine::Vector3 center) = 0;
  // The skill's projectile from start to end, then endAction (at once when nothing shows).
  virtual void SkillFlyEffect(const PlanTable::Magic* skill, engine::Vector3 start, engine::Vector3 end,
                              std::function<void()> endAction) = 0;
  // Forgets the uid's role view in the view's role map (the view itself is left alone).
  virtual void RemoveBattleByUid(int64_t uid) = 0;
  // The role view of the uid, or null.
  virtual Game::Role* FindRoleInMap(int64_t uid) = 0;
  // The local position of server cell (x, y).
  virtual engine::Vector3 GetPostionByXY(int32_t x, int32_t y) = 0;
  // True while the view is hidden: no effects, role sounds or floating texts.
  virtual bool Mute() = 0;
};

}  // namespace Battle
