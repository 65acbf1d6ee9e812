#pragma once
// Row class without a table: a rune-essence effect kind and its text.
#include <cstdint>
#include <string>

#include "table_store/config_base.h"

namespace PlanTable {

class RunesSkill : public ConfigBase {
 public:
  int32_t Type = 0;
  std::string SkillTxt;

  RunesSkill Clone() const { return *this; }
};

}  // namespace PlanTable
