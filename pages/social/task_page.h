// Daily and weekly tasks (hub child "taskPage", title "游戏任务"): for each chain of tasks that
// count the same requirement, the first task whose reward is not taken, with its description,
// rewards and either its progress or a take button. Two tabs switch between the daily and the
// weekly tasks; the weekly tab also shows the time left until the weekly reset. The server counts
// the progress; taking a reward asks for the whole list again. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "pages/social/reward_chains.h"
#include "protocol/logic/activities.h"

// One task row: "taskInfo", "progress", the reward slots "reward/v/c" and the take button "btn".
class TaskCell : public engine::BehaviourComponent {
 public:
  TaskCell() = default;
  // A copy (a row made from the row template) binds its own children.
  TaskCell(const TaskCell& other) : engine::BehaviourComponent(other) {}
  TaskCell& operator=(const TaskCell&) = delete;

  static constexpr const char* kTaken = "领取成功";

  engine::Ref<engine::Text> taskInfo;
  engine::Ref<engine::Text> progress;
  engine::Ref<engine::Transform> rewardContent;
  engine::Ref<engine::Transform> btn;

  // Draws the task; call runs after its reward was taken. A taken task, or one whose CnfId has
  // no task row (logged), hides the row.
  void Show(const std::shared_ptr<LogicSer::DailyTaskData>& data, std::function<void()> call);

 private:
  void Bind();
  bool init_ = false;
};

class TaskPage : public engine::BehaviourComponent {
 public:
  using Chains = RewardChains::Chains<int32_t, std::shared_ptr<LogicSer::DailyTaskData>>;

  static constexpr const char* kWeekLeft = "结束剩余时长:";

  engine::Ref<engine::Toggle> daily;   // "taskBtnGroup/daily"
  engine::Ref<engine::Toggle> weekly;  // "taskBtnGroup/weekly"
  // The tab shown: 0 daily, 1 weekly; kept while the page is hidden.
  int32_t pageType = 0;

  void OnWake() override;
  void OnActivate() override;

 private:
  void Ask();
  void OnList(const std::shared_ptr<LogicSer::ResDailyTaskList>& res);
  void DrawTab();
  Chains Group(const std::vector<std::shared_ptr<LogicSer::DailyTaskData>>& tasks) const;

  engine::Ref<engine::Text> timeText_;       // "Text"
  engine::Ref<engine::Transform> content_;  // "list/port/content"
  std::shared_ptr<LogicSer::ResDailyTaskList> res_;
  int64_t cur_ = 0;  // Unix seconds when res_ arrived
  Chains daily_, weekly_;
};
