// Builder of the "Exterior" table: 85 appearances, from exterior_rows.cpp.
#include "tables/items/exterior.h"
#include "tables/items/item_tables.h"
#include "tables/items/listed_rows.h"

namespace PlanTable {

void BuildExterior(TableMap& map) {
  using ListedRows::ExteriorRow;
  // The lambda fills one Exterior from one listed row and does not set Id. A column added to
  // Exterior keeps its default until it is assigned here too.
  ListedRows::BuildListedTable<Exterior>(map, "Exterior", ListedRows::kExteriorRows, ListedRows::kExteriorRowCount,
                                         [](const ExteriorRow& r) {
                                           Exterior e;
                                           e.Type1 = r.Type1;
                                           // Name and Effects are std::string members, so the
                                           // table row holds its own text.
                                           e.Name = r.Name;
                                           e.Effects = r.Effects;
                                           e.Attribute1 = ListedRows::TextList(r.Attribute1);
                                           return e;
                                         });
}

}  // namespace PlanTable
