#pragma once
// Row of the "SystemUnlock" design table. One gated feature; Id is its UIManager::SystemType value.
#include <cstdint>
#include <string>

#include "table_store/config_base.h"

namespace PlanTable {

class SystemUnlock : public ConfigBase {
 public:
  std::string name;
  std::string Content;
  int32_t OpenCross = 0;  // character level from which the feature is open
  std::string UnlockDesc;  // hint shown with the name while locked

  SystemUnlock Clone() const { return *this; }
};

}  // namespace PlanTable
