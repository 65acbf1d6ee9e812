// The live world view: the single view of the game scene that shows the current map with its
// "ground" and "block" tile layers, the role views on it by server uid, the pools of role views,
// effect nodes and drop icons, the queues of pushed battle steps and recoveries with the 20 ms
// tick that plays them, the map-level pushes, the tap-to-move route, the potion bar and the
// reaction to the own role's death. Reached through the static instance. Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "battle/playback_view.h"
#include "battle/role.h"
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/tween.h"
#include "engine/world/grid.h"
#include "foundation/host/process_state.h"
#include "foundation/host/task_helper.h"
#include "foundation/root_mark.h"
#include "protocol/logic/battle.h"
#include "protocol/serializer/ordered_map.h"
#include "shell/widgets/progress_bar.h"

namespace engine {
class SoundPlayer;
class Image;
class Text;
struct PointerEvent;
}  // namespace engine
class SocketTcp;

class BattleInstance : public Battle::PlaybackView {
 public:
  // The world view; null before its component is created.
  static inline engine::Ref<BattleInstance> instance;
  static BattleInstance* GetBattleInstance() { return instance.get(); }

  // The route line of tap-to-move, from the own role to the tapped cell; hidden while idle.
  static inline engine::Ref<RootMark> PositionMark;

  // The object template of the world view with its scene objects (ours: the scene of the game
  // holds no world view of its own).
  static constexpr const char* kViewTemplate = "battle/battleView";
  // Milliseconds between two ticks of the playback.
  static constexpr float kTickMills = 20;
  // Cooldown of the potion bar after a drink: items whose row has Shape 2, and all others.
  static constexpr float kQuickDrugCooldown = 0.55f;
  static constexpr float kDrugCooldown = 5.5f;
  // Potion slots of the bar and the settings page.
  static constexpr int kDrugSlots = 4;
  // The time of a move pushed by the server or played from a step.
  static constexpr float kPushedMoveMills = kStepMoveMills;
  // Longest route tap-to-move walks.
  static constexpr size_t kMaxPathCells = 20;

  // Pushed battle steps and recoveries not yet played, oldest first; shared by every world view
  // of the process.
  static inline std::deque<std::shared_ptr<LogicSer::BattleDataBean>> queueMsg;
  static inline std::deque<std::shared_ptr<LogicSer::RecoverNotify>> queueRecoverMsg;
  // Parked role views, effect nodes and drop icons; destroyed ones are skipped when taken.
  static inline std::deque<engine::Ref<Game::Role>> RolePool;
  static inline std::deque<engine::Ref<engine::Transform>> EffectPool;
  static inline std::deque<engine::Ref<engine::Transform>> FlyPool;

  // Makes the world view from its template under the interface root (drawn below every page),
  // or as a root of the scene without one; the view made earlier when it still exists.
  static BattleInstance* CreateView();
  // The path of the map object of a map row: "worldMap_p/map/" + Tmap.
  static std::string MapAssetPath(const PlanTable::Instance& cnf);

  // The "ground" and "block" tile layers of the current map; null before the first map.
  engine::Ref<engine::TileLayer> curMapInstance;
  engine::Ref<engine::TileLayer> blockMapInstance;
  // The countdown bar "progressBar" of the own role's revival; hidden at creation.
  engine::Ref<ProgressBar> roleBarNode;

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
  using PlaybackView::AllRoles;

  // A parked role view, or a new one from "battle/role", under the world-space canvas.
  Game::Role* GetFromRolePool() override;
  // A parked effect node, or a new one from "battle/fly" with a frame animator, under the world-space canvas.
  engine::Transform* getEffectImg() override;
  // Parks an effect node for reuse.
  void putInEffectPool(engine::Transform* node) override;
  // A parked drop icon, or a new one from "fly", under the interface root.
  engine::Transform* getFlyImg();
  // Parks a drop icon for reuse.
  void putInFlyPool(engine::Transform* node);

  // Queues a pushed battle step or recovery for the tick (what the 3011 and 3012 handlers do).
  static void EnqueueBattleStep(std::shared_ptr<LogicSer::BattleDataBean> step);
  static void EnqueueRecover(std::shared_ptr<LogicSer::RecoverNotify> recover);
  // One tick: plays at most one queued step, then applies at most one queued recovery.
  void battleUpdate();

  // Plays one pushed battle step: boss owner, spawns, deaths, skill uses with their effects, moves.
  void ReadBattleDataNotify(std::shared_ptr<LogicSer::BattleDataBean> data);
  // Applies one pushed recovery to the role views it names.
  void ReadRecoverNotify(const LogicSer::RecoverNotify& msg);
  // Applies deaths: shared experience, own loot, own death, removal of the dead roles' views.
  void BattleRoleDead(const std::vector<std::shared_ptr<LogicSer::BattleRoleDead>>& list) override;
  // The own role died: revival countdown on a safe map, otherwise back to the stored map.
  void SelfRoleDead();
  // Registers the move pushes (3024, 3025) and binds the tap on "eventLayer"; run by the first start.
  void BindTileMove();

  // Spawns or refreshes the roles of a step (an own spawn hides the revival bar); then no
  // arrival effect is owed any more.
  using PlaybackView::AddBattleRole;
  // A pooled role view for the record at its cell; players arriving after the first spawns
  // show the arrival effect. Null when no view can be had.
  using PlaybackView::MakeBattleRole;
  // One hit landing on target: hit effect, damage or heal, bars, buffs, its floating text, then
  // its deaths. The attacker may be gone by then; a target that is gone only settles the deaths.
  using PlaybackView::BattleRoleGetHit;
  // The chat lines and flying icons of the own loot, from a corpse (world position) to its owner.
  void DropFunc(const std::vector<std::shared_ptr<LogicSer::Item>>& drops, engine::Vector3 from, engine::Vector3 to);
  // Names the owner of the current boss on the battle page.
  void ChangeBossBelong(int64_t uid);

  // The tap on the map at a world point: validates the cell, shows the route, walks it.
  void getTileCenter(engine::Vector3 hit);
  // The route from start to end over walkable tile cells, at most 20 cells, start left out; null
  // when the greedy search runs into a dead end or needs more cells.
  std::optional<std::deque<engine::CellVector>> FindPath(engine::CellVector start, engine::CellVector end) const;
  // Sends the next step of the route of walk `generation`, or ends the walk; a call of an
  // earlier walk does nothing.
  void TryMove(int64_t generation);
  // The "ground" layer has a tile in the cell and the "block" layer has none.
  bool CanPassPoint(engine::CellVector cell) const;
  // The own role's tile cell, or null when it has no view.
  std::optional<engine::CellVector> SelfCell() const;
  // The rest of the own role's route; null when the last search failed.
  std::optional<std::deque<engine::CellVector>> pathsFind;
  // Counts the taps that started a walk; a move of an earlier walk does not go on with its route.
  int64_t walkGeneration = 0;
  // A step request is out and its answer has not come.
  bool moveRequestPending = false;
  // The tile cell the walk under way goes to; none while no walk is under way.
  std::optional<engine::CellVector> walkTarget;
  // A tile cell as the console writes it: the server's position, "(X, Y)".
  static std::string CellText(engine::CellVector cell);

  // The map object shown, the world-space canvas and the node parked objects hang under.
  engine::Ref<engine::SceneObject> mapObject;
  engine::Ref<engine::Transform> rolePoolCanvas;
  engine::Ref<engine::Transform> recyclePool;
  // The map name and the map kind tag.
  engine::Ref<engine::Text> mapNameText;
  engine::Ref<engine::Image> mapTypeImg;
  engine::Ref<engine::Text> mapTypeName;
  // The looping map sound and the potion sound.
  engine::Ref<engine::SoundPlayer> mapSound;
  engine::Ref<engine::SoundPlayer> drugSound;
  // False while the view is shown, true while it is hidden.
  bool mute = false;

  const PlanTable::Instance* CurMap() override;
  // Marks the role as the forced target (the console is told when it changes).
  void SetSelectRole(Game::Role* role) override;
  void PutInRolePool(Game::Role* role) override;
  engine::Vector3 GetPostionByXY(int32_t x, int32_t y) override;
  bool Mute() override;

  void OnWake() override;
  void Start() override;
  void OnActivate() override;
  void OnDeactivate() override;
  void OnTeardown() override;

 private:
  // The first start: role map, sounds, listeners, canvas and pool node, pushes, potion bar,
  // route mark and tap. Run by Start, or by the first call that needs it.
  void FirstStart();
  // Registers the step, recovery and map pushes and starts the tick, once per game connection.
  void RegisterPushes();
  void SetCurMap(const PlanTable::Instance* cnf);
  void OnMapSound();
  void FlashDrugBar();
  void OnDrugClick(int32_t itemId);
  void ReturnToStoredMap(bool viaDeath);
  // A relogin took the role over (LogicService::kLoggedInAgainEvent): the view is emptied and
  // shows the player's stored map again.
  void OnLoggedInAgain();
  void OnMapTap(engine::PointerEvent& e);
  // The step's hooks: a view is found again while it still shows the uid (in the role map or
  // not), an own spawn hides the revival bar, joins and hits show their floating texts, and the
  // console is told of every join with its cell.
  void PlaybackLog(bool fault, const std::string& line) const override;
  Game::Role* RoleAgain(const engine::Ref<Game::Role>& seen, int64_t uid) override;
  void OnRoleJoining(const LogicSer::SpawnRole& record) override;
  void OnRoleJoined(Game::Role* view) override;
  void OnHitLanded(const PlanTable::Magic* skill, Game::Role* target, Game::Role* attacker,
                   const LogicSer::BattleDamage& dmg) override;
  // The cell centre in the world-space canvas's space.
  engine::Vector3 CanvasPoint(engine::CellVector cell) const;
  engine::Transform* CanvasOrSelf() const;

  const PlanTable::Instance* _curMap = nullptr;
  // The delayed start of the map sound; a later map change cancels it.
  engine::TweenPtr mapSoundTimer_;
  bool started_ = false;
  // The game connection the pushes were registered on.
  static inline std::weak_ptr<SocketTcp> registeredOn_;
  static inline std::shared_ptr<TaskHelper::GameTaskCell> tick_;
  // Put back to their starting values for every test (ProcessState::Reset).
  static inline const ProcessState::Kept kept_{instance, PositionMark, queueMsg, queueRecoverMsg, RolePool,
                                               EffectPool, FlyPool, registeredOn_, tick_};
};
