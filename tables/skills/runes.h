#pragma once
// Row of the "Runes" design table: one link of a rune-essence upgrade chain.
#include <cstdint>
#include <string>
#include <vector>

#include "table_store/config_base.h"

namespace PlanTable {

class Runes : public ConfigBase {
 public:
  int32_t RunesId = 0;                // item id of the essence
  std::vector<std::string> NeedItem;  // "<next essence item id>#3", or "-1" at the top

  Runes Clone() const { return *this; }
};

}  // namespace PlanTable
