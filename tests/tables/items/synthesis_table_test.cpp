/*
 * Checks the item-upgrade data both as raw rows, read through Rows and Row, and through the
 * lookups of one shared ItemIndexes. The recipe tests treat each row as a step from the consumed
 * item to the made one, prove that the steps form separate chains, then spot-check prices and ids
 * without a recipe. The ring test folds 45 rows into three lines of 15 and compares their costs
 * level by level.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "tables/items/item.h"
#include "tables/items/item_indexes.h"
#include "tables/items/ring_strength.h"
#include "tables/items/synthesis.h"
#include "tests/tables/items/built_tables.h"

namespace PlanTable::Testing {
namespace {

// Built on the first call and kept for the tests after it, so the indexes are computed once per
// process.
const ItemIndexes& Indexes() {
  static const ItemIndexes idx(BuiltItemTables());
  return idx;
}

// Kind family of a StdMode: codes of one kind count as one.
int32_t KindOf(int32_t stdMode) {
  // An unlisted code yields -1. Codes 5 and 6 both give 2, so a recipe may move between them
  // without changing kind.
  static const std::map<int32_t, int32_t> kinds = {{5, 2},  {6, 2},  {10, 1}, {15, 3}, {19, 6}, {20, 6},
                                                   {22, 5}, {23, 5}, {24, 4}, {26, 4}, {30, 7}, {52, 9},
                                                   {62, 9}, {53, 17}, {54, 8}, {64, 8}};
  auto it = kinds.find(stdMode);
  return it == kinds.end() ? -1 : it->second;
}

TEST(SynthesisTable, RecipesFormThirtySixChains) {
  const auto rows = Rows<Synthesis>("Synthesis");
  ASSERT_EQ(rows.size(), 290u);
  std::set<int32_t> deducts, rewards;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Synthesis* r = rows[i];
    EXPECT_EQ(r->Id, static_cast<int32_t>(i + 1));
    const Item* from = Row<Item>("Item", r->Deduct);
    const Item* to = Row<Item>("Item", r->Reward);
    ASSERT_NE(from, nullptr) << r->Id;
    ASSERT_NE(to, nullptr) << r->Id;
    EXPECT_EQ(KindOf(from->StdMode), KindOf(to->StdMode)) << r->Id;
    // Two unlisted codes would both give -1 and pass the line above, so unknown kinds are rejected
    // here.
    EXPECT_NE(KindOf(from->StdMode), -1) << r->Id;
    deducts.insert(r->Deduct);
    rewards.insert(r->Reward);
  }
  // With 290 distinct sources and 290 distinct results, no item feeds or comes from two recipes,
  // so chains neither branch nor merge.
  EXPECT_EQ(deducts.size(), 290u);
  EXPECT_EQ(rewards.size(), 290u);

  // Chain starts are sources that nothing makes; following the recipes from each ends at a top.
  std::set<int32_t> starts, tops, visited;
  for (int32_t d : deducts) {
    if (!rewards.count(d)) starts.insert(d);
  }
  for (int32_t start : starts) {
    int32_t id = start;
    while (const Synthesis* s = Indexes().GetCombineCnf(id)) {
      // A repeated id ends the test here; on a cycle the walk would otherwise run forever.
      ASSERT_TRUE(visited.insert(id).second) << "loop at " << id;
      id = s->Reward;
    }
    tops.insert(id);
  }
  EXPECT_EQ(starts.size(), 36u);
  EXPECT_EQ(tops.size(), 36u);
  // A closed ring of recipes has no start and is not walked, so its sources would be missing from
  // visited.
  EXPECT_EQ(visited, deducts);
  EXPECT_EQ(tops, IdSet("202,220,239,258,276,294,312,330,348,352,356,360,364,368,372,376,380,386,392,398,404,"
                        "410,416,422,428,433,97-101,446,456,466,476,486"));
}

TEST(SynthesisTable, PricesAndIndexLookups) {
  struct Case {
    int32_t deduct, reward, money;
  };
  for (const Case& c : {Case{185, 186, 1000}, {187, 188, 4000}, {190, 191, 20000}, {191, 192, 20000}, {192, 193, 40000},
                        {238, 239, 4000000}, {257, 258, 4000000}, {347, 348, 3000000}, {349, 350, 200},
                        {351, 352, 800}, {427, 428, 2000}, {432, 433, 2000}, {77, 82, 200}, {96, 101, 1200},
                        {109, 437, 2000}, {110, 447, 1000}, {111, 457, 1000}, {113, 467, 1000}, {112, 477, 500},
                        {485, 486, 500}}) {
    const Synthesis* s = Indexes().GetCombineCnf(c.deduct);
    ASSERT_NE(s, nullptr) << c.deduct;
    EXPECT_EQ(s->Reward, c.reward) << c.deduct;
    EXPECT_EQ(s->Money, c.money) << c.deduct;
  }
  EXPECT_EQ(Row<Synthesis>("Synthesis", 221)->Deduct, 77);
  EXPECT_EQ(Row<Synthesis>("Synthesis", 241)->Deduct, 109);
  EXPECT_EQ(Indexes().combineMap().size(), 290u);
  // 202, 433, 101 and 446 are chain tops: recipes make them but none consumes them.
  for (int32_t id : {202, 433, 101, 446, 118, 489, 707, 1, 0, 924}) {
    EXPECT_EQ(Indexes().GetCombineCnf(id), nullptr) << id;
  }
}

TEST(RingStrengthTable, OneRowPerRiseOfEachLine) {
  const auto rows = Rows<RingStrength>("RingStrength");
  ASSERT_EQ(rows.size(), 45u);
  std::set<int32_t> rings;
  for (const RingStrength* r : rows) {
    rings.insert(r->RingId);
    const Item* ring = Row<Item>("Item", r->RingId);
    ASSERT_NE(ring, nullptr);
    EXPECT_FALSE(ring->BuffInfo.empty()) << r->RingId;
    // The same level in the three lines costs the same.
    const int32_t level = (r->Id - 1) % 15;
    // Rows 1, 16 and 31 all give level 0 and are compared with row 1.
    EXPECT_EQ(r->StrengthNeed, Row<RingStrength>("RingStrength", level + 1)->StrengthNeed);
  }
  EXPECT_EQ(rings, IdSet("489-503,505-519,521-535"));
  struct Case {
    int32_t ring;
    const char* need;
  };
  for (const Case& c : {Case{489, "1#200000"}, {491, "1#800000"}, {492, "72#1"}, {508, "72#1"}, {524, "72#1"},
                        {497, "72#7"}, {502, "72#17"}, {503, "72#20"}, {535, "72#20"}}) {
    ASSERT_NE(Indexes().GetRingStrength(c.ring), nullptr) << c.ring;
    EXPECT_EQ(Indexes().GetRingStrength(c.ring)->StrengthNeed, c.need) << c.ring;
  }
  EXPECT_EQ(Indexes().GetRingStrength(505)->Id, 16);
  // 504, 520 and 536 are the ids just past the last source of each line.
  for (int32_t id : {504, 520, 536, 488, 537, 117}) EXPECT_EQ(Indexes().GetRingStrength(id), nullptr) << id;
}

}  // namespace
}  // namespace PlanTable::Testing
