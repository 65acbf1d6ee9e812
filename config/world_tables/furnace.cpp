/*
 * Supplies the furnace data and a column setter to AddNumberedRows, which assigns the ids by
 * position: limit 100000 is Id 1 and limit 50000000 is Id 10. New rows go at the end if existing
 * ids must hold.
 */
#include "config/rows/furnace.h"
#include "config/world_tables/cells.h"
#include "config/world_tables/world_tables.h"

namespace PlanTable {

namespace {

struct FurnaceData {
  int32_t limit;
  const char* needItem;
};

constexpr FurnaceData kRows[] = {
    {100000, "1#200000"}, {200000, "1#500000"}, {300000, "72#1"},    {500000, "2#500"},
    {1000000, "2#1000"},  {2000000, "2#2000"},  {4000000, "2#4000"}, {7000000, "2#7000"},
    {10000000, "2#10000"}, {50000000, "2#50000"},
};

}  // namespace

void BuildFurnace(TableMap& map) {
  AddNumberedRows<Furnace>(map, kRows, [](Furnace& row, const FurnaceData& d) {
    row.Limit = d.limit;
    row.Needitem = Cells(d.needItem);
  });
}

}  // namespace PlanTable
