// Builder of the "Lottery" table: 145 lucky-box prizes, from lottery_rows.cpp.
#include "tables/items/item_tables.h"
#include "tables/items/listed_rows.h"
#include "tables/items/lottery.h"

namespace PlanTable {

// Turns the constant lottery rows into one table and adds it to the map in listed order;
// BuildListedTable runs the loop and calls the lambda once per literal row.
void BuildLottery(TableMap& map) {
  using ListedRows::LotteryRow;
  ListedRows::BuildListedTable<Lottery>(map, "Lottery", ListedRows::kLotteryRows, ListedRows::kLotteryRowCount,
                                        [](const LotteryRow& r) {
                                          // Id is left alone here, since BuildListedTable sets it
                                          // from the literal after the conversion.
                                          Lottery l;
                                          l.Group = r.Group;
                                          l.Consumption = r.Consumption;
                                          l.only = r.only;
                                          l.Shield = r.Shield;
                                          l.Item = r.Item;
                                          return l;
                                        });
}

}  // namespace PlanTable
