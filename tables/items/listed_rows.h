#pragma once
// Plain-literal forms of the rows that the item tables list one by one. The data lives in the
// *_rows.cpp files as constant arrays; each table's builder turns them into row objects. Lists
// are fixed arrays that end at the first null entry.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "table_store/config_base.h"

namespace PlanTable::ListedRows {

struct ListedItem {
  int32_t Id;
  const char* Name;
  int32_t StdMode, Shape, Magic, DurMax, Ac, Ac2, Dc, Dc2, NeedLevel, Price;
  const char* Looks;
  bool Shop;
  int32_t ShopSell, Sellmin, DropRareValue, WashRareValue;
  const char* Desc;
};
extern const ListedItem kListedItems[];
extern const std::size_t kListedItemCount;

struct Voucher {
  int32_t Appearance;
  const char* Name;
  const char* Looks;
  int32_t FirstId, FirstDays, SecondId, SecondDays;  // SecondId 0: one voucher only
};
extern const Voucher kVouchers[];
extern const std::size_t kVoucherCount;

struct ExteriorRow {
  int32_t Id, Type1;
  const char* Name;
  const char* Effects;
  const char* Attribute1[4];
};
extern const ExteriorRow kExteriorRows[];
extern const std::size_t kExteriorRowCount;

struct EquipShowRow {
  int32_t Id, LevelNeed;
  const char* Reward;
  const char* Rewards[6][4];  // Reward0 to Reward5
  const char* EquipNeeds[9];
};
extern const EquipShowRow kEquipShowRows[];
extern const std::size_t kEquipShowRowCount;

struct LotteryRow {
  int32_t Id, Group, Consumption;
  bool only;
  int32_t Shield;
  const char* Item;
};
extern const LotteryRow kLotteryRows[];
extern const std::size_t kLotteryRowCount;

struct GroceryStoreRow {
  int32_t Id, City;
  const char* GoodsInfo;
  int32_t Max;
};
extern const GroceryStoreRow kGroceryStoreRows[];
extern const std::size_t kGroceryStoreRowCount;

struct EquipSlotRow {
  int32_t Id;
  const char* Name;
  int32_t Cd, Type, Rate, value, continued;
  const char* Attribute[2];
  int32_t Probability;
};
extern const EquipSlotRow kEquipSlotRows[];
extern const std::size_t kEquipSlotRowCount;

// The texts of a fixed list, up to its first null entry.
template <std::size_t N>
std::vector<std::string> TextList(const char* const (&cells)[N]) {
  std::size_t count = 0;
  while (count < N && cells[count] != nullptr) ++count;
  std::vector<std::string> out;
  out.reserve(count);  // one allocation for the list
  for (std::size_t i = 0; i < count; ++i) out.emplace_back(cells[i]);
  return out;
}

// Builds the table `name` from `count` literal rows, one row object per literal through
// `convert`, in the listed (ascending id) order, and adds it to the map.
template <class Row, class Literal, class Convert>
void BuildListedTable(TableMap& map, const char* name, const Literal* rows, std::size_t count, Convert convert) {
  ConfigTable table = ConfigTable::Make<Row>(name, count);
  for (std::size_t i = 0; i < count; ++i) {
    Row row = convert(rows[i]);
    row.Id = rows[i].Id;
    table.Add(std::move(row));
  }
  map.Add(std::move(table));
}

}  // namespace PlanTable::ListedRows
