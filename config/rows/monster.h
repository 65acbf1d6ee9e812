#pragma once
// Row of the "Monster" design table. One creature the server can put on a map.
#include <cstdint>
#include <string>

#include "table_store/config_base.h"

namespace PlanTable {

class Monster : public ConfigBase {
 public:
  std::string Name;  // shown with its digits removed
  std::string MoSound;
  std::string AtkSound;
  std::string DcSound;
  std::string Skill;  // Magic ids joined by "#", "0" for none
  int32_t MonLevel = 0;  // tier 0-4
  std::string Image;  // frame sprite in the role-frame atlas
  int32_t HpRecovery = 0;
  int32_t AtkNum = 0;
  int32_t DmgDesc = 0;
  int32_t AtkRange = 0;
  int32_t Exp = 0;
  int32_t EXP2 = 0;
  int32_t Hp = 0;
  int32_t AC = 0;
  int32_t Dc = 0;
  int32_t DcMax = 0;
  int32_t Hit = 0;
  int32_t AttackSpeed = 0;  // attack interval in milliseconds
  int32_t View = 0;
  int32_t Speed = 0;

  Monster Clone() const { return *this; }
};

}  // namespace PlanTable
