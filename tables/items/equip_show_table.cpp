// Builder of the "EquipShow" table: 37 equipment collection sets, from equip_show_rows.cpp.
#include "tables/items/equip_show.h"
#include "tables/items/item_tables.h"
#include "tables/items/listed_rows.h"

namespace PlanTable {

void BuildEquipShow(TableMap& map) {
  ConfigTable table = ConfigTable::Make<EquipShow>("EquipShow", ListedRows::kEquipShowRowCount);
  for (std::size_t i = 0; i < ListedRows::kEquipShowRowCount; ++i) {
    const ListedRows::EquipShowRow& r = ListedRows::kEquipShowRows[i];
    EquipShow s;
    s.Id = r.Id;
    s.Reward = {r.Reward};
    s.Reward0 = ListedRows::TextList(r.Rewards[0]);
    s.Reward1 = ListedRows::TextList(r.Rewards[1]);
    s.Reward2 = ListedRows::TextList(r.Rewards[2]);
    s.Reward3 = ListedRows::TextList(r.Rewards[3]);
    s.Reward4 = ListedRows::TextList(r.Rewards[4]);
    s.Reward5 = ListedRows::TextList(r.Rewards[5]);
    s.LevelNeed = r.LevelNeed;
    s.EquipNeeds = ListedRows::TextList(r.EquipNeeds);
    table.Add(std::move(s));
  }
  map.Add(std::move(table));
}

}  // namespace PlanTable
