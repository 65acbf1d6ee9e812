// Builder of the "Magic" table: row 1, the thirty book-learnt skills of twelve levels each (rows 2
// to 361, made from their rules), then the single-row monster, summon and combo skills.
#include <charconv>
#include <string>
#include <string_view>

#include "table_store/cell_reader.h"
#include "table_store/cell_text.h"
#include "tables/skills/magic.h"
#include "tables/skills/magic_rows.h"
#include "tables/skills/skill_tables.h"

namespace PlanTable {

namespace {

using namespace MagicRows;

// Row 1 and the 30 * 12 = 360 player rows make 361, which leaves 45 for the single rows after
// them.
constexpr int kRowCount = 406;
constexpr int kLevels = 12;

std::string Str(int32_t v) { return std::to_string(v); }

// Milliseconds as seconds in decimal, without trailing zeros: 4000 "4", 4500 "4.5", 4550 "4.55".
std::string Seconds(int32_t ms) {
  if (ms >= 0) {  // in one buffer
    char text[24];
    // Seven digits at most (2147483), so the limit of 12 is never reached. to_chars writes no
    // terminator; p marks the end.
    char* p = std::to_chars(text, text + 12, ms / 1000).ptr;
    const int32_t frac = ms % 1000;
    if (frac != 0) {
      // All three places are written so that inner zeros survive: 4050 has frac 50, digits "050",
      // and ends as "4.05".
      const char digits[3] = {static_cast<char>('0' + frac / 100), static_cast<char>('0' + frac / 10 % 10),
                              static_cast<char>('0' + frac % 10)};
      // Stops at n = 1 at the latest, because frac is not 0 and so one of the digits is not '0'.
      int n = 3;
      while (digits[n - 1] == '0') --n;
      *p++ = '.';
      for (int i = 0; i < n; ++i) *p++ = digits[i];
    }
    return std::string(text, p);
  }
  std::string out = Str(ms / 1000);
  int32_t frac = ms % 1000;
  if (frac == 0) return out;
  std::string digits = std::to_string(1000 + frac).substr(1);
  while (digits.back() == '0') digits.pop_back();
  return out + "." + digits;
}

// A letter without an entry falls back to the first tier. The result refers to the constant list,
// so it may be kept.
const CostTier& TierOf(char tier) {
  for (const CostTier& t : kCostTiers) {
    if (t.Tier == tier) return t;
  }
  return kCostTiers[0];
}

// The name of the creature that level k of a summoning group calls up, "#2" added when two come.
std::string SummonedCreature(int32_t group, int32_t k) {
  switch (group) {
    // Levels 1 to 8 give the bare name, 9 to 12 the name with "#2". InfoText switches its wording
    // at the same level, so the two limits must change together.
    case 10: return std::string(kSkeletons[k - 1]) + (k >= 9 ? "#2" : "");
    case 15: return kDivineBeasts[k - 1];
    case 22: return kWhiteTigers[k - 1];
  }
  return "";
}

// The EffectTypeVal cell of a skill level. InfoText receives the same text, so for the groups that
// quote it the description cannot drift from the column.
std::string EffectValue(int32_t group, int32_t k) {
  switch (group) {
    case 10:
    case 15:
    case 22: return SummonedCreature(group, k);
    // Level 2 is the exception to 2 * k + 3, which would give 7 there: the levels run 5, 6, 9, 11
    // and so on up to 27.
    case 26: return Str(k == 1 ? 5 : k == 2 ? 6 : 2 * k + 3);
    case 6:
    case 7: return "5";
    case 11:
    case 30: return "15";
  }
  return "1";
}

// The player-facing description. Several numbers are worked out here from k alone, not read from
// the row, so a change to the skill's rules does not reach them by itself.
std::string InfoText(int32_t group, int32_t k, int32_t chance, int32_t duration,
                     const std::string& effectValue) {
  const std::string secs = Seconds(duration);
  switch (group) {
    case 1: return JoinText({"释放小火球，", Decimal(chance), "%概率灼烧对手"});
    case 2: return JoinText({"敌方持续中毒", secs, "秒"});
    case 3: return "普攻附带额外伤害";
    case 4: return "用剑气击穿2名敌人";
    case 5: return JoinText({"对5个目标施加火焰伤害，并有", Decimal(chance), "%概率灼烧"});
    case 6: return JoinText({"短时间内为您增加", Decimal(3 * k + 17), "点防御"});
    // Steps of 2 up to level 5 (10 to 18), then 20 at level 6 and steps of 1 up to 26 at level 12.
    case 7: return JoinText({"短时间内为您吸收", Decimal(k <= 5 ? 2 * k + 8 : k + 14), "%的伤害"});
    case 8: return "召唤雷电击杀敌人";
    case 9: return JoinText({"对固定四方格子释放火墙，造成", Decimal(5 * k + 22), "持续伤害", secs, "秒"});
    case 10: {
      // Cuts "#2" off the name, since the sentence states the number itself. The view points into
      // effectValue, which outlives the join.
      const std::string_view creature = PlanTable::CellReader(effectValue).Part(0);
      return JoinText({k <= 8 ? "召唤一只" : "召唤2只", creature, "帮您战斗"});
    }
    case 11: return JoinText({"5秒内提高自身", Decimal(3 * k + 2), "防御上下限及", Decimal(k + 19), "%减伤效果"});
    case 12: return JoinText({"血量低于20%突出重围,并短时间增加自身", Decimal(k + 9), "%闪避"});
    case 13: return "每次攻击可以打6名敌人伤害很高";
    case 14: return JoinText({secs, "秒内持续恢复", Decimal(2 * k + 23), "的血量"});
    case 15: return JoinText({"召唤一只比骷髅强大的", effectValue, "帮您战斗"});
    case 16: return JoinText({"攻击最多五个目标，", Decimal(chance), "%概率冰冻对手"});
    case 17: return "攻击最多五个目标群体攻击";
    case 18: return "为自己增加高额防御及伤害免伤效果，持续战斗。";
    case 19: return "使用烈火引燃武器，对敌人造成超高的伤害值。";
    case 20: return JoinText({"突袭身前四格内的敌人，并有", Decimal(chance), "%的概率超能突进，增加攻速。"});
    case 21: return "一阵猛烈的火雨从天而降，对区域产生高额持续伤害";
    case 22: return JoinText({"召唤一只", effectValue, "帮您战斗，伤害不俗"});
    case 23: return "一次能够打多个目标伤害不俗，并有概率短时间强化伤害";
    case 24: return "召唤强力的雷电击杀敌人，有概率对敌人加深伤害";
    case 25: return "使用火焰灼烧敌人，有概率破除敌人防御，并造成高额持续伤害。";
    case 26: return JoinText({"强力一击并以攻击力为基础吸血", effectValue, "%"});
    case 27: return JoinText({"使最多5个敌方单位受到中毒效果持续", secs, "秒"});
    case 28: return "神秘的技能，未知的伤害！";
    case 29: return "能够给敌人致命一击，并对敌人造成感电伤害，持续一段时间。";
    // 3, 5, 7, 9 for levels 1 to 4, then 11 at level 5 and one more per level up to 18.
    case 30: return JoinText({"短时间增加百分之", Decimal(k <= 4 ? 2 * k + 1 : k + 6), "的闪避和伤害吸收"});
  }
  return "";
}

// Entries of a fixed list whose group is set.
template <class Entry, size_t N>
size_t CountNonZero(const Entry (&entries)[N]) {
  size_t n = 0;
  // Group 0 marks an unused slot. The fill loops skip on the same test, so the reserved size
  // equals the number of cells pushed.
  for (const Entry& e : entries) n += e.Group != 0 ? 1 : 0;
  return n;
}

// Needs m.Id set beforehand, because the next-level link and the buff cell are made from it. Both
// group and k count from 1.
void FillPlayerSkillRow(Magic& m, int32_t group, int32_t k) {
  const PlayerSkillDef& d = kPlayerSkills[group - 1];
  m.MagName = JoinText({d.GroupName, Decimal(k)});
  m.Icon = d.Icon;
  m.BigSkill = false;
  m.SkillType = d.SkillType;
  m.Sound = d.Sound;
  m.CastRange = d.CastRange;
  // Each list column is sized once, before its cells go in.
  m.DamgeSkillUp.reserve(static_cast<size_t>(d.DamgeSkillUp.Count));
  m.BuffSkillHurt.reserve(CountNonZero(d.BuffSkillHurt));
  m.SummonSkillUp.reserve(CountNonZero(d.SummonSkillUp));
  // Matches the pushes below: one cell for levels 1 to 3, two for 4 to 11, none for level 12,
  // which has no next level to pay for.
  m.LvItem.reserve(k < kLevels ? (k >= 4 ? 2 : 1) : 0);
  m.BuffInfo.reserve(1);
  for (int i = 0; i < d.DamgeSkillUp.Count; ++i) {
    m.DamgeSkillUp.push_back(
        CellText({d.DamgeSkillUp.Groups[i], d.DamgeSkillUp.Min.At(k), d.DamgeSkillUp.Max.At(k)}));
  }
  for (const BuffGroupDamage& b : d.BuffSkillHurt) {
    if (b.Group != 0) m.BuffSkillHurt.push_back(CellText({b.Group, b.Value.At(k)}));
  }
  for (const SummonBonus& s : d.SummonSkillUp) {
    if (s.Group != 0) {
      m.SummonSkillUp.push_back(CellText({s.Group, s.Attr, s.Value.At(k)}));
    }
  }
  m.Group = group;
  m.GroupName = d.GroupName;
  m.DmgRange = d.DmgRange.At(k);
  m.TargetType = d.TargetType;
  m.AtkNum = d.AtkNum;
  m.EffectType = d.EffectType;
  // Must come before Info, which is built from this value.
  m.EffectTypeVal = EffectValue(group, k);
  m.CostMp = d.CostMp.At(k);
  m.Power1 = d.Power1.At(k);
  m.Power2 = d.Power2.At(k);
  m.FixPower1 = d.FixPower1.At(k);
  m.FixPower2 = d.FixPower2.At(k);
  m.DecRate = 10;
  m.MagLevel = k;
  m.LvTrain = k <= 3 ? d.LvTrain[k - 1] : 0;
  // The levels of a group have consecutive ids, so the next level is the next row; -1 ends the
  // chain. Group 1 holds ids 2 to 13, and row 13 gets -1.
  m.LvMagic = k < kLevels ? m.Id + 1 : -1;
  if (k < kLevels) {
    const CostTier& tier = TierOf(d.Tier);
    m.LvItem.push_back(CellText({430, tier.Pages[k - 1]}));
    if (k >= 4) {
      // Books are asked for from level 4 to 11, so the list is read at 0 to 7. Group 28 has its
      // own amounts but still takes its pages from the tier.
      const int32_t* books = group == 28 ? kEightSidedSlashBooks : tier.Books;
      m.LvItem.push_back(CellText({d.Book, books[k - 4]}));
    }
  }
  m.Delay = d.Delay.At(k);
  const int32_t chance = d.BuffChance.At(k);
  const int32_t duration = d.BuffDuration.At(k);
  m.BuffInfo.push_back(CellText({m.Id, chance, duration, d.BuffKind}));
  m.Atfirst = d.Atfirst;
  m.CastRangeEffect = d.CastRangeEffect;
  m.FlyEffect = d.FlyEffect;
  m.HitEffect = d.HitEffect;
  m.Info = InfoText(group, k, chance, duration, m.EffectTypeVal);
}

// Copies a finished row. The id is not set here: it comes from the Emplace call that made m.
void FillSingleRow(Magic& m, const SingleSkillRow& r) {
  m.MagName = r.MagName;
  m.Icon = r.Icon;
  m.BigSkill = r.BigSkill;
  m.SkillType = r.SkillType;
  m.Sound = r.Sound;
  m.CastRange = r.CastRange;
  m.Group = r.Group;
  m.GroupName = "";
  m.DmgRange = r.DmgRange;
  m.TargetType = r.TargetType;
  m.AtkNum = r.AtkNum;
  m.EffectType = r.EffectType;
  m.EffectTypeVal = r.EffectTypeVal;
  m.CostMp = r.CostMp;
  m.Power1 = r.Power1;
  m.Power2 = r.Power2;
  m.FixPower1 = r.FixPower1;
  m.FixPower2 = r.FixPower2;
  m.DecRate = 10;
  m.MagLevel = r.MagLevel;
  m.LvTrain = r.LvTrain;
  m.LvMagic = r.LvMagic;
  for (const char* item : r.LvItem) {
    // Unused slots of the fixed array are null and must not reach the string list.
    if (item != nullptr) m.LvItem.push_back(item);
  }
  m.Delay = r.Delay;
  // A row without a buff keeps an empty list, not a list holding one empty cell.
  if (r.BuffInfo[0] != '\0') m.BuffInfo.push_back(r.BuffInfo);
  m.Atfirst = r.Atfirst;
  m.CastRangeEffect = r.CastRangeEffect;
  m.FlyEffect = r.FlyEffect;
  m.HitEffect = r.HitEffect;
  m.Info = r.Info;
}

}  // namespace

void BuildMagic(TableMap& map) {
  auto table = ConfigTable::Make<Magic>("Magic", kRowCount);
  // Each row is made in its place in the table and filled there.
  FillSingleRow(table.Emplace<Magic>(kSingleSkills[0].Id), kSingleSkills[0]);
  for (int32_t group = 1; group <= kPlayerSkillCount; ++group) {
    // Ids run on without a gap: group 1 level 1 gives 12 + 1 - 11 = 2, group 30 level 12 gives 360
    // + 12 - 11 = 361.
    for (int32_t k = 1; k <= kLevels; ++k) FillPlayerSkillRow(table.Emplace<Magic>(12 * group + k - 11), group, k);
  }
  // Starts at 1 because entry 0 is already in the table as its first row. Levels are added in
  // rising order, which lets SkillIndexes take a group's first row as its first level.
  for (int i = 1; i < kSingleSkillCount; ++i) FillSingleRow(table.Emplace<Magic>(kSingleSkills[i].Id), kSingleSkills[i]);
  map.Add(std::move(table));
}

}  // namespace PlanTable
