#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "protocol/logic/battle.h"
#include "protocol/serializer/record.h"
#include "protocol/shared/item.h"

// Game-server messages of mining: one-hour digs (normal or high), shortening a dig after a
// reward ad, protecting the mine, collecting the yield, and plundering other players' mines (a
// fight the server computes and the client replays).
namespace LogicSer {

// Another player's mine that may be plundered. Level 0 is a normal dig, any other a high one.
struct DigMineData : Serializer::ISerializable {
  int64_t BelongRole = 0;  // sent as ReqDigMinePk::RoleId
  NullableString Name;
  int32_t Level = 0;
  int32_t BattleCnt = 0;  // the owner's combat power
  QUORIN_RECORD(BelongRole, Name, Level, BattleCnt)
};

// 2083: the mines that may be plundered.
struct ReqDigMineList : Serializer::ISerializable {
  QUORIN_RECORD()
};
struct ResDigMineList : Serializer::ISerializable {
  std::vector<std::shared_ptr<DigMineData>> Datas;
  QUORIN_RECORD(Datas)
};

// 2084: start a dig, Level 0 normal, 1 high.
struct ReqDigMineStart : Serializer::ISerializable {
  int32_t Level = 0;
  QUORIN_RECORD(Level)
};
struct ResDigMineStart : Serializer::ISerializable {
  int64_t EndTimeSec = 0;
  QUORIN_RECORD(EndTimeSec)
};

// 2085: plunder the mine of RoleId; the fight round by round, the plunder as an item-change
// list, and the new list of mines.
struct ReqDigMinePk : Serializer::ISerializable {
  int64_t RoleId = 0;
  QUORIN_RECORD(RoleId)
};
struct ResDigMinePk : Serializer::ISerializable {
  std::vector<std::shared_ptr<BattleDataCollection>> List;
  std::vector<std::shared_ptr<Item>> Reward;
  std::vector<std::shared_ptr<DigMineData>> Datas;
  bool Succeed = false;
  QUORIN_RECORD(List, Reward, Datas, Succeed)
};

// 2086: collect a finished dig; PkTimes is how often the mine was plundered meanwhile.
struct ReqDigMineTakeReward : Serializer::ISerializable {
  QUORIN_RECORD()
};
struct ResDigMineTakeReward : Serializer::ISerializable {
  std::vector<std::shared_ptr<Item>> Reward;
  int32_t PkTimes = 0;
  QUORIN_RECORD(Reward, PkTimes)
};

// 2087: shorten the running dig by half an hour after a reward ad.
struct ReqDigMineAdDecTimeSec : Serializer::ISerializable {
  QUORIN_RECORD()
};
struct ResDigMineAdDecTimeSec : Serializer::ISerializable {
  QUORIN_RECORD()
};

// 2088: a high pick earned by the reward ad just watched (Ad is always true).
struct ReqDigMineGetDigTool : Serializer::ISerializable {
  bool Ad = false;
  QUORIN_RECORD(Ad)
};
struct ResDigMineGetDigTool : Serializer::ISerializable {
  QUORIN_RECORD()
};

// 2089: protect the running dig from plunder.
struct ReqDigMineProtectMine : Serializer::ISerializable {
  QUORIN_RECORD()
};
struct ResDigMineProtectMine : Serializer::ISerializable {
  QUORIN_RECORD()
};

}  // namespace LogicSer
