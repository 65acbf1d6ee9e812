#pragma once
// Row of the "Item" design table.
#include <cstdint>
#include <string>
#include <vector>

#include "table_store/config_base.h"

namespace PlanTable {

class Item : public ConfigBase {
 public:
  std::string Name;
  std::string Appearance;  // appearance vouchers: "<appearance id>#<days>"
  int32_t StdMode = 0;     // kind code, turned into a LogicSer::EquipType by the item-kind lookup
  int32_t DropRareValue = 0;
  int32_t WashRareValue = 0;
  int32_t Magic = 0;  // skill books: skill row of the first level taught
  int32_t Shape = 0;  // sub-kind code
  std::string BuffInfo;  // special rings: "<buff id>#<chance>#<duration ms>#<count>"
  std::string Desc;
  std::vector<std::string> Attribute;  // rune essences: "<effect id>#<value>"
  std::string Looks;                   // sprite name in the atlas "item_p/item"
  int32_t DurMax = 0;
  int32_t Ac = 0;
  int32_t Ac2 = 0;
  int32_t Dc = 0;
  int32_t Dc2 = 0;
  int32_t NeedLevel = 0;
  int32_t ReincLevel = 0;
  int32_t Price = 0;
  int32_t Hp = 0;
  int32_t Mp = 0;
  bool Shop = false;  // may be offered on the player trade market
  int32_t ShopSell = 0;
  int32_t Sellmin = 0;

  Item Clone() const { return *this; }
};

}  // namespace PlanTable
