#pragma once
// Row of the "TujianShow" design table. One reward tier of a monster-codex entry.
#include <cstdint>
#include <string>
#include <vector>

#include "table_store/config_base.h"

namespace PlanTable {

class TujianShow : public ConfigBase {
 public:
  std::string MonName;  // monster id as text; the codex key
  std::string Img;
  int32_t Needlevel = 0;
  std::string Top;  // rich-text title
  std::string ShowName;
  int32_t RewardNeed = 0;  // kills the tier needs
  std::vector<std::string> Reward;  // 1#gold
  std::vector<std::string> RewardAttribute;  // attrId#value

  TujianShow Clone() const { return *this; }
};

}  // namespace PlanTable
