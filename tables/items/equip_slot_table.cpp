// Builder of the "EquipSlot" table: the 20 hole effects, from equip_slot_rows.cpp.
#include "tables/items/equip_slot.h"
#include "tables/items/item_tables.h"
#include "tables/items/listed_rows.h"

namespace PlanTable {

void BuildEquipSlot(TableMap& map) {
  using ListedRows::EquipSlotRow;
  // The array and its count go in together and must belong to the same listing. The lambda
  // converts one row and leaves Id unset.
  ListedRows::BuildListedTable<EquipSlot>(map, "EquipSlot", ListedRows::kEquipSlotRows,
                                          ListedRows::kEquipSlotRowCount, [](const EquipSlotRow& r) {
                                            EquipSlot e;
                                            e.Name = r.Name;
                                            // Numbers are copied unchanged, so the -1 that rows 10
                                            // to 20 carry in Cd reaches readers as -1.
                                            e.Cd = r.Cd;
                                            e.Type = r.Type;
                                            e.Rate = r.Rate;
                                            e.value = r.value;
                                            e.continued = r.continued;
                                            // The listed row has two fixed text places; the table
                                            // row wants a list.
                                            e.Attribute = ListedRows::TextList(r.Attribute);
                                            e.Probability = r.Probability;
                                            return e;
                                          });
}

}  // namespace PlanTable
