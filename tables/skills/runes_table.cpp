// Builder of the "Runes" table: the upgrade chain of the 63 rune essences (items 832 to 894), seven
// kinds of nine levels; each essence below level 9 names the next level of its kind, three needed.
#include <string>

#include "table_store/cell_text.h"
#include "tables/skills/runes.h"
#include "tables/skills/skill_tables.h"

namespace PlanTable {

void BuildRunes(TableMap& map) {
  constexpr int32_t kRowCount = 63;
  constexpr int32_t kFirstEssence = 832;
  auto table = ConfigTable::Make<Runes>("Runes", kRowCount);
  for (int32_t k = 1; k <= kRowCount; ++k) {
    Runes r;
    r.Id = k;
    r.RunesId = kFirstEssence - 1 + k;
    r.NeedItem.push_back(k % 9 == 0 ? "-1" : CellText({r.RunesId + 1, 3}));
    table.Add(std::move(r));
  }
  map.Add(std::move(table));
}

}  // namespace PlanTable
