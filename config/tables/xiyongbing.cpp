/*
 * Makes one row per listed item id, numbered from 1 in list order: item 819 gets Id 1 and item 822
 * gets Id 4.
 */
#include "config/rows/xiyongbing.h"
#include "config/tables/world_tables.h"

namespace PlanTable {

namespace {

// "低级佣兵券", "中级佣兵券", "高级佣兵券", "顶级佣兵券".
constexpr int32_t kNeedItems[] = {819, 820, 821, 822};

}  // namespace

void BuildXiyongbing(TableMap& map) {
  auto table = ConfigTable::Make<Xiyongbing>("Xiyongbing", std::size(kNeedItems));
  int32_t id = 0;
  for (int32_t item : kNeedItems) {
    Xiyongbing row;
    row.Id = ++id;
    row.NeedItem = item;
    table.Add(std::move(row));
  }
  map.Add(std::move(table));
}

}  // namespace PlanTable
