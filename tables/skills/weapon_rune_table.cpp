// Builder of the "WeaponRune" table: seventeen rune kinds of nine levels each, repeated for the
// three inscription-stone groups, which differ only in their weights.
#include <string>

#include "tables/skills/skill_tables.h"
#include "tables/skills/weapon_rune.h"

namespace PlanTable {

namespace {

constexpr int kGroups = 3;
constexpr int kKinds = 17;
constexpr int kLevels = 9;
constexpr int kRowCount = kGroups * kKinds * kLevels;  // 459

struct RuneKind {
  const char* Name;
  int32_t SkillId;  // skill group
  int32_t BuffId;   // buff group of the skill's continuing damage, 0 for none
  char Damage;      // series 'A' to 'D'
  char Cooldown;    // series 'X' to 'Z'
  bool Summon;      // one more creature at level 9
};

const RuneKind kKindsTable[kKinds] = {
    {"闪雷", 17, 0, 'A', 'X', false},  {"万钧", 29, 0, 'A', 'X', false},
    {"龙啸", 24, 0, 'A', 'Y', false},  {"炎刃", 19, 0, 'B', 'Z', false},
    {"炎爆", 25, 0, 'C', 'Y', false},  {"玄冰", 16, 0, 'A', 'Z', false},
    {"天灾", 21, 21, 'C', 'Y', false}, {"血怒", 26, 0, 'A', 'Z', false},
    {"斩劈", 20, 0, 'C', 'Y', false},  {"地刺", 23, 0, 'C', 'Z', false},
    {"毒魔", 27, 27, 'D', 'Y', false}, {"毁灭", 28, 0, 'B', 'Z', false},
    {"炙热", 9, 9, 'A', 'Y', false},   {"剑气", 13, 0, 'A', 'Z', false},
    {"枯骨", 10, 0, 'A', 'Z', true},   {"灵珠", 15, 0, 'B', 'Y', true},
    {"虎啸", 22, 0, 'C', 'Z', true},
};

struct DamageSeries {
  int32_t Min[kLevels];
  int32_t Max[kLevels];
};

const DamageSeries kDamage[4] = {
    {{5, 5, 10, 10, 15, 20, 25, 30, 35}, {5, 10, 15, 20, 25, 30, 35, 40, 50}},     // A
    {{5, 10, 15, 20, 25, 30, 35, 40, 45}, {15, 20, 25, 30, 35, 40, 50, 60, 80}},   // B
    {{5, 10, 15, 20, 25, 30, 40, 50, 60}, {20, 25, 30, 35, 40, 50, 60, 80, 100}},  // C
    {{5, 10, 15, 20, 25, 30, 35, 40, 45}, {10, 15, 20, 25, 30, 35, 40, 50, 60}},   // D
};

const int32_t kCooldown[3][kLevels] = {
    {0, 0, 0, 0, 200, 600, 1000, 1400, 1800},  // X
    {0, 0, 0, 0, 200, 250, 300, 400, 600},     // Y
    {0, 0, 0, 0, 500, 800, 1200, 1600, 2200},  // Z
};

const int32_t kWeight[kGroups][kLevels] = {
    {500000, 100000, 50000, 10000, 5000, 2000, 500, 100, 10},
    {2000, 500, 50000, 10000, 5000, 2000, 500, 100, 10},
    {500, 2000, 10000, 50000, 10000, 5000, 1000, 500, 100},
};

const char* const kLevelNumerals[kLevels] = {"一", "二", "三", "四", "五", "六", "七", "八", "九"};

}  // namespace

void BuildWeaponRune(TableMap& map) {
  auto table = ConfigTable::Make<WeaponRune>("WeaponRune", kRowCount);
  for (int32_t group = 1; group <= kGroups; ++group) {
    for (int32_t kind = 1; kind <= kKinds; ++kind) {
      const RuneKind& k = kKindsTable[kind - 1];
      for (int32_t level = 1; level <= kLevels; ++level) {
        WeaponRune r;
        r.Id = 153 * (group - 1) + 9 * (kind - 1) + level;
        r.Name = std::string(kLevelNumerals[level - 1]) + "级" + k.Name;
        r.Group = group;
        r.SkillId = k.SkillId;
        r.BuffId = k.BuffId;
        r.DmgMin = kDamage[k.Damage - 'A'].Min[level - 1];
        r.DmgMax = kDamage[k.Damage - 'A'].Max[level - 1];
        r.MonNumb = k.Summon && level == kLevels ? 1 : 0;
        r.Cd = kCooldown[k.Cooldown - 'X'][level - 1];
        // The first two levels of 闪雷 in the middle group are never drawn.
        r.Weight = (r.Id == 154 || r.Id == 155) ? 0 : kWeight[group - 1][level - 1];
        table.Add(std::move(r));
      }
    }
  }
  map.Add(std::move(table));
}

}  // namespace PlanTable
