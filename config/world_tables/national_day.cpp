/*
 * Builds the NationalDay table from seven reward strings, one row for each.
 */
#include "config/rows/national_day.h"
#include "config/world_tables/cells.h"
#include "config/world_tables/world_tables.h"

namespace PlanTable {

namespace {

constexpr const char* kRewards[] = {
    "108#7|684#1|55#500",   "429#99|592#1|431#200", "114#10|584#1|72#10", "109#1|575#1|430#30",
    "430#100|682#1|431#500", "434#99|633#1|114#20", "26#1|678#1|24#1",
};

}  // namespace

void BuildNationalDay(TableMap& map) {
  AddNumberedRows<NationalDay>(map, kRewards, [](NationalDay& row, const char* d) {
    // Splits the joined string into its cells, three in each of the entries above.
    row.Reward = Cells(d);
  });
}

}  // namespace PlanTable
