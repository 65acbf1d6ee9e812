// Builder of the "EquipSlotStrength" table: one row per worn-slot level 1 to 50.
#include <string>

#include "table_store/cell_text.h"
#include "tables/items/equip_slot_strength.h"
#include "tables/items/item_tables.h"

namespace PlanTable {

void BuildEquipSlotStrength(TableMap& map) {
  constexpr int64_t kEarlyGold[11] = {5000, 10000, 20000, 40000, 80000, 120000, 160000, 200000, 300000, 500000, 700000};
  ConfigTable table = ConfigTable::Make<EquipSlotStrength>("EquipSlotStrength", 50);
  for (int32_t level = 1; level <= 50; ++level) {
    EquipSlotStrength r;
    r.Id = level;
    // The rule takes over at level 12 with 1,500,000 and reaches 20,500,000 at level 50.
    r.NeedGold = level <= 11 ? kEarlyGold[level - 1] : int64_t{500000} * (level - 9);
    r.Item = CellText({431, 5 * level});
    // Integer division makes the steps: levels 1 to 3 give 1, 7 to 9 give 3, 10 and 11 give 4, 20
    // and 21 give 9. From 22 on it rises by one per level, from 10 to 38.
    if (level <= 9) {
      r.Attribute = (level + 2) / 3;
    } else if (level <= 21) {
      r.Attribute = level / 2 - 1;
    } else {
      r.Attribute = level - 12;
    }
    r.RewardAttribute.reserve(level >= 7 ? 4 : 2);
    // The two values add up to the level and grow in turn: level 1 gives 0 and 1, level 2 gives 1
    // and 1.
    r.RewardAttribute.push_back(CellText({3, level / 2}));
    r.RewardAttribute.push_back(CellText({4, (level + 1) / 2}));
    if (level >= 7) {
      r.RewardAttribute.push_back(CellText({1, 5 * (level - 6)}));
      r.RewardAttribute.push_back(CellText({2, 5 * (level - 6)}));
    }
    table.Add(std::move(r));
  }
  map.Add(std::move(table));
}

}  // namespace PlanTable
