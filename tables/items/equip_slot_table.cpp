// Builder of the "EquipSlot" table: the 20 hole effects, from equip_slot_rows.cpp.
#include "tables/items/equip_slot.h"
#include "tables/items/item_tables.h"
#include "tables/items/listed_rows.h"

namespace PlanTable {

void BuildEquipSlot(TableMap& map) {
  ConfigTable table = ConfigTable::Make<EquipSlot>("EquipSlot", ListedRows::kEquipSlotRowCount);
  for (std::size_t i = 0; i < ListedRows::kEquipSlotRowCount; ++i) {
    const ListedRows::EquipSlotRow& r = ListedRows::kEquipSlotRows[i];
    EquipSlot e;
    e.Id = r.Id;
    e.Name = r.Name;
    e.Cd = r.Cd;
    e.Type = r.Type;
    e.Rate = r.Rate;
    e.value = r.value;
    e.continued = r.continued;
    e.Attribute = ListedRows::TextList(r.Attribute);
    e.Probability = r.Probability;
    table.Add(std::move(e));
  }
  map.Add(std::move(table));
}

}  // namespace PlanTable
