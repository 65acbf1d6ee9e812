#pragma once
// Row of the "MeryNumber" design table. One hero (spirit rank); Id is the hero id 1-6.
#include <cstdint>
#include <string>

#include "table_store/config_base.h"

namespace PlanTable {

class MeryNumber : public ConfigBase {
 public:
  int32_t NeedRebirth = 0;  // rebirth level that makes the hero available
  std::string Name;
  int32_t Attribute = 0;  // default conversion rate, percent
  int32_t SpiritSkill = 0;  // Magic id of the spirit skill

  MeryNumber Clone() const { return *this; }
};

}  // namespace PlanTable
