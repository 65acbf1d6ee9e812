// Builder of the "EquipShow" table: 37 equipment collection sets, from equip_show_rows.cpp.
#include "tables/items/equip_show.h"
#include "tables/items/item_tables.h"
#include "tables/items/listed_rows.h"

namespace PlanTable {

void BuildEquipShow(TableMap& map) {
  using ListedRows::EquipShowRow;
  using ListedRows::TextList;
  // The lambda turns one listed row into one EquipShow and returns it by value. It sets the
  // columns but not Id, so Id must not be expected from the code below.
  ListedRows::BuildListedTable<EquipShow>(map, "EquipShow", ListedRows::kEquipShowRows,
                                          ListedRows::kEquipShowRowCount, [](const EquipShowRow& r) {
                                            EquipShow s;
                                            // Reward is a single text in the listed row; the
                                            // braces make it a list of one.
                                            s.Reward = {r.Reward};
                                            // Index i of the Rewards array goes to Reward<i>. The
                                            // six fields share one type, so swapped indexes would
                                            // still compile.
                                            s.Reward0 = TextList(r.Rewards[0]);
                                            s.Reward1 = TextList(r.Rewards[1]);
                                            s.Reward2 = TextList(r.Rewards[2]);
                                            s.Reward3 = TextList(r.Rewards[3]);
                                            s.Reward4 = TextList(r.Rewards[4]);
                                            s.Reward5 = TextList(r.Rewards[5]);
                                            s.LevelNeed = r.LevelNeed;
                                            s.EquipNeeds = TextList(r.EquipNeeds);
                                            return s;
                                          });
}

}  // namespace PlanTable
