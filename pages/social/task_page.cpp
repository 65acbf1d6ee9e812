/*
 * Requests the task lists whenever the page is activated and draws the reply as rows, one chain of
 * tasks to a row. OnWake must run first, as it finds the nodes and registers the reply handler.
 * OnList stores the reply, groups both lists and calls DrawTab; switching tabs calls DrawTab on
 * the stored groups without a new request. DrawTab hands the rows to TaskCell::Show together with
 * a callback to Ask, so a taken reward leads to a fresh list and a redraw.
 */
#include "pages/social/task_page.h"

#include "config/config_manager.h"
#include "config/rows/task.h"
#include "engine/core/engine_log.h"
#include "engine/core/scene_object.h"
#include "foundation/extend.h"
#include "foundation/host/utils_extend.h"
#include "foundation/host/utils_extend_lookup.h"
#include "foundation/utils.h"
#include "services/logic_service.h"
#include "pages/social/social_common.h"
#include "protocol/logic/msg_id.h"
#include "shell/items/item_slot.h"
#include "shell/ui/tips_manager.h"

// ---- TaskCell ----

void TaskCell::Bind() {
  // The copy constructor does not copy init_ or the Refs, so a cloned row starts unbound and finds
  // its own children here instead of pointing at the template's.
  if (init_) return;
  init_ = true;
  taskInfo = Utils::Find<engine::Text>(transform(), "taskInfo");
  progress = Utils::Find<engine::Text>(transform(), "progress");
  rewardContent = Utils::Find<engine::Transform>(transform(), "reward/v/c");
  btn = Utils::Find<engine::Transform>(transform(), "btn");
}

void TaskCell::Show(const std::shared_ptr<LogicSer::DailyTaskData>& data, std::function<void()> call) {
  Bind();
  const auto* row = data ? extendOfConfig::GetConfigById<PlanTable::Task>(data->CnfId) : nullptr;
  // Show may be called again on a row that is already drawn, so a task that can't be shown has to
  // hide the row, not just return.
  if (!data || data->Take || !row) {
    if (data && !row) engine::EngineLog::LogError("TaskCell: task " + std::to_string(data->CnfId) + " has no row");
    sceneObject()->SetShown(false);
    return;
  }
  // TaskType 1 gets the daily label and every other value the weekly one.
  SocialPages::SetText(taskInfo.get(), (row->TaskType == 1 ? "日常任务:\t" : "周常任务:\t") + row->TaskDes);
  if (engine::Transform* rewards = rewardContent.get()) {
    // Slots left from an earlier draw are closed first; otherwise a task with two rewards would
    // still show the third slot of the task drawn before it.
    UtilsExtend::CloseAllChild(rewards, false);
    int index = 0;
    for (const std::string& cell : row->RewardItem) {
      ItemSlot* slot = ItemSlot::ListRow(rewards, index++);
      if (!slot) break;
      slot->Show(cell);
      slot->SetSize(100, 100);
    }
  }
  // With RequireCount 10, a Cnt of 9 shows the red progress text and hides the button. A Cnt of 10
  // fails this test, so the progress is hidden and the button shown.
  if (data->Cnt < row->RequireCount) {
    if (engine::Text* p = progress.get()) {
      p->sceneObject()->SetShown(true);
      p->text = UtilsExtend::ColorText("完成度:" + UtilsExtend::NumShowChinese(data->Cnt) + "/" +
                                           UtilsExtend::NumShowChinese(row->RequireCount),
                                       "red");
    }
    SocialPages::SetShown(btn.get(), false);
    return;
  }
  if (engine::Text* p = progress.get()) p->sceneObject()->SetShown(false);
  engine::Transform* take = btn.get();
  if (!take) return;
  take->sceneObject()->SetShown(true);
  // The two values the request needs are copied out, so the click handler depends on neither the
  // task record nor the config row.
  const int32_t cnfId = data->CnfId;
  const int32_t type = row->TaskType;
  Extend::Btn(take, [cnfId, type, call] {
    SocketTcp* net = LogicService::GameNet("TaskCell");
    if (!net) return;
    net->SendDataToServer<LogicSer::ReqTakeDailyTaskReward>(
        LogicSer::MsgId::TakeDailyTaskReward,
        [cnfId, type](LogicSer::ReqTakeDailyTaskReward& req) {
          req.CnfId = cnfId;
          req.TypeOfTask = type;
        },
        false);
    // The fields of the reply are not read: its arrival shows the notice and runs call, which asks
    // for the list again when TaskPage drew the row.
    net->RegistFunc<LogicSer::ResTakeDailyTaskReward>(LogicSer::MsgId::TakeDailyTaskReward,
                                                      [call](std::shared_ptr<LogicSer::ResTakeDailyTaskReward>) {
                                                        ExtentOfTips::Fly(kTaken);
                                                        if (call) call();
                                                      });
  }, true);
}

// ---- TaskPage ----

void TaskPage::OnWake() {
  daily = Utils::Find<engine::Toggle>(transform(), "taskBtnGroup/daily");
  weekly = Utils::Find<engine::Toggle>(transform(), "taskBtnGroup/weekly");
  timeText_ = Utils::Find<engine::Text>(transform(), "Text");
  content_ = Utils::Find<engine::Transform>(transform(), "list/port/content");
  // The list's handler stays registered: a reply redraws the page whenever it arrives.
  if (SocketTcp* net = LogicService::GameNet("TaskPage")) {
    // The handler stays with the connection and may run after the page is gone, hence the Ref that
    // is tested before use.
    engine::Ref<TaskPage> self(this);
    net->RegistFunc<LogicSer::ResDailyTaskList>(LogicSer::MsgId::DailyTaskList,
                                                [self](std::shared_ptr<LogicSer::ResDailyTaskList> res) {
                                                  if (self) self->OnList(res);
                                                });
  }
}

void TaskPage::OnActivate() { Ask(); }

void TaskPage::Ask() {
  if (SocketTcp* net = LogicService::GameNet("TaskPage"))
    net->SendDataToServer<LogicSer::ReqDailyTaskList>(LogicSer::MsgId::DailyTaskList, nullptr, false);
}

TaskPage::Chains TaskPage::Group(const std::vector<std::shared_ptr<LogicSer::DailyTaskData>>& tasks) const {
  // The key is the row's TaskRequire, so tasks with the values 3, 5 and 3 form two chains. A null
  // task or one without a config row gets no key and is left out.
  return RewardChains::GroupInOrder<int32_t, std::shared_ptr<LogicSer::DailyTaskData>>(
      tasks, [](const std::shared_ptr<LogicSer::DailyTaskData>& task) -> std::optional<int32_t> {
        if (!task) return std::nullopt;
        const auto* row = extendOfConfig::GetConfigById<PlanTable::Task>(task->CnfId);
        if (!row) {
          engine::EngineLog::LogError("TaskPage: task " + std::to_string(task->CnfId) + " has no row; left out");
          return std::nullopt;
        }
        return row->TaskRequire;
      });
}

void TaskPage::OnList(const std::shared_ptr<LogicSer::ResDailyTaskList>& res) {
  if (!res) return;
  res_ = res;
  // WeekLeft is relative to the reply, so the arrival time is kept with it to work out the
  // remaining time at a later draw.
  cur_ = UtilsExtend::CurTimeOfSeconds();
  if (engine::Text* t = timeText_.get()) t->sceneObject()->SetShown(false);
  daily_ = Group(res->DailyTasks);
  weekly_ = Group(res->WeeklyTasks);
  DrawTab();
  engine::Ref<TaskPage> self(this);
  auto bindTab = [&](engine::Toggle* toggle, int32_t type) {
    if (!toggle) return;
    // OnList runs for every reply. Without the clearing, each reply would add one more listener
    // and a single tab click would redraw the page several times.
    toggle->valueChanged.ClearListeners();
    toggle->valueChanged.AddListener([self, type](bool on) {
      // The toggle being switched off also reports a change; only the one switched on selects a
      // tab.
      if (!on || !self) return;
      self->pageType = type;
      self->DrawTab();
    });
  };
  bindTab(daily.get(), 0);
  bindTab(weekly.get(), 1);
}

void TaskPage::DrawTab() {
  if (engine::Text* t = timeText_.get()) {
    t->sceneObject()->SetShown(pageType != 0);
    // cur_ + WeekLeft is the fixed end time. With cur_ 1000, WeekLeft 600 and the clock at 1100,
    // 500 seconds remain. The text is worked out per draw and does not count down by itself.
    if (pageType != 0 && res_)
      t->text = kWeekLeft + UtilsExtend::GetDay(cur_ + res_->WeekLeft - UtilsExtend::CurTimeOfSeconds());
  }
  engine::Ref<TaskPage> self(this);
  auto again = [self] {
    if (self) self->Ask();
  };
  // Group has already dropped null tasks, so both callbacks can use the task without a check.
  RewardChains::DrawFirstUntaken(
      content_.get(), pageType == 0 ? daily_ : weekly_,
      [](int32_t, const std::shared_ptr<LogicSer::DailyTaskData>& task) { return task->Take; },
      [&](engine::Transform* row, int32_t, const auto&, const std::shared_ptr<LogicSer::DailyTaskData>& task) {
        if (TaskCell* cell = row->sceneObject()->GetComponent<TaskCell>()) cell->Show(task, again);
      },
      "TaskPage");
}
