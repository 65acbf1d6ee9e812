#pragma once
// Row of the "Xiyongbing" design table. One hero wash item.
#include <cstdint>

#include "table_store/config_base.h"

namespace PlanTable {

class Xiyongbing : public ConfigBase {
 public:
  int32_t NeedItem = 0;  // item id

  Xiyongbing Clone() const { return *this; }
};

}  // namespace PlanTable
