// The game server's daily activities: the daily and weekly tasks (read from the role's counters),
// the monster codex, the sign-in ladder, the seven-day gifts and the holiday gifts.
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "config/config_manager.h"
#include "config/rows/national_day.h"
#include "config/rows/sevenday.h"
#include "config/rows/sign.h"
#include "config/rows/task.h"
#include "config/rows/tujian_show.h"
#include "tools/devserver/progress.h"
#include "tools/devserver/server_core.h"

namespace devserver {
namespace {

using LogicSer::MsgId;

bool Holds(const std::vector<int32_t>& list, int32_t id) { return std::find(list.begin(), list.end(), id) != list.end(); }

// The progress of a task row: today's or this week's counter of its requirement.
int64_t Progress(const RoleExtra& extra, const PlanTable::Task& task) {
  const auto& counts = task.TaskType == 2 ? extra.WeekCounts : extra.DayCounts;
  const int64_t* n = counts.Find(task.TaskRequire);
  return n ? *n : 0;
}

}  // namespace

// The activity desk: one method a request of the tasks, the codex, the sign-in ladder, the
// seven-day and the holiday gifts. Wire gives every handler the one desk it registers.
class DevServer::Core::ActivityDesk {
 public:
  explicit ActivityDesk(Core& core) : core(core) {}
  static void Wire(Core& core);

 private:
  void DailyTaskList(const Call& call, const LogicSer::ReqDailyTaskList&);
  void TakeDailyTaskReward(const Call& call, const LogicSer::ReqTakeDailyTaskReward& req);
  void TujianData(const Call& call, const LogicSer::ReqTujianData&);
  void TujianRewardTake(const Call& call, const LogicSer::ReqTujianRewardTake& req);
  void SignDay(const Call& call, const LogicSer::ReqSignDay&);
  void SevenDayRewardTake(const Call& call, const LogicSer::ReqSevenDayRewardTake& req);
  void GuoQingRewardTake(const Call& call, const LogicSer::ReqGuoQingRewardTake& req);

  Core& core;
};

void DevServer::Core::ActivityDesk::Wire(Core& core) {
  auto desk = std::make_shared<ActivityDesk>(core);
  core.OnRole(MsgId::DailyTaskList, desk, &ActivityDesk::DailyTaskList);
  core.OnRole(MsgId::TakeDailyTaskReward, desk, &ActivityDesk::TakeDailyTaskReward);
  core.OnRole(MsgId::TujianData, desk, &ActivityDesk::TujianData);
  core.OnRole(MsgId::TujianRewardTake, desk, &ActivityDesk::TujianRewardTake);
  core.OnRole(MsgId::SignDay, desk, &ActivityDesk::SignDay);
  core.OnRole(MsgId::SevenDayRewardTake, desk, &ActivityDesk::SevenDayRewardTake);
  core.OnRole(MsgId::GuoQingRewardTake, desk, &ActivityDesk::GuoQingRewardTake);
}

void DevServer::Core::WireActivities() { ActivityDesk::Wire(*this); }

// Every tier of every requirement, in table order (the task table lists tiers in order).
void DevServer::Core::ActivityDesk::DailyTaskList(const Call& call, const LogicSer::ReqDailyTaskList&) {
  const RoleExtra& extra = call.extra();
  LogicSer::ResDailyTaskList res;
  if (auto tasks = PlanTable::ConfigManager::GetConfigList<PlanTable::Task>()) {
    for (const PlanTable::Task* task : *tasks) {
      if (task->TaskType != 1 && task->TaskType != 2) continue;
      auto entry = std::make_shared<LogicSer::DailyTaskData>();
      entry->CnfId = task->Id;
      entry->Cnt = Progress(extra, *task);
      entry->Take = Holds(task->TaskType == 2 ? extra.WeekTasksTaken : extra.DayTasksTaken, task->Id);
      (task->TaskType == 2 ? res.WeeklyTasks : res.DailyTasks).push_back(entry);
    }
  }
  res.WeekLeft = static_cast<int32_t>(std::min<int64_t>(WeekLeft(core.Now()), INT32_MAX));
  call.Reply(res);
}

void DevServer::Core::ActivityDesk::TakeDailyTaskReward(const Call& call,
                                                        const LogicSer::ReqTakeDailyTaskReward& req) {
  const auto* task = extendOfConfig::GetConfigById<PlanTable::Task>(req.CnfId);
  if (!task || task->TaskType != req.TypeOfTask) return call.Refuse("任务不存在");
  RoleExtra& extra = call.extra();
  auto& taken = task->TaskType == 2 ? extra.WeekTasksTaken : extra.DayTasksTaken;
  if (Holds(taken, task->Id)) return call.Refuse("奖励已领取");
  if (Progress(extra, *task) < task->RequireCount) return call.Refuse("任务未完成");
  Ledger ledger = call.NewLedger();
  ledger.GiveCells(task->RewardItem);
  taken.push_back(task->Id);
  extra.TaskPoints += std::max(0, task->Point);
  call.Settle(ledger, Delivery::Show);
  call.Save();
  call.Reply(LogicSer::ResTakeDailyTaskReward{});
}

// The codex: kills of every codex monster and the kill requirement of the tier taken last.
void DevServer::Core::ActivityDesk::TujianData(const Call& call, const LogicSer::ReqTujianData&) {
  const RoleExtra& extra = call.extra();
  LogicSer::ResTujianData res;
  if (auto codex = PlanTable::ConfigManager::GetConfigList<PlanTable::TujianShow>()) {
    for (const PlanTable::TujianShow* tier : *codex) {
      if (res.KillMap.Contains(tier->MonName)) continue;
      const int64_t* kills = extra.KillsByMonster.Find(std::atoi(tier->MonName.c_str()));
      res.KillMap.Set(tier->MonName, static_cast<int32_t>(std::min<int64_t>(kills ? *kills : 0, INT32_MAX)));
    }
  }
  res.TakeList = extra.CodexTaken;
  call.Reply(res);
}

// The next tier of one codex monster, once its kills reach it: its items as a shown push, and
// its statistics from then on.
void DevServer::Core::ActivityDesk::TujianRewardTake(const Call& call, const LogicSer::ReqTujianRewardTake& req) {
  RoleExtra& extra = call.extra();
  const std::string name = req.MonName.str();
  const int32_t* takenNeed = extra.CodexTaken.Find(name);
  const int32_t taken = takenNeed ? *takenNeed : 0;
  const PlanTable::TujianShow* next = nullptr;
  if (auto codex = PlanTable::ConfigManager::GetConfigList<PlanTable::TujianShow>()) {
    for (const PlanTable::TujianShow* tier : *codex) {
      if (tier->MonName != name || tier->RewardNeed <= taken) continue;
      if (!next || tier->RewardNeed < next->RewardNeed) next = tier;
    }
  }
  if (!next) return call.Refuse(takenNeed ? "奖励已领取" : "图鉴不存在");
  const int64_t* kills = extra.KillsByMonster.Find(std::atoi(name.c_str()));
  if ((kills ? *kills : 0) < next->RewardNeed) return call.Refuse("击杀数量不足");
  Ledger ledger = call.NewLedger();
  ledger.GiveCells(next->Reward);
  extra.CodexTaken.Set(name, next->RewardNeed);
  call.Settle(ledger, Delivery::Show);
  call.Restat();
  call.Save();
  LogicSer::ResTujianRewardTake res;
  res.Succeed = true;
  call.Reply(res);
}

// Once a day: the next row of the ladder; its reward travels in the reply.
void DevServer::Core::ActivityDesk::SignDay(const Call& call, const LogicSer::ReqSignDay&) {
  RoleExtra& extra = call.extra();
  auto& info = call.info();
  const int32_t today = DayOf(core.Now());
  if (extra.LastSignDay == today) return call.Refuse("今日已签到");
  const auto* row = extendOfConfig::GetConfigById<PlanTable::Sign>(info.SignDay + 1);
  if (!row) return call.Refuse("签到奖励已领完");
  Ledger ledger = call.NewLedger();
  ledger.GiveCell(row->Reward);
  extra.LastSignDay = today;
  info.SignDay += 1;
  LogicSer::ResSignDay res;
  res.SignDay = info.SignDay;
  res.List = call.Settle(ledger, Delivery::InReply);
  call.Save();
  call.Reply(res);
}

// Day N of the seven-day gifts opens on the role's N-th day; the items come as a shown push.
void DevServer::Core::ActivityDesk::SevenDayRewardTake(const Call& call, const LogicSer::ReqSevenDayRewardTake& req) {
  const auto* row = extendOfConfig::GetConfigById<PlanTable::Sevenday>(req.Day);
  if (!row) return call.Refuse("奖励不存在");
  auto& info = call.info();
  if (Holds(info.SevenDayTaked, req.Day)) return call.Refuse("奖励已领取");
  if (DayOf(core.Now()) - call.extra().CreatedDay + 1 < req.Day) return call.Refuse("尚未到领取时间");
  Ledger ledger = call.NewLedger();
  ledger.GiveCell(row->Reward);
  info.SevenDayTaked.push_back(req.Day);
  call.Settle(ledger, Delivery::Show);
  call.Save();
  call.Reply(LogicSer::ResSevenDayRewardTake{});
}

void DevServer::Core::ActivityDesk::GuoQingRewardTake(const Call& call, const LogicSer::ReqGuoQingRewardTake& req) {
  const auto* row = extendOfConfig::GetConfigById<PlanTable::NationalDay>(req.Day);
  if (!row) return call.Refuse("奖励不存在");
  auto& info = call.info();
  if (Holds(info.GuoqingTake, req.Day)) return call.Refuse("奖励已领取");
  Ledger ledger = call.NewLedger();
  ledger.GiveCells(row->Reward);
  info.GuoqingTake.push_back(req.Day);
  call.Settle(ledger, Delivery::Show);
  call.Save();
  call.Reply(LogicSer::ResGuoQingRewardTake{});
}

}  // namespace devserver
