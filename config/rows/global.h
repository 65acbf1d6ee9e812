#pragma once
// Row of the "Global" design table. The single row of loose game constants (id 1).
#include <cstdint>
#include <string>
#include <vector>

#include "table_store/config_base.h"

namespace PlanTable {

class Global : public ConfigBase {
 public:
  std::vector<std::string> Inscription;  // inscription stones: itemId#group
  std::vector<std::string> Probability;  // ring socketing: hole#ratePercent
  std::vector<std::string> Quantity;  // ring socketing cost: hole#itemId#count
  std::vector<std::string> Advertisement;  // itemId#count
  std::vector<std::string> Advertisement1;  // itemId#count
  std::vector<std::string> Advertisement2;  // itemId#count
  std::string Protect;  // mine protection cost: itemId#count
  int32_t Decompose = 0;
  int32_t Decomstone = 0;
  int32_t Scroll = 0;
  int32_t MoveSpeed = 0;
  std::string RefineNeed;  // refining cost: itemId#count
  int32_t TouXiangId = 0;  // guild-siege sign-up item
  int32_t ZhanDaoMapId = 0;
  int32_t GongShaMId = 0;
  int32_t EquipSlotMaterial = 0;
  std::string LotterGoodNeed;
  std::string LotterNeed;

  Global Clone() const { return *this; }
};

}  // namespace PlanTable
