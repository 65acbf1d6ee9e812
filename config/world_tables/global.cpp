/*
 * Builds a table of exactly one row, Id 1, which holds the single-value settings as its columns.
 */
#include "config/rows/global.h"
#include "config/world_tables/cells.h"
#include "config/world_tables/world_tables.h"

namespace PlanTable {

void BuildGlobal(TableMap& map) {
  auto table = ConfigTable::Make<Global>("Global", 1);
  Global row;
  row.Id = 1;
  row.Inscription = Cells("895#1|896#2|897#3");
  row.Probability = Cells("1#50|2#10|3#2");
  // Only '|' separates cells here, so each one keeps its inner '#': the first Quantity cell is
  // "1#72#1".
  row.Quantity = Cells("1#72#1|2#72#3|3#72#5");
  row.Advertisement = Cells("107#2|42#30|923#1|430#2");
  row.Advertisement1 = Cells("831#1");
  row.Advertisement2 = Cells("2#100|2#300|2#1000");
  row.Protect = "2#500";
  row.Decompose = 55;
  row.Decomstone = 830;
  row.Scroll = 815;
  row.MoveSpeed = 400;
  row.RefineNeed = "55#5";
  row.TouXiangId = 487;
  row.ZhanDaoMapId = 16;
  row.GongShaMId = 35;
  row.EquipSlotMaterial = 431;
  // Assigned as one string, not a list, so the reader has to split the four numbers.
  row.LotterGoodNeed = "200000#1950000#200#1880";
  row.LotterNeed = "429#434";
  table.Add(std::move(row));
  map.Add(std::move(table));
}

}  // namespace PlanTable
