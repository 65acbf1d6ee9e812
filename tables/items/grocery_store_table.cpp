// Builder of the "GroceryStore" table: 143 town shop goods, from grocery_store_rows.cpp.
#include "tables/items/grocery_store.h"
#include "tables/items/item_tables.h"
#include "tables/items/listed_rows.h"

namespace PlanTable {

void BuildGroceryStore(TableMap& map) {
  using ListedRows::GroceryStoreRow;
  // The lambda converts one listed row and leaves Id unset; a column that it does not assign would
  // keep the default from the class.
  ListedRows::BuildListedTable<GroceryStore>(map, "GroceryStore", ListedRows::kGroceryStoreRows,
                                             ListedRows::kGroceryStoreRowCount, [](const GroceryStoreRow& r) {
                                               GroceryStore g;
                                               g.City = r.City;
                                               // Kept as one text: it is neither split nor checked
                                               // here, so a badly formed entry would not stop the
                                               // build.
                                               g.GoodsInfo = r.GoodsInfo;
                                               g.Max = r.Max;
                                               return g;
                                             });
}

}  // namespace PlanTable
