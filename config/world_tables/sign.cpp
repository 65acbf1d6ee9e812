/*
 * Builds the Sign table, 28 rows with a single reward cell each.
 */
#include "config/rows/sign.h"
#include "config/world_tables/cells.h"
#include "config/world_tables/world_tables.h"

namespace PlanTable {

namespace {

// Four runs of seven days.
constexpr const char* kRewards[] = {
    "107#2",  "75#22",  "55#10",  "431#10", "2#100",  "430#10", "1#200000",
    "429#20", "75#15",  "107#4",  "434#9",  "431#15", "429#30", "430#15",
    "107#6",  "44#2",   "429#20", "434#9",  "431#20", "2#300",  "430#20",
    "44#2",   "75#20",  "107#5",  "55#20",  "431#25", "430#25", "2#500",
};

}  // namespace

void BuildSign(TableMap& map) {
  // Rows follow the array, so position decides the day: the third run starts at row 15 with 107#6.
  // Inserting an entry moves the later ones.
  AddNumberedRows<Sign>(map, kRewards, [](Sign& row, const char* d) {
    row.Reward = d;
  });
}

}  // namespace PlanTable
