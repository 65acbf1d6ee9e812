// Builder of the "RingStrength" table: 45 rows pricing the rise of a special ring by one level.
#include <string>

#include "tables/items/item_tables.h"
#include "tables/items/ring_strength.h"

namespace PlanTable {

void BuildRingStrength(TableMap& map) {
  // Price of the rise from level s to s + 1, the same in all three ring lines: gold for the
  // first three rises, gold bars (item 72) after.
  constexpr const char* kNeed[15] = {"1#200000", "1#500000", "1#800000", "72#1",  "72#2",
                                     "72#3",     "72#4",     "72#5",     "72#7",  "72#9",
                                     "72#11",    "72#13",    "72#15",    "72#17", "72#20"};
  ConfigTable table = ConfigTable::Make<RingStrength>("RingStrength", 45);
  for (int32_t line = 0; line < 3; ++line) {
    for (int32_t s = 0; s < 15; ++s) {
      RingStrength r;
      r.Id = 15 * line + s + 1;
      r.RingId = 489 + 16 * line + s;
      r.StrengthNeed = kNeed[s];
      table.Add(std::move(r));
    }
  }
  map.Add(std::move(table));
}

}  // namespace PlanTable
