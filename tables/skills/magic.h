#pragma once
// Row of the "Magic" design table: one level of one skill. The rows of one Group are the levels of
// one skill, chained by LvMagic. "#"-joined cells stay texts; their readers split them.
#include <cstdint>
#include <string>
#include <vector>

#include "table_store/config_base.h"

namespace PlanTable {

class Magic : public ConfigBase {
 public:
  std::string MagName;
  std::string Icon;  // sprite under "common_p/skillIcon/"
  bool BigSkill = false;
  int32_t SkillType = 0;  // 1 spell, 2 war soul, 3 weapon strike, 4 escape
  std::string Sound;      // clip under "skill/" in the sound folder
  int32_t CastRange = 0;
  std::vector<std::string> DamgeSkillUp;   // "<skill group>#<min>#<max>"
  std::vector<std::string> BuffSkillHurt;  // "<buff group>#<damage>"
  std::vector<std::string> BuffSkillUp;    // "<buff group>#<attribute id>#<value>"
  std::vector<std::string> SummonSkillUp;  // "<skill group>#<attribute id>#<value>"
  int32_t Group = 0;
  std::string GroupName;
  int32_t DmgRange = 0;
  bool TargetType = false;
  int32_t AtkNum = 0;
  int32_t EffectType = 0;  // 1 damage, 2 summon, 4 life steal, 5 buff only, 7 teleport
  std::string EffectTypeVal;
  int32_t CostMp = 0;
  int32_t Power1 = 0;
  int32_t Power2 = 0;
  int32_t FixPower1 = 0;  // percent of the caster's Atkmin
  int32_t FixPower2 = 0;  // percent of the caster's Atkmax
  int32_t DecRate = 0;
  int32_t MagLevel = 0;
  int32_t LvTrain = 0;
  int32_t LvMagic = 0;  // Id of the next level, -1 for none
  std::vector<std::string> LvItem;    // "<item id>#<count>"
  int32_t Delay = 0;                  // cooldown, ms
  std::vector<std::string> BuffInfo;  // "<buff id>#<chance %>#<duration ms>#<1 helpful|2 harmful>"
  std::string Atfirst;
  std::string CastRangeEffect;
  std::string FlyEffect;
  std::string HitEffect;
  std::string Info;

  Magic Clone() const { return *this; }
};

}  // namespace PlanTable
