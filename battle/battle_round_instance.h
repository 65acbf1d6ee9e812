// The round-battle replay panel: plays a fight the server computed whole (mining plunder,
// endless trial, demon tower, world boss) round by round on an 8 x 8 grid inside the page, with
// the same role views and effects as the world view, then runs the caller's end action. It
// changes no player state except the stored count of sped-up replays. Each of the four pages
// holds one as its child "battle" and shows it right before StartRoundBattle. Main thread only.
//
// A replay is one round task on the task runner with its own end action. Starting a replay while
// another still runs finishes the earlier one at once (its own end action runs, then the panel is
// emptied) before the new one starts, so no end action runs twice, none runs for the wrong
// replay, and no reply's outcome is lost. The panel's effect nodes and role views come from pools
// of their own, shared by every panel of the process.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "battle/playback_view.h"
#include "battle/role.h"
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "foundation/host/process_state.h"
#include "foundation/host/task_helper.h"
#include "protocol/logic/battle.h"
#include "protocol/serializer/ordered_map.h"

namespace engine {
class Text;
}

class BattleRoundInstance : public Battle::PlaybackView {
 public:
  // The grid: 8 columns and 8 rows; cell (0, 0) is the bottom-left one and y grows upward.
  static constexpr int32_t x = 8;
  static constexpr int32_t y = 8;
  // The effect constants and the arrival effect are the world view's (see Battle::PlaybackView).
  // The gap of a sped-up replay, the time a listed move takes, the child that shows the time left,
  // the key under which the count of sped-up replays is stored.
  static constexpr int32_t kSpeedUpGapMills = 100;
  static constexpr float kMoveMills = kStepMoveMills;
  static constexpr std::string_view kTimeText = "Time";
  static constexpr std::string_view kSpeedUpKey = "battleSpeedUpTime";
  static constexpr std::string_view kTimeLine = "剩余时间:";
  // Distance (plane, panel units) within which skill effects are drawn while the own role is on the panel.
  static constexpr float kNearDistance = Game::Role::kNearDistance;

  // RoleMap (in join order), lastSelectRole and firstEnter (true at creation and after every
  // clear: roles then join without the arrival effect) come from Battle::PlaybackView.
  // The size of one cell and the centre of cell (0, 0), set up the first time the panel is shown.
  engine::Vector2 gapSize;
  engine::Vector2 startPoint;
  // The one-time set-up has run.
  bool awake = false;

  // Replays the rounds from the first, one every gap ms (100 ms while sped-up replays are left),
  // until none is left or maxMills is used up; then runs end (may be empty) and empties the panel.
  void StartRoundBattle(std::vector<std::shared_ptr<LogicSer::BattleDataCollection>> dataList,
                        std::function<void()> end, int32_t maxMills, int32_t gap);
  // True while a replay runs.
  bool Replaying() const { return running_ != nullptr; }

  const PlanTable::Instance* CurMap() override;
  void SetSelectRole(Game::Role* role) override;
  void PutInRolePool(Game::Role* role) override;
  engine::Vector3 GetPostionByXY(int32_t x, int32_t y) override;
  bool Mute() override;

  void OnActivate() override;
  void OnDeactivate() override;
  void OnTeardown() override;

 private:
  // One replay in progress: its rounds, its own end action, the time left and its task.
  struct Replay {
    std::deque<std::shared_ptr<LogicSer::BattleDataCollection>> rounds;
    std::function<void()> end;
    int64_t remainingMills = 0;
    int32_t gapMills = 0;
    engine::Ref<engine::Text> timeText;
    TaskHelper::Cell task;
  };

  // Grid and role map, once.
  void SetUp();
  // One run of the replay's round task.
  void RunRound(const std::shared_ptr<Replay>& replay);
  // Ends the replay: its task stops, its end action runs once, then the panel is emptied.
  void FinishReplay(const std::shared_ptr<Replay>& replay);
  // Ends every role view (over a snapshot), empties the role map, sets firstEnter, forgets the mark.
  void ClearAllMon(bool kill);

  // The step's hooks: a death only ends the role view (the caller applies the fight's rewards
  // itself), views are found again in the role map, and every line is a warning.
  void BattleRoleDead(const std::vector<std::shared_ptr<LogicSer::BattleRoleDead>>& list) override;
  void PlaybackLog(bool fault, const std::string& line) const override;

  // Pools shared by every panel.
  Game::Role* GetFromRolePool() override;
  engine::Transform* getEffectImg() override;
  void putInEffectPool(engine::Transform* node) override;

  static inline std::deque<engine::Ref<Game::Role>> RolePool;
  static inline std::deque<engine::Ref<engine::Transform>> EffectPool;

  bool mute_ = true;
  std::shared_ptr<Replay> running_;
  // Put back to their starting values for every test (ProcessState::Reset).
  static inline const ProcessState::Kept kept_{RolePool, EffectPool};
};
