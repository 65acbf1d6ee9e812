// The world boss (hub child "WorldBoss", title "世界BOSS"): one boss of the world-boss table at a
// time in the info panel (name, the attributes of its monster row, entry level and entries left
// today, the entry cost), arrows through the bosses, the fight replayed on the page's
// round-battle panel for up to three minutes, and the boss's damage leaderboard in the
// leaderboard popup. The server decides entry, cost and yield. Main thread only.
#pragma once

#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/ui/text.h"
#include "foundation/host/process_state.h"
#include "pages/social/floor_fight.h"

namespace PlanTable {
class WorldBoss;
}

// The info panel "BossInfo".
class WorldBossInfo : public engine::BehaviourComponent {
 public:
  static constexpr const char* kTimeText = "进入时间:全天候";

  engine::Ref<engine::Text> bossName;     // "Name"
  engine::Ref<engine::Text> attribute;    // "Attribute"
  engine::Ref<engine::Text> levelNeed;    // "Level"
  engine::Ref<engine::Text> timeNeed;     // "Time"
  engine::Ref<engine::Transform> itemNeed;  // "Need/layout"

  // Draws the panel for the boss row; nothing (logged) for no row.
  void FlashThisPage(const PlanTable::WorldBoss* cnf);

  void OnWake() override { Bind(); }

 private:
  void Bind();
  bool bound_ = false;
};

class WorldBossPage : public engine::BehaviourComponent {
 public:
  static constexpr const char* kRankPrefix = "伤害总量:";

  // The boss shown; kept for as long as the application runs.
  static inline int32_t cnfId = 1;

  void OnWake() override;

 private:
  void Redraw();
  void Step(int32_t by);
  void Enter();
  void OpenRank();
  engine::Ref<WorldBossInfo> info_;
  engine::Ref<BattleRoundInstance> panel_;
  // Put back to their starting values for every test (ProcessState::Reset).
  static inline const ProcessState::Kept kept_{cnfId};
};
