// The view of one combatant on a battle view (the component of the object template "battle/role"):
// frame, name and guild texts, hit-point and mana bars, decorations, floating texts, moves, death
// and sounds. It holds the server's record of the role and changes that record in place as steps
// arrive; it computes no rule. The views pool and reuse it; it talks back to its view only
// through its manager. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/world/audio_source.h"
#include "protocol/logic/battle.h"

namespace Battle {
class BattleInterface;
}

namespace Game {

class Role : public engine::BehaviourComponent {
 public:
  // The view showing this role; set by every InitHUD.
  Battle::BattleInterface* manager = nullptr;
  // The server's record of the role, the very object of the spawning step; Hp, Mp, MaxHp, Location
  // and BattleKind are written into it as steps arrive.
  std::shared_ptr<LogicSer::SpawnRole> roleNetBean;
  // The record's Uid; 0 after death.
  int64_t battleRoleUid = 0;
  // Run once at death, then cleared (buff effects end themselves through it).
  std::vector<std::function<void()>> deadInvoker;

  // (Re)initialises the view for the record on the view m.
  void InitHUD(std::shared_ptr<LogicSer::SpawnRole> role, Battle::BattleInterface* m);
  // Stores new kind information as the record's BattleKind and redraws the looks from it.
  void FlashRoleKind(std::shared_ptr<LogicSer::RoleBaseInfo> info);
  // Decorations off (wings, title and air swirl hidden) or on again (looks redrawn).
  void SetAnimationNoe(bool on);
  // Redraws the bars from the record (and the top bar for the own role on the world map).
  void FlashRoleStateBar();
  // Sets the record's MaxHp.
  void FlashMaxHp(int32_t maxHp);
  // Sets the record's Mp to curmp, without a text.
  void CostMp(int32_t mp, int32_t curmp);
  // Applies a hit: flash, hit sound, floating damage text, Hp = curHp.
  void TakeDmg(int32_t dmg, int32_t criticl, int32_t curHp);
  // Applies a heal: Hp = curHp, green text when cure is not 0.
  void TakeCure(int32_t cure, int32_t curHp);
  // Applies a mana gain: Mp = curmp, blue text when mp is not 0.
  void AddMp(int32_t mp, int32_t curmp);
  // Shows a damage-over-time tick and sets Hp from it.
  void BuffEffect(const LogicSer::BattleDamage& dmg);
  // Draws the effects of the hit's EffectBuff on this role.
  void BuffEffectPlay(const LogicSer::BattleDamage& dmg);
  // Draws the effects of the hit's SelfBuff on this role (the attacker).
  void BuffSelfEffect(const LogicSer::BattleDamage& dmg);
  // Walks to the server cell in speed milliseconds, then runs endAction; the record's Location is set at once.
  void MakeMoving(std::shared_ptr<LogicSer::Position> position, std::function<void()> endAction, float speed);
  // Lunges toward the target and back, then runs afterCall.
  void MoveToTarget(Role* target, std::function<void()> afterCall);
  // Plays the sound of a skill use by this role.
  void PlaySkillSound(int32_t skillId);
  // Plays the clip near the own role, unless the view is muted.
  void PlaySound(engine::AudioClipPtr clip);
  // Selected look on or off.
  void SetSelect(bool set);
  // Death (true: played, then parked) or removal (false: parked at once); the view forgets the uid.
  void Dead(bool isDead);
  // The record's uid (battleRoleUid).
  int64_t RoleUid() const;
  // The record's guild id; 0 without a record.
  int32_t RoleGuild() const;
  // Sets the name text.
  void SetRoleName(const std::string& name);
  // Sets the alpha of the frame and background images.
  void SetAplah(float a);
  // Sets the record's Hp and Mp.
  void FlashRoleState(int32_t hp, int32_t mp);
};

}  // namespace Game
