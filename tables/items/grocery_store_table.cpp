// Builder of the "GroceryStore" table: 143 town shop goods, from grocery_store_rows.cpp.
#include "tables/items/grocery_store.h"
#include "tables/items/item_tables.h"
#include "tables/items/listed_rows.h"

namespace PlanTable {

void BuildGroceryStore(TableMap& map) {
  ConfigTable table = ConfigTable::Make<GroceryStore>("GroceryStore", ListedRows::kGroceryStoreRowCount);
  for (std::size_t i = 0; i < ListedRows::kGroceryStoreRowCount; ++i) {
    const ListedRows::GroceryStoreRow& r = ListedRows::kGroceryStoreRows[i];
    GroceryStore g;
    g.Id = r.Id;
    g.City = r.City;
    g.GoodsInfo = r.GoodsInfo;
    g.Max = r.Max;
    table.Add(std::move(g));
  }
  map.Add(std::move(table));
}

}  // namespace PlanTable
