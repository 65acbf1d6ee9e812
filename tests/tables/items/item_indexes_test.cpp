/*
 * Builds small in-memory tables, hands them to ItemIndexes and checks the lookups by Synthesis
 * Deduct and by RingStrength RingId, with a repeated key, unknown keys and a map that holds
 * neither table.
 */
#include "tables/items/item_indexes.h"

#include <gtest/gtest.h>

namespace PlanTable {
namespace {

TEST(ItemIndexes, LaterRowWithSameKeyWinsAndMissesAreNull) {
  TableMap map;
  auto syn = ConfigTable::Make<Synthesis>("Synthesis", 3);
  // Rows 1 and 3 share Deduct 185, so the row added last must answer: 185 gives Id 3, and the map
  // holds 2 keys, not 3.
  for (auto [id, deduct, reward] : {std::tuple{1, 185, 186}, {2, 186, 187}, {3, 185, 999}}) {
    Synthesis s;
    s.Id = id;
    s.Deduct = deduct;
    s.Reward = reward;
    syn.Add(s);
  }
  map.Add(std::move(syn));
  auto ring = ConfigTable::Make<RingStrength>("RingStrength", 1);
  RingStrength r;
  r.Id = 1;
  r.RingId = 489;
  ring.Add(r);
  map.Add(std::move(ring));

  ItemIndexes idx(map);
  ASSERT_NE(idx.GetCombineCnf(185), nullptr);
  EXPECT_EQ(idx.GetCombineCnf(185)->Id, 3);
  EXPECT_EQ(idx.GetCombineCnf(186)->Reward, 187);
  EXPECT_EQ(idx.GetCombineCnf(187), nullptr);
  EXPECT_EQ(idx.combineMap().size(), 2u);
  EXPECT_EQ(idx.GetRingStrength(489)->Id, 1);
  EXPECT_EQ(idx.GetRingStrength(1), nullptr);
}

TEST(ItemIndexes, MissingTablesGiveEmptyIndexes) {
  TableMap map;
  ItemIndexes idx(map);
  EXPECT_EQ(idx.GetCombineCnf(185), nullptr);
  EXPECT_EQ(idx.GetRingStrength(489), nullptr);
}

}  // namespace
}  // namespace PlanTable
