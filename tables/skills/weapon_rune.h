#pragma once
// Row of the "WeaponRune" design table: one inscription a weapon can carry.
#include <cstdint>
#include <string>

#include "table_store/config_base.h"

namespace PlanTable {

class WeaponRune : public ConfigBase {
 public:
  std::string Name;
  int32_t Group = 0;    // inscription-stone group the server draws this row from
  int32_t SkillId = 0;  // skill group strengthened
  int32_t BuffId = 0;   // buff group of the skill's continuing damage, 0 for none
  int32_t DmgMin = 0;
  int32_t DmgMax = 0;
  int32_t MonNumb = 0;  // extra summoned creatures
  int32_t Cd = 0;       // cooldown cut, ms
  int32_t Weight = 0;   // relative chance within Group

  WeaponRune Clone() const { return *this; }
};

}  // namespace PlanTable
