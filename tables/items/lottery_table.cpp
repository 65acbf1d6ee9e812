// Builder of the "Lottery" table: 145 lucky-box prizes, from lottery_rows.cpp.
#include "tables/items/item_tables.h"
#include "tables/items/listed_rows.h"
#include "tables/items/lottery.h"

namespace PlanTable {

void BuildLottery(TableMap& map) {
  ConfigTable table = ConfigTable::Make<Lottery>("Lottery", ListedRows::kLotteryRowCount);
  for (std::size_t i = 0; i < ListedRows::kLotteryRowCount; ++i) {
    const ListedRows::LotteryRow& r = ListedRows::kLotteryRows[i];
    Lottery l;
    l.Id = r.Id;
    l.Group = r.Group;
    l.Consumption = r.Consumption;
    l.only = r.only;
    l.Shield = r.Shield;
    l.Item = r.Item;
    table.Add(std::move(l));
  }
  map.Add(std::move(table));
}

}  // namespace PlanTable
