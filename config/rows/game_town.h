#pragma once
// Row of the "GameTown" design table. One town; Id is the town id of ReqShopData and GroceryStore::City.
#include <cstdint>
#include <string>

#include "table_store/config_base.h"

namespace PlanTable {

class GameTown : public ConfigBase {
 public:
  std::string Name;
  int32_t level = 0;  // role level at which the town opens
  bool Storage = false;
  bool CanStrength = false;
  bool HasEquipRefine = false;
  bool HasElementmake = false;
  bool HasBook = false;

  GameTown Clone() const { return *this; }
};

}  // namespace PlanTable
