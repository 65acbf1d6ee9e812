#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "protocol/serializer/record.h"
#include "protocol/shared/item.h"
#include "protocol/shared/shared_enums.h"

// Battle records of the game server: the steps it pushes for the live map, the rounds of the
// fights it computes whole (mining plunder, world boss, demon tower, endless trial), and the
// battle pushes. Every role in a battle is known by an int64 uid; a player's uid is the UUID of
// their AccountInfo.
namespace LogicSer {

// One buff effect (not the buff design-table row).
struct Buff : Serializer::ISerializable {
  int32_t Id = 0;      // buff table id
  int32_t DmgPer = 0;  // damage of this buff in a damage-over-time tick
  int32_t Long = 0;    // how long its effect is drawn, in milliseconds
  QUORIN_RECORD(Id, DmgPer, Long)
};

// One role that dies or leaves, with what its death gives. ItemList is an item-change list for
// the owner Belong; ExpShare and YsShare go to every role of ShareUids, YsExp to the owner.
struct BattleRoleDead : Serializer::ISerializable {
  int64_t RoleUid = 0;
  std::vector<std::shared_ptr<LogicSer::Item>> ItemList;
  bool RemoveDead = false;  // true: died; false: left the field without dying
  int64_t Belong = 0;
  int32_t ExpShare = 0;
  std::vector<int64_t> ShareUids;
  int32_t YsShare = 0;
  int32_t YsExp = 0;
  QUORIN_RECORD(RoleUid, ItemList, RemoveDead, Belong, ExpShare, ShareUids, YsShare, YsExp)
};

// What one hit does to one target, or one damage-over-time tick.
struct BattleDamage : Serializer::ISerializable {
  int64_t Uid = 0;  // the target; not read inside a tick
  int32_t Dmg = 0;
  bool Critical = false;
  std::vector<std::shared_ptr<LogicSer::Buff>> EffectBuff;  // put on the target
  std::vector<std::shared_ptr<LogicSer::Buff>> SelfBuff;    // put on the attacker
  int32_t Cure = 0;   // non-zero makes the hit a heal
  int32_t HpCur = 0;  // the target's hit points after the hit
  std::vector<std::shared_ptr<BattleRoleDead>> DeadRole;
  QUORIN_RECORD(Uid, Dmg, Critical, EffectBuff, SelfBuff, Cure, HpCur, DeadRole)
};

// One skill use, or (when BuffDmg is present, and then fields 1 to 5 are ignored) one
// damage-over-time tick of the role Attacker.
struct BattleSkillDmg : Serializer::ISerializable {
  int64_t Attacker = 0;
  int32_t MaxHp = 0;
  std::vector<std::shared_ptr<BattleDamage>> TargetDmg;  // the first entry's role is the main target
  int32_t CostMp = 0;
  int32_t AttackerMp = 0;
  int32_t UseSkill = 0;  // skill table id
  std::shared_ptr<BattleDamage> BuffDmg;
  QUORIN_RECORD(Attacker, MaxHp, TargetDmg, CostMp, AttackerMp, UseSkill, BuffDmg)
};

// What a role is and how it looks.
struct RoleBaseInfo : Serializer::ISerializable {
  LogicSer::RoleKind RoleKind = LogicSer::RoleKind::RoleTypePerson;
  int32_t MonLevel = 0;
  NullableString RoleName;
  NullableString Belong;  // the player a clone copies, or a player's second name line
  int32_t MonId = 0;      // monster table id
  NullableString SummonPersonName;
  bool CloneRole = false;
  std::vector<int32_t> FashionArray;  // appearance table ids worn
  bool Red = false;                   // red-named
  int32_t GuildId = 0;
  NullableString GuildName;
  QUORIN_RECORD(RoleKind, MonLevel, RoleName, Belong, MonId, SummonPersonName, CloneRole, FashionArray, Red,
                GuildId, GuildName)
};

// A role as it enters the battle.
struct SpawnRole : Serializer::ISerializable {
  int64_t Uid = 0;
  int32_t Hp = 0;
  int32_t Mp = 0;
  int32_t MaxHp = 0;
  int32_t MaxMp = 0;
  LogicSer::CampType CampType = LogicSer::CampType::Friend;
  std::shared_ptr<Position> Location;
  std::shared_ptr<RoleBaseInfo> BattleKind;
  std::shared_ptr<Attribute> Oldattribute;
  QUORIN_RECORD(Uid, Hp, Mp, MaxHp, MaxMp, CampType, Location, BattleKind, Oldattribute)
};

// One battle step.
struct BattleDataBean : Serializer::ISerializable {
  std::vector<std::shared_ptr<SpawnRole>> RoleList;
  std::vector<std::shared_ptr<BattleSkillDmg>> ListOfDmg;  // played in order
  OrderedMap<int64_t, std::shared_ptr<Position>> RoleMoving;  // role uid -> the cell it moves to
  std::vector<std::shared_ptr<BattleRoleDead>> DeadRoles;
  int64_t BossBelongRoleUid = 0;
  QUORIN_RECORD(RoleList, ListOfDmg, RoleMoving, DeadRoles, BossBelongRoleUid)
};

// One role's recovery: Hp and Mp regained, CurHp and CurMp after it.
struct BattleRoleRecover : Serializer::ISerializable {
  int64_t Uid = 0;
  int32_t Hp = 0;
  int32_t CurHp = 0;
  int32_t Mp = 0;
  int32_t CurMp = 0;
  QUORIN_RECORD(Uid, Hp, CurHp, Mp, CurMp)
};

// One round of a fight computed whole by the server.
struct BattleDataCollection : Serializer::ISerializable {
  std::shared_ptr<BattleDataBean> Data;
  std::vector<std::shared_ptr<BattleRoleRecover>> Recover;  // applied right after the step
  QUORIN_RECORD(Data, Recover)
};

// 3011: one step of the live map's battle.
struct BattleDataNotify : Serializer::ISerializable {
  std::shared_ptr<BattleDataBean> Msg;
  QUORIN_RECORD(Msg)
};

// 3012
struct RecoverNotify : Serializer::ISerializable {
  std::vector<std::shared_ptr<BattleRoleRecover>> MsgList;
  QUORIN_RECORD(MsgList)
};

// 3020: a role's new kind and look.
struct BattleRoleFlashKindInfoNotify : Serializer::ISerializable {
  std::shared_ptr<RoleBaseInfo> KindInfo;
  int64_t Uid = 0;
  QUORIN_RECORD(KindInfo, Uid)
};

// 3014: the player was killed by another player. List is the whole worn set after the death,
// keyed by EquipIndex value; ItemList the items lost, as an item-change list.
struct BeingKilledNotify : Serializer::ISerializable {
  OrderedMap<int32_t, std::shared_ptr<Item>> List;
  NullableString Killer;
  std::vector<std::shared_ptr<Item>> ItemList;
  QUORIN_RECORD(List, Killer, ItemList)
};

// 3015: the player killed another player and took ItemList (an item-change list).
struct KilledPersonNotify : Serializer::ISerializable {
  NullableString DeadRole;
  std::vector<std::shared_ptr<Item>> ItemList;
  QUORIN_RECORD(DeadRole, ItemList)
};

// 3001
struct BeingAtkNotify : Serializer::ISerializable {
  NullableString Attacker;
  int64_t AttackerUid = 0;
  QUORIN_RECORD(Attacker, AttackerUid)
};

}  // namespace LogicSer
