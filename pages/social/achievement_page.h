// Achievements (hub child "achieve", title "游戏成就"): one row per chain of the achievement
// table (its Group), showing the chain's first achievement not yet rewarded with its rewards,
// its progress and, once the target is reached, a take button. The server keeps the counters
// and the rewarded rows; taking a reward reloads the page. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/ui/text.h"
#include "foundation/host/process_state.h"

namespace PlanTable {
class Achieve;
}

// One row: "name", "reward", "desc" and the take button "takeBtn".
class AchieveSlot : public engine::BehaviourComponent {
 public:
  AchieveSlot() = default;
  // A copy (a row made from the row template) binds its own children.
  AchieveSlot(const AchieveSlot& other) : engine::BehaviourComponent(other) {}
  AchieveSlot& operator=(const AchieveSlot&) = delete;

  engine::Ref<engine::Text> achieveName;
  engine::Ref<engine::Text> reward;
  engine::Ref<engine::Text> desr;
  engine::Ref<engine::Transform> takeBtn;

  // Draws the achievement with its progress; call runs after its reward was taken. No row: the
  // slot is hidden.
  void Show(const PlanTable::Achieve* cnf, int64_t completeCnt, std::function<void()> call);

 private:
  void Bind();
  bool init_ = false;
};

class AchievementPage : public engine::BehaviourComponent {
 public:
  // The table's rows by Group, in table order within a group; filled when the page is first
  // made and kept for as long as the application runs.
  static inline std::map<int32_t, std::vector<const PlanTable::Achieve*>> achieve;

  engine::Ref<engine::Transform> content;  // "page/view/Content"

  void OnWake() override;
  void OnActivate() override;

 private:
  void Ask();
  // Put back to their starting values for every test (ProcessState::Reset).
  static inline const ProcessState::Kept kept_{achieve};
};
