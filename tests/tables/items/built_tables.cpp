/*
 * Builds the shared item tables on first use and parses the id lists that tests write as text.
 */
#include "tests/tables/items/built_tables.h"

#include <sstream>

#include "tables/items/item_tables.h"

namespace PlanTable::Testing {

// The map is never deleted, so its rows stay valid until the process ends.
const TableMap& BuiltItemTables() {
  static const TableMap* map = [] {
    auto* m = new TableMap;
    // The store's order of these builders.
    BuildGroceryStore(*m);
    BuildExterior(*m);
    BuildEquipSlotStrength(*m);
    BuildRingStrength(*m);
    BuildLottery(*m);
    BuildEquipShow(*m);
    BuildSynthesis(*m);
    BuildEquipSlot(*m);
    BuildItem(*m);
    return m;
  }();
  return *map;
}

// Both ends of a range count, and std::stoi skips the blank after a comma: "1-3, 7" gives 1, 2, 3
// and 7.
std::set<int32_t> IdSet(const std::string& ranges) {
  std::set<int32_t> out;
  std::stringstream in(ranges);
  std::string part;
  while (std::getline(in, part, ',')) {
    const auto dash = part.find('-');
    const int32_t a = std::stoi(part.substr(0, dash));
    const int32_t b = dash == std::string::npos ? a : std::stoi(part.substr(dash + 1));
    for (int32_t i = a; i <= b; ++i) out.insert(i);
  }
  return out;
}

}  // namespace PlanTable::Testing
