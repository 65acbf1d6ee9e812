#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "protocol/serializer/record.h"
#include "protocol/shared/account_info.h"
#include "protocol/shared/item.h"
#include "protocol/shared/shared_enums.h"

// Game-server messages of the learnt skills and their loadouts, the heroes (equipment, level,
// conversion rates, big skill, skill gems) and weapon inscription. Hero ids are 1 to 6.
namespace LogicSer {

// 2009: every learnt skill.
struct ReqOpenSkillPanel : Serializer::ISerializable {
  QUORIN_RECORD()
};
struct ResOpenSkillPanel : Serializer::ISerializable {
  std::vector<std::shared_ptr<SkillInfo>> Info;
  QUORIN_RECORD(Info)
};

// 2010: put SkillId on position Index (0 to 4) of loadout Tp; SkillId 0 clears the position.
struct ReqSetSkillOnPos : Serializer::ISerializable {
  int32_t SkillId = 0;
  int32_t Index = 0;
  SkillOnPosIndex Tp = SkillOnPosIndex::One;
  QUORIN_RECORD(SkillId, Index, Tp)
};
struct ResSetSkillOnPos : Serializer::ISerializable {
  QUORIN_RECORD()
};

// 2011: make another loadout active.
struct ReqSwitchSkillPosIndex : Serializer::ISerializable {
  SkillOnPosIndex TpIndex = SkillOnPosIndex::One;
  QUORIN_RECORD(TpIndex)
};
struct ResSwitchSkillPosIndex : Serializer::ISerializable {
  QUORIN_RECORD()
};

// 2019: raise a learnt skill (its current skill-table id) by one level.
struct ReqLevelUpSkill : Serializer::ISerializable {
  int32_t SkillId = 0;
  bool Hero = false;
  QUORIN_RECORD(SkillId, Hero)
};
struct ResLevelUpSkill : Serializer::ISerializable {
  bool Succeed = false;
  QUORIN_RECORD(Succeed)
};

// 2091
struct ReqDelSkill : Serializer::ISerializable {
  int32_t SkillId = 0;
  QUORIN_RECORD(SkillId)
};
struct ResDelSkill : Serializer::ISerializable {
  QUORIN_RECORD()
};

// 2054: put the bag item ItemUid on slot Index of hero HeroNum (Wearing true), or take the slot
// off (Wearing false, ItemUid absent).
struct ReqHeroWearingEquip : Serializer::ISerializable {
  bool Wearing = false;
  EquipIndex Index = EquipIndex::NoneEquip;
  int64_t ItemUid = 0;
  int32_t HeroNum = 0;
  QUORIN_RECORD(Wearing, Index, ItemUid, HeroNum)
};
struct ResHeroWearingEquip : Serializer::ISerializable {
  int32_t HeroNum = 0;
  std::shared_ptr<Item> WearingNow;
  EquipIndex Index = EquipIndex::NoneEquip;
  bool Wearing = false;
  QUORIN_RECORD(HeroNum, WearingNow, Index, Wearing)
};

// 2055: feed Count of an experience item to a hero.
struct ReqHeroLevelUp : Serializer::ISerializable {
  int32_t HeroNum = 0;
  int64_t ItemUid = 0;
  int32_t Count = 0;
  QUORIN_RECORD(HeroNum, ItemUid, Count)
};
struct ResHeroLevelUp : Serializer::ISerializable {
  int32_t HeroId = 0;
  int64_t ExpNum = 0;
  int32_t Level = 0;
  QUORIN_RECORD(HeroId, ExpNum, Level)
};

// 2056: roll new conversion rates (a preview, kept or discarded with 2102).
struct ReqHeroRandomResetRate : Serializer::ISerializable {
  int32_t HeroNum = 0;
  int64_t ItemUid = 0;
  QUORIN_RECORD(HeroNum, ItemUid)
};
struct ResHeroRandomResetRate : Serializer::ISerializable {
  OrderedMap<int32_t, int32_t> RateMap;  // keyed like HeroData::RateMap
  int32_t HeroNum = 0;
  QUORIN_RECORD(RateMap, HeroNum)
};

// 2102: keep (Yes) or discard the rates of the last roll.
struct ReqHeroRandomResetRateConfirm : Serializer::ISerializable {
  bool Yes = false;
  QUORIN_RECORD(Yes)
};
struct ResHeroRandomResetRateConfirm : Serializer::ISerializable {
  OrderedMap<int32_t, int32_t> RateMap;
  int32_t HeroNum = 0;
  QUORIN_RECORD(RateMap, HeroNum)
};

// 2092: use the big skill of hero HeroId; SkillId is the big skill now in use.
struct ReqSetOnHeroBigSkill : Serializer::ISerializable {
  int32_t HeroId = 0;
  QUORIN_RECORD(HeroId)
};
struct ResSetOnHeroBigSkill : Serializer::ISerializable {
  int32_t SkillId = 0;
  QUORIN_RECORD(SkillId)
};

// 2093: set the bag gem RuneUid into gem slot RuneIndex (1 to 4) of a hero.
struct ReqPutOnHeroSkillRune : Serializer::ISerializable {
  int32_t HeroId = 0;
  int32_t RuneIndex = 0;
  int64_t RuneUid = 0;
  QUORIN_RECORD(HeroId, RuneIndex, RuneUid)
};
struct ResPutOnHeroSkillRune : Serializer::ISerializable {
  QUORIN_RECORD()
};

// 2094: inscribe the weapon ItemUid with the stone SelectMaterial; Rid is the new weapon rune.
struct ReqSetOnWeaponSkill : Serializer::ISerializable {
  int64_t SelectMaterial = 0;
  int64_t ItemUid = 0;
  QUORIN_RECORD(SelectMaterial, ItemUid)
};
struct ResSetOnWeaponSkill : Serializer::ISerializable {
  int32_t Rid = 0;
  QUORIN_RECORD(Rid)
};

}  // namespace LogicSer
