// Builder of the "Exterior" table: 85 appearances, from exterior_rows.cpp.
#include "tables/items/exterior.h"
#include "tables/items/item_tables.h"
#include "tables/items/listed_rows.h"

namespace PlanTable {

void BuildExterior(TableMap& map) {
  ConfigTable table = ConfigTable::Make<Exterior>("Exterior", ListedRows::kExteriorRowCount);
  for (std::size_t i = 0; i < ListedRows::kExteriorRowCount; ++i) {
    const ListedRows::ExteriorRow& r = ListedRows::kExteriorRows[i];
    Exterior e;
    e.Id = r.Id;
    e.Type1 = r.Type1;
    e.Name = r.Name;
    e.Effects = r.Effects;
    e.Attribute1 = ListedRows::TextList(r.Attribute1);
    table.Add(std::move(e));
  }
  map.Add(std::move(table));
}

}  // namespace PlanTable
