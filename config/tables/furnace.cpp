/*
 * Turns a literal list into rows whose Id is the position in the list, counted from 1, and hands
 * the finished table to the map. A row put in the middle shifts the Id of those after it.
 */
#include "config/rows/furnace.h"
#include "config/tables/cells.h"
#include "config/tables/world_tables.h"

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
  auto table = ConfigTable::Make<Furnace>("Furnace", std::size(kRows));
  int32_t id = 0;
  for (const FurnaceData& d : kRows) {
    Furnace row;
    row.Id = ++id;
    row.Limit = d.limit;
    // "1#200000" has no '|', so it becomes a list of one cell.
    row.Needitem = Cells(d.needItem);
    table.Add(std::move(row));
  }
  map.Add(std::move(table));
}

}  // namespace PlanTable
