#pragma once
// The bestiary as plain literals, kept in their own translation unit; BuildMonster turns them
// into Monster rows.
#include <cstddef>
#include <cstdint>

namespace PlanTable::MonsterRows {

// Columns in the order of the Monster row class.
struct MonsterRow {
  int32_t id;
  const char* name;
  const char* moSound;
  const char* atkSound;
  const char* dcSound;
  const char* skill;
  int32_t monLevel;
  const char* image;
  int32_t hpRecovery, atkNum, dmgDesc, atkRange, exp, exp2, hp, ac, dc, dcMax, hit, attackSpeed,
      view, speed;
};

// Every row in ascending id.
extern const MonsterRow kMonsterRows[];
extern const std::size_t kMonsterRowCount;

}  // namespace PlanTable::MonsterRows
