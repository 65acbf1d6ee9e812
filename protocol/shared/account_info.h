/*
 * Nested plain data for one player's role, with AccountInfo at the root holding the smaller
 * records through shared pointers, lists and maps. The structs carry no logic: each QUORIN_RECORD
 * line ties its fields into a tuple, and the templates behind it derive the presence mask, writing
 * and reading from that tuple. A field at its absent value costs only a clear mask bit, so a
 * reader cannot tell a zero that was set from one never set.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "protocol/serializer/record.h"
#include "protocol/shared/item.h"
#include "protocol/shared/shared_enums.h"

namespace LogicSer {

// Reward-ad uses left today.
struct AdTime : Serializer::ISerializable {
  int32_t LeftGoldAdTimes = 0;
  int32_t LeftDigMineDecTimes = 0;
  int32_t LeftSuperDigTimes = 0;
  // With gold 2, mine 0 and super 1 the mask is binary 101, so the header value is (5 << 1) | 1 =
  // 11 and two numbers follow. Since all fields are 32-bit, declaring them in list order also lets
  // PackedWordsAt find them adjacent and the record be written as one word array.
  QUORIN_RECORD(LeftGoldAdTimes, LeftDigMineDecTimes, LeftSuperDigTimes)
};

// Auto-sell settings of the role.
struct AutoSell : Serializer::ISerializable {
  int32_t MinLevel = 0;
  bool White = false;
  bool Green = false;
  bool Blue = false;
  bool Red = false;
  bool Medal = false;
  // The flags are separate presence bits: with only White and Red set, bits 1 and 4 give mask 18
  // and header value 37.
  QUORIN_RECORD(MinLevel, White, Green, Blue, Red, Medal)
};

// One owned appearance; EndTime is an instant in seconds since 1970.
struct FashionInfo : Serializer::ISerializable {
  int32_t FId = 0;
  int64_t EndTime = 0;
  bool Used = false;
  QUORIN_RECORD(FId, EndTime, Used)
};

// One learnt skill.
struct SkillInfo : Serializer::ISerializable {
  int32_t SkillId = 0;
  int32_t CurExp = 0;
  QUORIN_RECORD(SkillId, CurExp)
};

// One skill loadout: skill position -> skill table id.
struct PosSkill : Serializer::ISerializable {
  OrderedMap<int32_t, int32_t> OnPosSkill;
  // A default that is not the absent value makes MadeAbsent false, and reading then takes the
  // slower path that sets every field.
  SkillOnPosIndex PosIndexNumber = SkillOnPosIndex::One;
  QUORIN_RECORD(OnPosSkill, PosIndexNumber)
};

// The player's own mining state; DigMineEndSec is an instant in seconds since 1970.
struct MineRoleData : Serializer::ISerializable {
  bool DigMineStart = false;
  int64_t DigMineEndSec = 0;
  int32_t DigMineLevel = 0;
  int32_t DigMineTimes = 0;
  int32_t DigMinePkTimes = 0;
  bool Protect = false;
  // All six fields are fixed-width and form one run, from DigMineStart to Protect; the bool and
  // 64-bit members keep the record off the word-array path.
  QUORIN_RECORD(DigMineStart, DigMineEndSec, DigMineLevel, DigMineTimes, DigMinePkTimes, Protect)
};

// One hero of the role.
struct HeroData : Serializer::ISerializable {
  int32_t Uid = 0;
  int32_t Level = 0;
  int64_t Exp = 0;
  OrderedMap<int32_t, int32_t> RateMap;                 // 1 HP, 2 MP, 3 attack, 4 defence, 5 regeneration
  OrderedMap<int32_t, std::shared_ptr<Item>> EquipMap;  // key = EquipIndex value
  OrderedMap<int32_t, std::shared_ptr<Item>> SkillRune;
  QUORIN_RECORD(Uid, Level, Exp, RateMap, EquipMap, SkillRune)
};

// Strengthening of one worn slot.
struct EquipSlotStrength : Serializer::ISerializable {
  EquipIndex Index = EquipIndex::NoneEquip;
  int32_t StrengthLevel = 0;
  QUORIN_RECORD(Index, StrengthLevel)
};

// The whole state of the player's role as the game server sends it (46 fields).
struct AccountInfo : Serializer::ISerializable {
  int64_t UUID = 0;
  int32_t Level = 0;
  NullableString SdkName;
  NullableString Name;
  int32_t MapId = 0;  // the last safe map
  OrderedMap<int32_t, std::shared_ptr<Item>> Equip;  // key = EquipIndex value
  // The type is qualified because the member has the same name, which would otherwise change
  // meaning inside the struct.
  std::shared_ptr<LogicSer::Package> Package;
  std::vector<int32_t> SevenDayTaked;
  int64_t ServerTime = 0;
  std::vector<std::shared_ptr<EquipSlotStrength>> SlotList;
  int64_t CurExp = 0;
  // Null after reading if its mask bit was clear, as with the other record pointers here, so check
  // before use.
  std::shared_ptr<Attribute> RoleAttribute;
  int64_t LeftDoubleTime = 0;
  int64_t DiamondUseCnt = 0;
  int32_t PkPint = 0;
  bool MonthCardUser = false;
  int64_t MonthCardSecLeft = 0;
  std::vector<std::shared_ptr<FashionInfo>> FashionList;
  NullableString ServerName;
  int32_t GuildId = 0;
  NullableString GuildName;
  std::vector<std::shared_ptr<SkillInfo>> SkillList;
  std::vector<std::shared_ptr<PosSkill>> OnPosSkill;
  int32_t SignDay = 0;
  std::vector<int32_t> GuoqingTake;
  int32_t RebornLevel = 0;
  std::shared_ptr<AdTime> AdTimes;
  OrderedMap<int32_t, int32_t> WorldBossTimes;
  int32_t ZhenmoTaLevel = 0;
  SkillOnPosIndex PosIndexNumber = SkillOnPosIndex::One;
  int32_t ZhenMotaAttribute = 0;
  std::shared_ptr<LogicSer::AutoSell> AutoSell;
  int64_t LastBigSkillReleaseTimeSec = 0;
  int32_t ExpRateNum = 0;
  std::shared_ptr<MineRoleData> MineData;
  OrderedMap<int32_t, std::shared_ptr<HeroData>> HeroList;
  int32_t HeroBigSkillId = 0;
  int32_t HeroExpBall = 0;
  int32_t HeroExpBallMax = 0;
  int32_t HeroExpBallLevel = 0;
  int32_t EndlessTowerLevel = 0;
  int32_t EndlessLeftTimes = 0;
  OrderedMap<int32_t, int32_t> LotteryData;
  OrderedMap<int32_t, bool> LotteryPicked;
  int32_t LotteryPickTimes = 0;
  int32_t LotteryAdFlashTimes = 0;
  // Position here fixes the mask bit, from UUID at bit 0 to LotteryAdFlashTimes at bit 45.
  // Inserting, removing or reordering a name shifts the later bits, so both ends must change
  // together. Nine more fields fit under the limit of 55.
  QUORIN_RECORD(UUID, Level, SdkName, Name, MapId, Equip, Package, SevenDayTaked, ServerTime, SlotList, CurExp,
                RoleAttribute, LeftDoubleTime, DiamondUseCnt, PkPint, MonthCardUser, MonthCardSecLeft, FashionList,
                ServerName, GuildId, GuildName, SkillList, OnPosSkill, SignDay, GuoqingTake, RebornLevel, AdTimes,
                WorldBossTimes, ZhenmoTaLevel, PosIndexNumber, ZhenMotaAttribute, AutoSell,
                LastBigSkillReleaseTimeSec, ExpRateNum, MineData, HeroList, HeroBigSkillId, HeroExpBall,
                HeroExpBallMax, HeroExpBallLevel, EndlessTowerLevel, EndlessLeftTimes, LotteryData, LotteryPicked,
                LotteryPickTimes, LotteryAdFlashTimes)
};

}  // namespace LogicSer
