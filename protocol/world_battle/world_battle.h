#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "protocol/serializer/record.h"

// Messages of a separate world-battle server. The client defines their formats only; nothing
// opens such a connection. Ids count on their own connection.
namespace WorldBattle {

using Serializer::NullableString;
using Serializer::OrderedMap;

// One table makes the enumeration and the message registry's entries (X(kind, name, value,
// classes...), kinds in protocol/registry/message_table.h).
#define QUORIN_WORLD_BATTLE_MESSAGES(X)    \
  X(NONE, _, 0)                            \
  X(PAIR, RegisterBattleServer, 600)       \
  X(PAIR, MoveToPosition, 601)             \
  X(PAIR, SkillToTarget, 602)              \
  X(PUSH, RoleMoveNotify, 1600)            \
  X(PUSH, RoleDisableNotify, 1601)         \
  X(PUSH, RoleSkillToTargetNotify, 1602)   \
  X(PUSH, RoleSpawnNotify, 1603)           \
  X(PUSH, MonsterDropNotify, 1604)         \
  X(PUSH, RoleBuffDamageNotify, 1605)

enum class MsgId : int32_t {
#define QUORIN_WORLD_BATTLE_MSG_ID_MEMBER(kind, name, value, ...) name = value,
  QUORIN_WORLD_BATTLE_MESSAGES(QUORIN_WORLD_BATTLE_MSG_ID_MEMBER)
#undef QUORIN_WORLD_BATTLE_MSG_ID_MEMBER
};

// A cell; the same layout as LogicSer::Position but a type of its own.
struct Position : Serializer::ISerializable {
  int32_t X = 0;
  int32_t Y = 0;
  QUORIN_RECORD(X, Y)
};

// One role on the world-battle field.
struct People : Serializer::ISerializable {
  int64_t RoleId = 0;
  NullableString Name;
  int32_t HpRate = 0;
  NullableString ServerName;
  std::shared_ptr<WorldBattle::Position> Position;
  bool Mon = false;  // the role is a monster
  int32_t MonId = 0;
  QUORIN_RECORD(RoleId, Name, HpRate, ServerName, Position, Mon, MonId)
};

// One role's move.
struct Move : Serializer::ISerializable {
  int64_t RoleId = 0;
  std::shared_ptr<WorldBattle::Position> Location;
  QUORIN_RECORD(RoleId, Location)
};

// What one hit or buff does to one target.
struct Damage : Serializer::ISerializable {
  int64_t TargetId = 0;
  int32_t Dmg = 0;
  int32_t CurHpPercent = 0;
  OrderedMap<int32_t, int32_t> BuffInfo;  // buff id -> value
  QUORIN_RECORD(TargetId, Dmg, CurHpPercent, BuffInfo)
};

// One skill use and its results.
struct SkillDamageInfo : Serializer::ISerializable {
  int64_t UseSkillRoleId = 0;
  int32_t HpRate = 0;
  int32_t SkillId = 0;
  std::vector<std::shared_ptr<Damage>> TargetDamageInfo;
  QUORIN_RECORD(UseSkillRoleId, HpRate, SkillId, TargetDamageInfo)
};

struct ReqRegisterBattleServer : Serializer::ISerializable {
  int64_t Token = 0;
  QUORIN_RECORD(Token)
};

struct ResRegisterBattleServer : Serializer::ISerializable {
  int32_t Hp = 0;
  int32_t HpMax = 0;
  std::vector<std::shared_ptr<People>> Roles;
  int64_t SelfUid = 0;
  std::vector<int32_t> Skills;
  QUORIN_RECORD(Hp, HpMax, Roles, SelfUid, Skills)
};

struct ReqMoveToPosition : Serializer::ISerializable {
  std::shared_ptr<WorldBattle::Position> P;
  QUORIN_RECORD(P)
};

struct ResMoveToPosition : Serializer::ISerializable {
  bool Succeed = false;
  QUORIN_RECORD(Succeed)
};

struct ReqSkillToTarget : Serializer::ISerializable {
  int32_t SkillId = 0;
  std::vector<int64_t> TargetUid;
  QUORIN_RECORD(SkillId, TargetUid)
};

struct ResSkillToTarget : Serializer::ISerializable {
  QUORIN_RECORD()
};

struct RoleMoveNotify : Serializer::ISerializable {
  std::vector<std::shared_ptr<WorldBattle::Move>> Move;
  QUORIN_RECORD(Move)
};

struct RoleDisableNotify : Serializer::ISerializable {
  int64_t RoleId = 0;
  bool Dead = false;
  QUORIN_RECORD(RoleId, Dead)
};

struct RoleSkillToTargetNotify : Serializer::ISerializable {
  std::vector<std::shared_ptr<SkillDamageInfo>> List;
  QUORIN_RECORD(List)
};

struct RoleSpawnNotify : Serializer::ISerializable {
  std::vector<std::shared_ptr<People>> Roles;
  QUORIN_RECORD(Roles)
};

struct MonsterDropNotify : Serializer::ISerializable {
  std::vector<int32_t> Items;  // item ids of the drop
  int32_t CurPoint = 0;
  QUORIN_RECORD(Items, CurPoint)
};

struct RoleBuffDamageNotify : Serializer::ISerializable {
  std::vector<std::shared_ptr<Damage>> BuffDamage;
  QUORIN_RECORD(BuffDamage)
};

}  // namespace WorldBattle
