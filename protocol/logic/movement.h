#pragma once

#include <cstdint>
#include <memory>

#include "protocol/serializer/record.h"
#include "protocol/shared/item.h"

// Game-server messages of movement, targeting, maps and battle actions. Cells are server
// coordinates: the live view draws cell (X, -Y) of the map's tile grid.
namespace LogicSer {

// 2003: one step, the offset from the role's current cell to the next one.
struct ReqMoveStick : Serializer::ISerializable {
  int32_t X = 0;
  int32_t Y = 0;
  QUORIN_RECORD(X, Y)
};
// The role's cell after the step and the step's duration in ms.
struct ResMoveStick : Serializer::ISerializable {
  std::shared_ptr<Position> NewPosition;
  int32_t Speed = 0;
  QUORIN_RECORD(NewPosition, Speed)
};

// 2050: the role the player's role is to attack.
struct ReqSelectTarget : Serializer::ISerializable {
  int64_t TargetUid = 0;
  QUORIN_RECORD(TargetUid)
};
struct ResSelectTarget : Serializer::ISerializable {
  QUORIN_RECORD()
};

// 2024: true stops fighting, false resumes.
struct ReqPlayerStopBattleLogic : Serializer::ISerializable {
  bool Stop = false;
  QUORIN_RECORD(Stop)
};
struct ResPlayerStopBattleLogic : Serializer::ISerializable {
  QUORIN_RECORD()
};

// 2095: release the hero's big skill.
struct ReqReleaseBigSkill : Serializer::ISerializable {
  QUORIN_RECORD()
};
struct ResReleaseBigSkill : Serializer::ISerializable {
  QUORIN_RECORD()
};

// 2082: drink a potion; ItemUid is the potion's item table id (potion bar) or the bag entry's
// ItemUUID (automatic potions).
struct ReqBattleQuickDrug : Serializer::ISerializable {
  int64_t ItemUid = 0;
  QUORIN_RECORD(ItemUid)
};
struct ResBattleQuickDrug : Serializer::ISerializable {
  QUORIN_RECORD()
};

// 2066: enter a map; LeftSec is the time the player may still stay (0 or less: no limit).
struct ReqGameInstanceEnterMap : Serializer::ISerializable {
  int32_t CnfMapId = 0;
  int32_t MId = 0;
  bool Fast = false;
  QUORIN_RECORD(CnfMapId, MId, Fast)
};
struct ResGameInstanceEnterMap : Serializer::ISerializable {
  int32_t LeftSec = 0;
  QUORIN_RECORD(LeftSec)
};

// 2096: upgrade the hero experience ball; Max is its new capacity.
struct ReqLevelUpYuanShenExpBall : Serializer::ISerializable {
  QUORIN_RECORD()
};
struct ResLevelUpYuanShenExpBall : Serializer::ISerializable {
  int32_t Max = 0;
  QUORIN_RECORD(Max)
};

// 2097: pour the hero experience ball into a hero (1 to 6).
struct ReqReleaseYuShenExpBall : Serializer::ISerializable {
  int32_t HeroId = 0;
  QUORIN_RECORD(HeroId)
};
struct ResReleaseYuShenExpBall : Serializer::ISerializable {
  int32_t HeroId = 0;
  int64_t ExpNum = 0;
  int32_t Level = 0;
  QUORIN_RECORD(HeroId, ExpNum, Level)
};

// 2063
struct ReqInstanceBuyTime : Serializer::ISerializable {
  int32_t CnfId = 0;
  QUORIN_RECORD(CnfId)
};
struct ResInstanceBuyTime : Serializer::ISerializable {
  int32_t Times = 0;
  QUORIN_RECORD(Times)
};

// 2051
struct ReqTransportSelfData : Serializer::ISerializable {
  QUORIN_RECORD()
};
struct ResTransportSelfData : Serializer::ISerializable {
  QUORIN_RECORD()
};

// 2099
struct ReqStartPkBattle : Serializer::ISerializable {
  int64_t RoleId = 0;
  QUORIN_RECORD(RoleId)
};
struct ResStartPkBattle : Serializer::ISerializable {
  QUORIN_RECORD()
};

// 3024: another role moves to NewPosition.
struct BattleRoleMovingNotify : Serializer::ISerializable {
  std::shared_ptr<Position> NewPosition;
  int64_t RoleId = 0;
  QUORIN_RECORD(NewPosition, RoleId)
};

// 3025: the server refused a move.
struct BattleMovingErrorNotify : Serializer::ISerializable {
  QUORIN_RECORD()
};

// 3023: the player was sent out of the current map or instance.
struct MapAutoKickNotify : Serializer::ISerializable {
  QUORIN_RECORD()
};

// 3026: the battlefield changed to the map InstanceUid.
struct BattleFieldAutoChangeNotify : Serializer::ISerializable {
  int32_t InstanceUid = 0;
  int32_t MpId = 0;
  QUORIN_RECORD(InstanceUid, MpId)
};

// 3021
struct WorldBattlePointFlashNotify : Serializer::ISerializable {
  int32_t Point = 0;
  QUORIN_RECORD(Point)
};

// A push without a message id.
struct WorldBossSpawnNotify : Serializer::ISerializable {
  int32_t MapId = 0;
  QUORIN_RECORD(MapId)
};

// A record that no message uses.
struct GameInstanceBigWorld : Serializer::ISerializable {
  OrderedMap<int32_t, int32_t> InstanceList;
  int32_t LeftTime = 0;
  QUORIN_RECORD(InstanceList, LeftTime)
};

}  // namespace LogicSer
