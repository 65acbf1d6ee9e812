#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "protocol/logic/battle.h"
#include "protocol/serializer/record.h"
#include "protocol/shared/item.h"
#include "protocol/shared/shared_enums.h"

// Game-server messages of the activities and challenges: leaderboards, the lucky box, world
// bosses, the monster codex, achievements, the demon tower, the endless trial, daily and weekly
// tasks, sign-in, and the seven-day and holiday gifts.
namespace LogicSer {

// One leaderboard row.
struct RankBean : Serializer::ISerializable {
  int64_t RoleId = 0;
  NullableString Name;
  NullableString HeadImg;
  int64_t Val = 0;  // the ranked value
  int64_t Time = 0;
  QUORIN_RECORD(RoleId, Name, HeadImg, Val, Time)
};

// One achievement progress counter. Its key in the achievement table is Type alone when Val is
// null or empty, else Type#Val.
struct AchievementVal : Serializer::ISerializable {
  int32_t Type = 0;
  NullableString Val;
  int64_t Count = 0;
  QUORIN_RECORD(Type, Val, Count)
};

// The player's achievement state: progress counters and the rows whose reward was taken.
struct Achievement : Serializer::ISerializable {
  std::vector<std::shared_ptr<AchievementVal>> List;
  std::vector<int32_t> TakedList;
  QUORIN_RECORD(List, TakedList)
};

// One task's progress.
struct DailyTaskData : Serializer::ISerializable {
  int32_t CnfId = 0;  // task table id
  int64_t Cnt = 0;
  bool Take = false;  // the reward has been taken
  QUORIN_RECORD(CnfId, Cnt, Take)
};

// A record that no message uses.
struct LotteryData : Serializer::ISerializable {
  int32_t GoldSingleTimes = 0;
  int32_t GoldTenTimes = 0;
  int32_t DiamondSingleTimes = 0;
  int32_t DiamondTenTimes = 0;
  QUORIN_RECORD(GoldSingleTimes, GoldTenTimes, DiamondSingleTimes, DiamondTenTimes)
};

// 2012 RankList: one board; the rows best first.
struct ReqRanKList : Serializer::ISerializable {
  LogicSer::RankType RankType = LogicSer::RankType::Level;
  QUORIN_RECORD(RankType)
};
struct ResRanKList : Serializer::ISerializable {
  std::vector<std::shared_ptr<RankBean>> RankList;
  std::shared_ptr<RankBean> Self;
  QUORIN_RECORD(RankList, Self)
};

// 2018: one pick of the lucky box. NewSlot, when not empty, is a new board (slot -> lottery
// table id); Reward is an item-change list.
struct ReqLotteryPick : Serializer::ISerializable {
  LogicSer::PickType PickType = LogicSer::PickType::KeyPick;
  QUORIN_RECORD(PickType)
};
struct ResLotteryPick : Serializer::ISerializable {
  int32_t PickedIndex = 0;  // board slot 1 to 16
  OrderedMap<int32_t, int32_t> NewSlot;
  std::vector<std::shared_ptr<Item>> Reward;
  QUORIN_RECORD(PickedIndex, NewSlot, Reward)
};

// 2101: a new lucky-box board after a reward ad.
struct ReqFlashBoxList : Serializer::ISerializable {
  QUORIN_RECORD()
};
struct ResFlashBoxList : Serializer::ISerializable {
  OrderedMap<int32_t, int32_t> NewSlot;
  QUORIN_RECORD(NewSlot)
};

// 2022: one fight against the world boss CnfId; Dmg is this fight's damage, Total the player's
// total against the boss today.
struct ReqEnterWorldBossBattle : Serializer::ISerializable {
  int32_t CnfId = 0;
  QUORIN_RECORD(CnfId)
};
struct ResEnterWorldBossBattle : Serializer::ISerializable {
  std::vector<std::shared_ptr<BattleDataCollection>> List;
  std::vector<std::shared_ptr<Item>> Reward;
  int32_t Dmg = 0;
  int64_t Total = 0;
  QUORIN_RECORD(List, Reward, Dmg, Total)
};

// 2023: the damage leaderboard of one world boss.
struct ReqWorldBossRank : Serializer::ISerializable {
  int32_t CnfId = 0;
  QUORIN_RECORD(CnfId)
};
struct ResWorldBossRank : Serializer::ISerializable {
  std::vector<std::shared_ptr<RankBean>> RankList;
  std::shared_ptr<RankBean> Self;
  QUORIN_RECORD(RankList, Self)
};

// 2025: the monster codex, keyed by the codex rows' monster text: kills, and the kill
// requirement of the highest reward tier taken.
struct ReqTujianData : Serializer::ISerializable {
  QUORIN_RECORD()
};
struct ResTujianData : Serializer::ISerializable {
  OrderedMap<std::string, int32_t> KillMap;
  OrderedMap<std::string, int32_t> TakeList;
  QUORIN_RECORD(KillMap, TakeList)
};

// 2026: take the current codex tier of one monster.
struct ReqTujianRewardTake : Serializer::ISerializable {
  NullableString MonName;
  QUORIN_RECORD(MonName)
};
struct ResTujianRewardTake : Serializer::ISerializable {
  bool Succeed = false;
  QUORIN_RECORD(Succeed)
};

// 2027: achievement state; Data may be absent.
struct ReqAchievementData : Serializer::ISerializable {
  QUORIN_RECORD()
};
struct ResAchievementData : Serializer::ISerializable {
  std::shared_ptr<Achievement> Data;
  QUORIN_RECORD(Data)
};

// 2028: take the reward of the shown row of achievement group GId.
struct ReqTakeAchievementReward : Serializer::ISerializable {
  int32_t GId = 0;
  QUORIN_RECORD(GId)
};
struct ResTakeAchievementReward : Serializer::ISerializable {
  bool Succeed = false;
  QUORIN_RECORD(Succeed)
};

// 2029: fight the next demon-tower floor.
struct ReqStartZhenMoTa : Serializer::ISerializable {
  QUORIN_RECORD()
};
struct ResStartZhenMoTa : Serializer::ISerializable {
  std::vector<std::shared_ptr<BattleDataCollection>> List;
  std::vector<std::shared_ptr<Item>> Reward;
  bool Succeed = false;  // the floor was won
  QUORIN_RECORD(List, Reward, Succeed)
};

// 2100: fight the next endless-trial floor.
struct ReqStartEndlessBattle : Serializer::ISerializable {
  QUORIN_RECORD()
};
struct ResStartEndlessBattle : Serializer::ISerializable {
  std::vector<std::shared_ptr<BattleDataCollection>> List;
  std::vector<std::shared_ptr<Item>> Reward;
  bool Succeed = false;
  QUORIN_RECORD(List, Reward, Succeed)
};

// 2053: take one day's holiday gift (day 1 to 7).
struct ReqGuoQingRewardTake : Serializer::ISerializable {
  int32_t Day = 0;
  QUORIN_RECORD(Day)
};
struct ResGuoQingRewardTake : Serializer::ISerializable {
  QUORIN_RECORD()
};

// 2068: take one day's seven-day gift (day 1 to 7).
struct ReqSevenDayRewardTake : Serializer::ISerializable {
  int32_t Day = 0;
  QUORIN_RECORD(Day)
};
struct ResSevenDayRewardTake : Serializer::ISerializable {
  QUORIN_RECORD()
};

// 2067: daily sign-in; SignDay is the number of days signed so far, List the day's reward.
struct ReqSignDay : Serializer::ISerializable {
  QUORIN_RECORD()
};
struct ResSignDay : Serializer::ISerializable {
  int32_t SignDay = 0;
  std::vector<std::shared_ptr<Item>> List;
  QUORIN_RECORD(SignDay, List)
};

// 2061: task progress; WeekLeft is the seconds until the weekly tasks end.
struct ReqDailyTaskList : Serializer::ISerializable {
  QUORIN_RECORD()
};
struct ResDailyTaskList : Serializer::ISerializable {
  std::vector<std::shared_ptr<DailyTaskData>> DailyTasks;
  std::vector<std::shared_ptr<DailyTaskData>> WeeklyTasks;
  int32_t WeekLeft = 0;
  QUORIN_RECORD(DailyTasks, WeeklyTasks, WeekLeft)
};

// 2062: take a completed task's reward; TypeOfTask is the task row's type (1 daily, 2 weekly).
struct ReqTakeDailyTaskReward : Serializer::ISerializable {
  int32_t CnfId = 0;
  int32_t TypeOfTask = 0;
  QUORIN_RECORD(CnfId, TypeOfTask)
};
struct ResTakeDailyTaskReward : Serializer::ISerializable {
  QUORIN_RECORD()
};

}  // namespace LogicSer
