/*
 * Checks that a table of typed rows keeps insertion order, finds rows by id and class and refuses
 * duplicates, and that a map of tables refuses a second table of the same name.
 */
#include "table_store/config_base.h"

#include <gtest/gtest.h>

namespace {

struct RowA : PlanTable::ConfigBase {
  int32_t Value = 0;
};
struct RowB : PlanTable::ConfigBase {};

TEST(ConfigTable, KeepsBuildOrderAndFindsById) {
  auto table = PlanTable::ConfigTable::Make<RowA>("RowA", 3);
  for (int id : {5, 1, 3}) {
    RowA r;
    r.Id = id;
    r.Value = id * 10;
    table.Add(r);
  }
  auto rows = table.List<RowA>();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0]->Id, 5);
  EXPECT_EQ(rows[2]->Id, 3);
  ASSERT_NE(table.Get<RowA>(1), nullptr);
  EXPECT_EQ(table.Get<RowA>(1)->Value, 10);
  EXPECT_EQ(table.Get<RowA>(2), nullptr);
  EXPECT_EQ(table.Get<RowB>(1), nullptr);  // wrong row class never casts
  EXPECT_TRUE(table.List<RowB>().empty());
}

TEST(ConfigTable, DuplicatesAbortTheBuild) {
  auto table = PlanTable::ConfigTable::Make<RowA>("RowA", 2);
  RowA r;
  r.Id = 7;
  table.Add(r);
  EXPECT_THROW(table.Add(r), std::logic_error);
  // The row class is fixed by Make, so a row of another class is refused.
  EXPECT_THROW(table.Add(RowB{}), std::logic_error);

  PlanTable::TableMap map;
  map.Add(std::move(table));
  EXPECT_THROW(map.Add(PlanTable::ConfigTable::Make<RowA>("RowA", 0)), std::logic_error);
  ASSERT_NE(map.Find("RowA"), nullptr);
  // The refused table was empty, so a count of 1 shows that the first one stayed and that the
  // failed adds left no row behind.
  EXPECT_EQ(map.Find("RowA")->Count(), 1u);
  EXPECT_EQ(map.Find("Missing"), nullptr);
}

}  // namespace
