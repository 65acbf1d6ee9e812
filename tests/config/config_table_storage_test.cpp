// How a design table keeps its rows: together, never moved once added, found by any id, and
// made in place by Emplace.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "table_store/config_base.h"

namespace {

struct Wide : PlanTable::ConfigBase {
  std::string Text;
  std::vector<int32_t> Cells;
};
struct Other : PlanTable::ConfigBase {};

TEST(ConfigTableStorage, RowsStayPutPastTheCapacityAndEveryIdIsFound) {
  auto table = PlanTable::ConfigTable::Make<Wide>("Wide", 2);
  std::vector<const Wide*> added;
  // Zero, a negative id and both 32-bit limits show that these values are not reserved as markers.
  // 0, 16, 32 and 48 share their low four bits, so they would collide if ids were masked to
  // sixteen slots.
  const std::vector<int32_t> ids = {0, -1, INT32_MIN, INT32_MAX, 7, 16, 32, 48};
  for (int32_t id : ids) {
    Wide w;
    w.Id = id;
    w.Text = "row " + std::to_string(id) + " with a text too long for a short string";
    // Add returns the stored row, whose address is kept while the table grows from a capacity of 2
    // to 308 rows.
    added.push_back(&table.Add(std::move(w)));
  }
  for (int32_t id = 100; id < 400; ++id) {  // far beyond the capacity given
    Wide w;
    // These ids run 300, 303 and so on up to 1197, so the 301 looked up below is a gap inside the
    // range in use.
    w.Id = id * 3;
    added.push_back(&table.Add(w));
  }
  ASSERT_EQ(table.Count(), added.size());
  for (size_t i = 0; i < added.size(); ++i) {
    EXPECT_EQ(table.Find(added[i]->Id), added[i]) << added[i]->Id;  // never moved
    EXPECT_EQ(table.Rows()[i].get(), added[i]);                     // build order
  }
  EXPECT_EQ(table.Get<Wide>(INT32_MIN)->Text, "row -2147483648 with a text too long for a short string");
  EXPECT_EQ(table.Find(1), nullptr);
  EXPECT_EQ(table.Find(301), nullptr);
  // Id 0 is present, so the null comes from asking for the wrong row class.
  EXPECT_EQ(table.Get<Other>(0), nullptr);
}

TEST(ConfigTableStorage, EmplaceMakesTheRowInItsPlace) {
  auto table = PlanTable::ConfigTable::Make<Wide>("Wide", 4);
  Wide& row = table.Emplace<Wide>(12);
  EXPECT_EQ(row.Id, 12);
  EXPECT_TRUE(row.Text.empty());
  row.Text = "filled afterwards";
  row.Cells = {1, 2};
  EXPECT_EQ(table.Get<Wide>(12)->Text, "filled afterwards");
  // A refused id or class must leave the table as it was, which the final count of 1 confirms.
  EXPECT_THROW(table.Emplace<Wide>(12), std::logic_error);
  Wide again;
  again.Id = 12;
  EXPECT_THROW(table.Add(again), std::logic_error);
  EXPECT_THROW(table.Emplace<Other>(13), std::logic_error);
  EXPECT_EQ(table.Count(), 1u);
}

TEST(ConfigTableStorage, RowHandlesShareTheRows) {
  std::shared_ptr<const PlanTable::ConfigBase> kept;
  {
    auto table = PlanTable::ConfigTable::Make<Wide>("Wide", 1);
    table.Emplace<Wide>(5).Text = "still here after the table";
    PlanTable::ConfigTable copy = table;  // copies share the rows
    EXPECT_EQ(copy.Find(5), table.Find(5));
    // The handle shares ownership, so the row outlives both tables, which are destroyed at the
    // closing brace.
    kept = table.Rows().front();
  }
  // Handles are typed as the base class; the cast is valid because the row was made as Wide.
  EXPECT_EQ(static_cast<const Wide*>(kept.get())->Text, "still here after the table");
}

}  // namespace
