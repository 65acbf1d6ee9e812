#pragma once
// Row of the "Instance" design table. One map or instance; Id is the map id.
#include <cstdint>
#include <string>
#include <vector>

#include "table_store/config_base.h"

namespace PlanTable {

class Instance : public ConfigBase {
 public:
  std::string Name;
  int32_t Kind = 0;  // 0 personal, 1 safe, 2 dangerous, 3 guild, 4 world, 5 event
  bool DigMine = false;
  int32_t MapDmgDesc = 0;
  int32_t Expshare = 0;  // shared experience percent, -1 none
  std::string Tmap;  // tile map under "worldMap_p/map/"
  std::string Shows;  // hint line of the map list
  int32_t MetempLv = 0;  // rebirth level needed; 0: EnterMinLv applies
  std::vector<std::string> EnterClock;  // fromHour#toHour
  int32_t Limit = 0;
  int32_t EnterMinLv = 0;
  int32_t PkPointPer = 0;
  int32_t MapPK = 0;
  int32_t PkDrop = 0;
  std::vector<std::string> EnterNeed;  // itemId#count
  int32_t EnterTimeLimit = 0;  // stay limit in minutes, -1 none
  int32_t MonGroup = 0;

  Instance Clone() const { return *this; }
};

}  // namespace PlanTable
