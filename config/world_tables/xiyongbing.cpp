/*
 * Builds a table with one Xiyongbing row for each item id in kNeedItems; the id is the only field
 * set here.
 */
#include "config/rows/xiyongbing.h"
#include "config/world_tables/cells.h"
#include "config/world_tables/world_tables.h"

namespace PlanTable {

namespace {

// "低级佣兵券", "中级佣兵券", "高级佣兵券", "顶级佣兵券".
constexpr int32_t kNeedItems[] = {819, 820, 821, 822};

}  // namespace

void BuildXiyongbing(TableMap& map) {
  AddNumberedRows<Xiyongbing>(map, kNeedItems, [](Xiyongbing& row, int32_t d) {
    row.NeedItem = d;
  });
}

}  // namespace PlanTable
