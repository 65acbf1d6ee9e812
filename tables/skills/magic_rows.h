#pragma once
// The design data of the "Magic" table in plain literals: the constants and level rules of the
// thirty book-learnt skills, and the rows that stand alone (the basic attack, monster, summon and
// combo skills). BuildMagic turns them into rows.
#include <cstdint>

#include "tables/skills/level_rule.h"

namespace PlanTable::MagicRows {

// "<skill group>#<min>#<max>" for each listed group, all with the same raise.
struct SkillGroupDamage {
  int32_t Groups[8];
  int32_t Count;
  LevelRule Min;
  LevelRule Max;
};

// "<buff group>#<damage>"; Group 0 marks an unused entry.
struct BuffGroupDamage {
  int32_t Group;
  LevelRule Value;
};

// "<skill group>#<attribute id>#<value>"; Group 0 marks an unused entry.
struct SummonBonus {
  int32_t Group;
  int32_t Attr;
  LevelRule Value;
};

// One skill of twelve levels: the columns constant within it and the rules of the others.
struct PlayerSkillDef {
  const char* GroupName;
  int32_t Book;  // item id of the skill book
  int32_t SkillType;
  int32_t EffectType;
  int32_t CastRange;
  LevelRule DmgRange;
  bool TargetType;
  int32_t AtkNum;
  const char* Icon;
  const char* Sound;
  const char* Atfirst;
  const char* CastRangeEffect;
  const char* FlyEffect;
  const char* HitEffect;
  int32_t LvTrain[3];  // levels 1 to 3
  char Tier;           // 'A' to 'D': page and book counts of the level-up items
  LevelRule CostMp;
  LevelRule Power1;
  LevelRule Power2;
  LevelRule FixPower1;
  LevelRule FixPower2;
  LevelRule Delay;
  LevelRule BuffChance;
  LevelRule BuffDuration;
  int32_t BuffKind;  // 1 helpful, 2 harmful
  SkillGroupDamage DamgeSkillUp;
  BuffGroupDamage BuffSkillHurt[2];
  SummonBonus SummonSkillUp[4];
};

// A row given whole. Its synergy lists are empty.
struct SingleSkillRow {
  int32_t Id;
  const char* MagName;
  const char* Icon;
  bool BigSkill;
  int32_t SkillType;
  const char* Sound;
  int32_t CastRange;
  int32_t Group;
  int32_t DmgRange;
  bool TargetType;
  int32_t AtkNum;
  int32_t EffectType;
  const char* EffectTypeVal;
  int32_t CostMp;
  int32_t Power1;
  int32_t Power2;
  int32_t FixPower1;
  int32_t FixPower2;
  int32_t Delay;
  int32_t MagLevel;
  int32_t LvTrain;
  int32_t LvMagic;
  const char* LvItem[2];  // null ends the list
  const char* BuffInfo;   // empty text for none
  const char* Atfirst;
  const char* CastRangeEffect;
  const char* FlyEffect;
  const char* HitEffect;
  const char* Info;
};

// Page counts (item 430) of levels 1 to 11 and book counts of levels 4 to 11 of one cost tier.
struct CostTier {
  char Tier;
  int32_t Pages[11];
  int32_t Books[8];
};

constexpr int kPlayerSkillCount = 30;
constexpr int kSingleSkillCount = 46;

extern const PlayerSkillDef kPlayerSkills[kPlayerSkillCount];  // groups 1 to 30
extern const SingleSkillRow kSingleSkills[kSingleSkillCount];  // row 1, then rows 362 to 406
extern const CostTier kCostTiers[4];
extern const int32_t kEightSidedSlashBooks[8];  // group 28's own book counts (tier D pages)
// Monster names summoned by levels 1 to 12 of groups 10, 15 and 22.
extern const char* const kSkeletons[12];
extern const char* const kDivineBeasts[12];
extern const char* const kWhiteTigers[12];

}  // namespace PlanTable::MagicRows
