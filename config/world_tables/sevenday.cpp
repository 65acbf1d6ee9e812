/*
 * Builds the Sevenday table from seven rewards, one row for each.
 */
#include "config/rows/sevenday.h"
#include "config/world_tables/cells.h"
#include "config/world_tables/world_tables.h"

namespace PlanTable {

namespace {

constexpr const char* kRewards[] = {"432#2", "108#1", "431#20", "105#1", "430#20", "44#2", "434#20"};

}  // namespace

void BuildSevenday(TableMap& map) {
  AddNumberedRows<Sevenday>(map, kRewards, [](Sevenday& row, const char* d) {
    // Stored whole, without Cells, so an entry should stay a single cell.
    row.Reward = d;
  });
}

}  // namespace PlanTable
