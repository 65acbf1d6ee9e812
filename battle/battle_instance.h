// The live world view: the single view of the game scene that shows the current map with its
// "ground" and "block" tile layers, the role views on it by server uid, the pools of role views,
// effect nodes and drop icons, the queues of pushed battle steps and recoveries with the 20 ms
// tick that plays them, the map-level pushes, the tap-to-move route, the potion bar and the
// reaction to the own role's death. Reached through the static instance. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "battle/battle_interface.h"
#include "battle/role.h"
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/world/grid.h"
#include "foundation/root_mark.h"
#include "protocol/logic/battle.h"
#include "protocol/serializer/ordered_map.h"
#include "shell/widgets/progress_bar.h"

class BattleInstance : public engine::BehaviourComponent, public Battle::BattleInterface {
 public:
  // The world view; null before its component is created.
  static inline engine::Ref<BattleInstance> instance;
  static BattleInstance* GetBattleInstance() { return instance.get(); }

  // Frames per second of skill effects (buff effects run at half).
  static constexpr int32_t animationSpeed = 20;
  // Prefix of every effect atlas path.
  static constexpr std::string_view skillSrcPath = "skill_p/";
  // Local scale of effect nodes, applied after native sizing.
  static constexpr engine::Vector3 initScale{0.01f, 0.01f, 0.01f};
  // The all-zero rotation given to effect nodes that are not aimed.
  static constexpr engine::Quaternion initValue{0, 0, 0, 0};
  // The route line of tap-to-move, from the own role to the tapped cell; hidden while idle.
  static inline engine::Ref<RootMark> PositionMark;

  // The role views on the map by server uid, in the order they joined.
  Serializer::OrderedMap<int64_t, engine::Ref<Game::Role>> RoleMap;
  // The role drawn as the forced target, or null.
  engine::Ref<Game::Role> lastSelectRole;
  // The "ground" and "block" tile layers of the current map; null before the first map.
  engine::Ref<engine::TileLayer> curMapInstance;
  engine::Ref<engine::TileLayer> blockMapInstance;
  // The countdown bar "progressBar" of the own role's revival; hidden at creation.
  engine::Ref<ProgressBar> roleBarNode;
  // True until the first roles of a newly entered map have been added.
  bool firstEnter = true;

  // The row of the map shown, or null before the first map.
  const PlanTable::Instance* curMapCnf() const;

  // Shows the map row of the player's stored map; run once when the loading sequence completes.
  void StartBattle();
  // Makes the row the current map (raising the map-change event) and replaces the shown map by its map.
  void ChangeMap(const PlanTable::Instance* cnf);
  // Empties the view: settles the deaths of queued steps, ends every role view (passing kill on),
  // empties the role map and forgets the selected target.
  void ClearAllMon(bool kill);
  // Calls f on every role view of the role map (over a snapshot); nothing when f is empty.
  void AllRoles(std::function<void(Game::Role*)> f);

  // A parked role view, or a new one from "battle/role", under the world-space canvas.
  Game::Role* GetFromRolePool();
  // A parked effect node, or a new one from "battle/fly" with a frame animator, under the world-space canvas.
  engine::Transform* getEffectImg();
  // Parks an effect node for reuse.
  void putInEffectPool(engine::Transform* node);
  // A parked drop icon, or a new one from "fly", under the interface root.
  engine::Transform* getFlyImg();
  // Parks a drop icon for reuse.
  void putInFlyPool(engine::Transform* node);

  // Plays one pushed battle step: boss owner, spawns, deaths, skill uses with their effects, moves.
  void ReadBattleDataNotify(std::shared_ptr<LogicSer::BattleDataBean> data);
  // Applies one pushed recovery to the role views it names.
  void ReadRecoverNotify(const LogicSer::RecoverNotify& msg);
  // Applies deaths: shared experience, own loot, own death, removal of the dead roles' views.
  void BattleRoleDead(const std::vector<std::shared_ptr<LogicSer::BattleRoleDead>>& list);
  // The own role died: revival countdown on a safe map, otherwise back to the stored map.
  void SelfRoleDead();
  // Registers the move pushes (3024, 3025) and binds the tap on "eventLayer"; run by the first start.
  void BindTileMove();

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

  void OnWake() override;
  void OnTeardown() override;
};
