// Builder of the "Buff" table (ids 2 to 415): the buffs of the thirty book-learnt skills, twelve
// levels each and named like the skill rows of the same ids; the sixteen plus-levels of the three
// special rings; six single buffs of monster and combo skills.
#include <string>

#include "table_store/cell_text.h"
#include "tables/skills/buff.h"
#include "tables/skills/magic_rows.h"
#include "tables/skills/skill_tables.h"

namespace PlanTable {

namespace {

// Fills the table from three sources: level formulas for groups 1 to 30, plus-level formulas for
// groups 53 to 55, and a literal list for the last six rows. BuildBuff runs them in that order, so
// ids rise without a gap from 2 to 415. Fields that a formula does not set keep the defaults of
// Buff. The count is 30 * 12 + 3 * 16 + 6 = 414 and has to follow any change in those sources.
constexpr int kRowCount = 414;

// Appends one "attribute#value" cell; a negative value lowers the attribute, and cells keep the
// order of the calls.
void AddAttr(Buff& b, int32_t attr, int32_t value) {
  b.AttributeInfo.push_back(CellText({attr, value}));
}

// Defence (5 and 6) raised or lowered by the same value.
void AddDefence(Buff& b, int32_t value) {
  b.AttributeInfo.reserve(b.AttributeInfo.size() + 2);
  AddAttr(b, 5, value);
  AddAttr(b, 6, value);
}

// Groups without a case, such as 3 or 10, get the empty text that stands for no sprite.
const char* SkillBuffEffect(int32_t group) {
  switch (group) {
    case 1:
    case 5:
    case 9:
    case 25: return "火毒";
    case 2:
    case 27: return "施毒术中毒";
    case 6: return "盾";
    case 7: return "神圣甲";
    case 8:
    case 17:
    case 24:
    case 29: return "感电";
    case 11: return "魔法盾持";
    case 14: return "治愈术持续";
    case 16: return "冰咆哮受伤";
    case 18: return "护身真气";
    case 19:
    case 20: return "火毒破甲";
    case 21: return "火雨持续";
    case 30: return "战魂";
  }
  return "";
}

// Level k (1 to 12) of the buff of skill group g.
Buff SkillBuff(int32_t g, int32_t k) {
  Buff b;
  // Twelve consecutive ids per group, starting at 2: group 3 level 5 gives 36 + 5 - 11 = 30.
  b.Id = 12 * g + k - 11;
  b.Group = g;
  // Groups 1 and 2 use one fixed name for all twelve levels; the others append the level to the
  // skill's GroupName. The array starts at group 1, hence g - 1, and g must stay within 1 to 30.
  b.Name = g == 1   ? "灼烧"
           : g == 2 ? "施毒术Debuff"
                    : std::string(MagicRows::kPlayerSkills[g - 1].GroupName) + std::to_string(k);
  b.effectId = SkillBuffEffect(g);
  switch (g) {
    case 1:
      // Integer division lifts the value by one every three levels: 1 for levels 1 to 3, up to 4
      // for levels 10 to 12.
      b.CanDura = (k - 1) / 3 + 1;
      b.DamgePercent = 47 + 3 * k;
      b.DmgValue = 13 + 2 * k;
      break;
    case 2:
      b.CanDura = k <= 6 ? 2 : 3;
      b.DamgePercent = 58 + 4 * k;
      // Level 1 stands outside the line, which would give 2 there; level 2 gives 7.
      b.DmgValue = k == 1 ? 5 : 5 * k - 3;
      AddAttr(b, 7, -(2 * k + 3));
      break;
    case 3: AddAttr(b, 13, 5 + 5 * k); break;
    case 4:
    case 13:
    case 28: AddAttr(b, 13, 4 + 6 * k); break;
    case 5:
      b.CanDura = (k - 1) / 3 + 1;
      b.DamgePercent = 46 + 6 * k;
      b.DmgValue = 4 + 3 * k;
      AddAttr(b, 7, -(9 + k));
      break;
    case 6:
      b.HPrecovery = 3 + 2 * k;
      AddDefence(b, 17 + 3 * k);
      // The two pieces meet without a step: levels 6 and 7 both give 11.
      AddAttr(b, 8, k <= 6 ? 5 + k : 4 + k);
      break;
    case 7:
      b.HPrecovery = 3 + 2 * k;
      AddAttr(b, 15, k <= 6 ? 8 + 2 * k : 14 + k);
      AddDefence(b, k <= 6 ? 5 + k : 4 + k);
      break;
    case 8: AddAttr(b, 15, -(13 + 2 * k)); break;
    case 9:
      b.CanDura = (k - 1) / 3 + 2;
      b.DamgePercent = 46 + 9 * k;
      b.DmgValue = 22 + 5 * k;
      // The drop steepens after level 3: -15 at level 3, -25 at level 4, -105 at level 12.
      AddDefence(b, k <= 3 ? -5 * k : -(10 * k - 15));
      break;
    case 10:
    case 15:
    case 22:
    case 26: b.HPrecovery = 1 + 2 * k; break;
    case 11:
      AddAttr(b, 15, 19 + k);
      AddDefence(b, 2 + 3 * k);
      break;
    case 12: AddAttr(b, 16, 9 + k); break;
    case 14: b.HPrecovery = 23 + 2 * k; break;
    // The twelve levels differ only in id and name, as the effect is a plain stop.
    case 16: b.StopMove = true; break;
    case 17:
    case 20:
    case 24: AddAttr(b, 16, -(8 + 2 * k)); break;
    case 18:
      b.HPrecovery = 1 + 2 * k;
      AddAttr(b, 8, 13 + 2 * k);
      break;
    case 19: AddAttr(b, 8, -(18 + 2 * k)); break;
    case 21:
      b.CanDura = (k - 1) / 3 + 2;
      b.DamgePercent = 64 + 12 * k;
      b.DmgValue = 15 + 20 * k;
      AddDefence(b, -10 * k);
      break;
    case 23: AddAttr(b, 7, 8 + 2 * k); break;
    case 25:
      // Steps every four levels here, not three: 2, 3, then 4 from level 9.
      b.CanDura = (k - 1) / 4 + 2;
      b.DamgePercent = 81 + 4 * k;
      b.DmgValue = 44 + 12 * k;
      AddDefence(b, -(13 * k + 7));
      break;
    case 27:
      b.CanDura = k <= 6 ? 2 : 3;
      b.DamgePercent = 85 + 3 * k;
      b.DmgValue = 15 + 20 * k;
      break;
    case 29:
      if (k >= 2 && k <= 11) {
        b.DamgePercent = 74 + 5 * k;
        b.DmgValue = 24 + 7 * k;
      }
      AddAttr(b, 8, -(17 + 3 * k));
      break;
    case 30: {
      b.HPrecovery = 4 * k - 1;
      // Grows by 2 a level up to 11 at level 5, then by 1, reaching 18 at level 12.
      const int32_t v = k <= 5 ? 2 * k + 1 : k + 6;
      AddAttr(b, 15, v);
      AddAttr(b, 16, v);
      break;
    }
  }
  return b;
}

// Plus-level n (0 to 15) of the buff of a special ring (groups 53 to 55).
Buff RingBuff(int32_t group, int32_t n) {
  static const char* const kNames[] = {"护身戒指", "麻痹戒指", "疾风戒指"};
  static const int32_t kManaShare[16] = {55, 58, 61, 64, 70, 75, 80, 85,
                                         90, 92, 94, 96, 98, 100, 100, 100};
  Buff b;
  // Continues right after the skill buffs, which end at 361: group 53 takes 362 to 377, group 54
  // takes 378 to 393, group 55 takes 394 to 409.
  b.Id = 362 + 16 * (group - 53) + n;
  b.Group = group;
  b.Name = n == 0 ? std::string(kNames[group - 53]) : JoinText({kNames[group - 53], "+", Decimal(n)});
  switch (group) {
    case 53:
      b.UseMp = kManaShare[n];
      // Steps of 3 up to 24 at +7, then steps of 2 from 26 at +8.
      AddAttr(b, 8, n <= 7 ? 3 * (n + 1) : 2 * n + 10);
      break;
    case 54:
      b.effectId = "被麻痹";
      b.DamgePercent = 31 + 12 * n;
      b.DmgValue = n <= 7 ? 38 + 2 * n : 4 * n + 24;
      b.StopMove = true;
      AddAttr(b, 8, -(20 + 2 * n));
      break;
    case 55:
      // Three slopes joined: 40 at +2, 60 at +3, 200 at +10, 230 at +11 and 350 at +15.
      AddAttr(b, 13, n <= 2 ? 20 + 10 * n : n <= 10 ? 20 * n : 30 * n - 100);
      AddAttr(b, 9, n <= 13 ? n + 1 : 2 * n - 12);
      break;
  }
  return b;
}

// A buff without level formulas, written out in full. Name and effectId become std::string, so
// they must not be null; use empty text for no effect.
struct SingleBuff {
  int32_t Id;
  const char* Name;
  int32_t CanDura;
  const char* effectId;
  int32_t DamgePercent;
  int32_t DmgValue;
  int32_t HPrecovery;
  const char* AttributeInfo[2];  // null ends the list
  bool StopMove;
  int32_t Group;
};

// Empty braces leave both attribute entries null, so such a row gets no attributes. Ids must go on
// from 409, where the ring buffs end.
const SingleBuff kSingleBuffs[] = {
    {410, "激光电影（怪）", 0, "", 0, 0, 0, {}, false, 56},
    {411, "石化攻击", 0, "被麻痹", 0, 0, 0, {}, true, 57},
    {412, "虎啸", 0, "", 0, 0, 0, {"15#7", "16#7"}, false, 58},
    {413, "治愈术12", 0, "治愈术持续", 0, 0, 1888, {}, false, 59},
    {414, "灼烧", 1, "火毒", 200, 500, 0, {}, false, 60},
    {415, "火毒攻心剑", 3, "施毒术中毒", 121, 255, 0, {}, false, 61},
};

Buff FromSingle(const SingleBuff& s) {
  Buff b;
  b.Id = s.Id;
  b.Name = s.Name;
  b.CanDura = s.CanDura;
  b.effectId = s.effectId;
  b.DamgePercent = s.DamgePercent;
  b.DmgValue = s.DmgValue;
  b.HPrecovery = s.HPrecovery;
  for (const char* cell : s.AttributeInfo) {
    if (cell != nullptr) b.AttributeInfo.push_back(cell);
  }
  b.StopMove = s.StopMove;
  b.Group = s.Group;
  return b;
}

}  // namespace

void BuildBuff(TableMap& map) {
  auto table = ConfigTable::Make<Buff>("Buff", kRowCount);
  for (int32_t g = 1; g <= 30; ++g) {
    for (int32_t k = 1; k <= 12; ++k) table.Add(SkillBuff(g, k));
  }
  for (int32_t group = 53; group <= 55; ++group) {
    for (int32_t n = 0; n < 16; ++n) table.Add(RingBuff(group, n));
  }
  for (const SingleBuff& s : kSingleBuffs) table.Add(FromSingle(s));
  map.Add(std::move(table));
}

}  // namespace PlanTable
