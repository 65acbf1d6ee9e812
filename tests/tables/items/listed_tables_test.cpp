/*
 * Checks the built tables one by one and against each other: row counts and absent ids for all of
 * them, then groupings, number rules and single values in Exterior, EquipShow, Lottery and
 * GroceryStore. Cells that pack numbers with '#' go through SplitInts, and the numbers that name
 * items are looked up in Item, so removing an Item row can fail a test here. The link also runs
 * the other way, since the appearances named by Item rows are counted against Exterior. All tests
 * only read the tables.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "tables/items/equip_show.h"
#include "tables/items/equip_slot.h"
#include "tables/items/equip_slot_strength.h"
#include "tables/items/exterior.h"
#include "tables/items/grocery_store.h"
#include "tables/items/item.h"
#include "tables/items/lottery.h"
#include "tables/items/ring_strength.h"
#include "tables/items/synthesis.h"
#include "tests/tables/items/built_tables.h"

namespace PlanTable::Testing {
namespace {

using Texts = std::vector<std::string>;

// Cuts the text at each '#' and converts the pieces: \"431#10#2#100\" gives 431, 10, 2 and 100. A
// text without '#' gives one number, while an empty piece makes std::stoi throw, so the result
// never has fewer than one element.
std::vector<int32_t> SplitInts(const std::string& text) {
  std::vector<int32_t> out;
  std::size_t start = 0;
  while (true) {
    const std::size_t hash = text.find('#', start);
    // On the last piece hash is npos, and hash - start is still a very large unsigned count, which
    // substr cuts off at the end of the text.
    out.push_back(std::stoi(text.substr(start, hash - start)));
    if (hash == std::string::npos) return out;
    start = hash + 1;
  }
}

TEST(ItemTables, CountsAndMissesInEveryTable) {
  struct Case {
    const char* table;
    std::size_t rows;
    std::vector<int32_t> absent;
  };
  // Besides 0 and the first id past the end, the lists name gaps. For Exterior these are
  // neighbours of the kind ranges tested below, such as 42 after 41 and 99 before 100.
  for (const Case& c : {Case{"GroceryStore", 143, {0, 114, 123, 146}}, {"Exterior", 85, {0, 42, 99, 109, 301, 324}},
                        {"EquipSlotStrength", 50, {0, 51}}, {"RingStrength", 45, {0, 46}},
                        {"Lottery", 145, {0, 146}}, {"EquipShow", 37, {0, 38}}, {"Synthesis", 290, {0, 291}},
                        {"EquipSlot", 20, {0, 21}}, {"Item", 878, {0, 47, 924}}}) {
    const ConfigTable* t = BuiltItemTables().Find(c.table);
    ASSERT_NE(t, nullptr) << c.table;
    EXPECT_EQ(t->Count(), c.rows) << c.table;
    for (int32_t id : c.absent) EXPECT_EQ(t->Find(id), nullptr) << c.table << " " << id;
    EXPECT_EQ(t->Find(-1), nullptr) << c.table;
    EXPECT_EQ(t->Find(1000000), nullptr) << c.table;
  }
  // Names must come back in exactly this order, so adding, renaming or moving a table in the build
  // means changing this list.
  EXPECT_EQ(BuiltItemTables().Names(), (std::vector<std::string>{"GroceryStore", "Exterior", "EquipSlotStrength",
                                                                 "RingStrength", "Lottery", "EquipShow", "Synthesis",
                                                                 "EquipSlot", "Item"}));
}

TEST(ExteriorTable, KindsPicturesAndBonuses) {
  const auto rows = Rows<Exterior>("Exterior");
  std::map<int32_t, std::set<int32_t>> byKind;
  for (const Exterior* r : rows) {
    byKind[r->Type1].insert(r->Id);
    EXPECT_EQ(r->Attribute1.size(), r->Type1 == 5 ? 4u : 3u) << r->Id;
  }
  EXPECT_EQ(byKind[1], IdSet("1-41,311"));
  EXPECT_EQ(byKind[2], IdSet("100-108"));
  EXPECT_EQ(byKind[3], IdSet("302-310"));
  EXPECT_EQ(byKind[4], IdSet("200-212"));
  EXPECT_EQ(byKind[5], IdSet("312-323"));
  // The lookups above would create a missing kind, but each was compared with a filled set, so a
  // size of 5 means that no other Type1 occurs.
  EXPECT_EQ(byKind.size(), 5u);
  auto row = [](int32_t id) { return Row<Exterior>("Exterior", id); };
  EXPECT_EQ(row(17)->Effects, "P17");
  EXPECT_EQ(row(16)->Effects, "p16");
  EXPECT_EQ(row(21)->Effects, "pp1");
  EXPECT_EQ(row(311)->Effects, "pp22");
  // The trailing space belongs to the stored name here and in row 26; trimming names while
  // building the table would break both checks.
  EXPECT_EQ(row(23)->Name, "活在裆下 ");
  EXPECT_EQ(row(26)->Name, "破坏者 ");
  // Names are not unique across kinds: row 16 is of kind 1 and row 201 of kind 4, yet they share
  // one name.
  EXPECT_EQ(row(16)->Name, "沙城城主");
  EXPECT_EQ(row(201)->Name, "沙城城主");
  // The same leading number may occur twice in one row, so these lists cannot be turned into a map
  // keyed by it without losing an entry.
  EXPECT_EQ(row(302)->Attribute1, (Texts{"3#3", "4#5", "3#3"}));
  EXPECT_EQ(row(209)->Attribute1, (Texts{"3#0", "4#9", "10#3"}));
  EXPECT_EQ(row(12)->Attribute1, (Texts{"1#200", "2#100", "14#3"}));
  EXPECT_EQ(row(313)->Effects, "1");
  EXPECT_EQ(row(314)->Effects, "3");
  EXPECT_EQ(row(108)->Effects, "特效14");
  EXPECT_EQ(row(212)->Effects, "CH13");
  EXPECT_EQ(row(305)->Effects, "11");
  EXPECT_EQ(row(323)->Attribute1, (Texts{"1#500", "3#15", "4#15", "14#5"}));
  // Frames name ids 1 and 2 first, with equal values except frame 12.
  int shared = 0;
  for (const Exterior* r : rows) {
    if (r->Type1 != 1) continue;
    EXPECT_EQ(r->Attribute1[0].substr(0, 2), "1#");
    EXPECT_EQ(r->Attribute1[1].substr(0, 2), "2#");
    // substr(2) drops the prefix checked just above, so \"1#160\" and \"2#160\" both leave
    // \"160\". Row 12 is exempt because it holds 200 and 100.
    if (r->Id != 12) {
      EXPECT_EQ(r->Attribute1[0].substr(2), r->Attribute1[1].substr(2)) << r->Id;
    }
    if (r->Attribute1 == Texts{"1#160", "2#160", "3#5"}) ++shared;
  }
  EXPECT_EQ(shared, 24);
  // One or two vouchers for every appearance; three have one.
  std::map<int32_t, int> vouchers;
  for (const Item* it : Rows<Item>("Item")) {
    if (it->Shape == 6) ++vouchers[SplitInts(it->Appearance)[0]];
  }
  // Exterior has 85 rows as well, and the Vouchers test demands that each named id exists there,
  // so together they prove that no appearance lacks a voucher. The 82 ids with two vouchers and 3
  // with one add up to the 167 rows of Shape 6.
  ASSERT_EQ(vouchers.size(), 85u);
  std::set<int32_t> single;
  for (const auto& [id, n] : vouchers) {
    if (n == 1) single.insert(id);
    EXPECT_TRUE(n == 1 || n == 2) << id;
  }
  EXPECT_EQ(single, IdSet("19,20,311"));
}

TEST(EquipShowTable, BonusesFollowTheStarProgression) {
  const auto rows = Rows<EquipShow>("EquipShow");
  ASSERT_EQ(rows.size(), 37u);
  // These sets gain their extra attribute from star 2 on; the others gain it at star 4.
  const std::set<int32_t> early = IdSet("10-14,32-37");
  // The index is the star. Set 18 starts with \"1#20\", so it must have \"1#60\" at star 2 and
  // \"1#200\" at star 5.
  const int multiplier[6] = {1, 2, 3, 5, 7, 10};
  for (const EquipShow* r : rows) {
    const std::vector<const Texts*> bonus = {&r->Reward0, &r->Reward1, &r->Reward2,
                                             &r->Reward3, &r->Reward4, &r->Reward5};
    ASSERT_EQ(r->Reward0.size(), 2u) << r->Id;
    ASSERT_EQ(r->Reward.size(), 1u);
    EXPECT_EQ(SplitInts(r->Reward[0])[0], 1) << r->Id;
    for (int star = 0; star < 6; ++star) {
      // Only the first two entries scale with the multiplier. Entries at index 2 and 3 follow the
      // separate rule checked after this loop.
      for (std::size_t i = 0; i < 2; ++i) {
        const auto base = SplitInts(r->Reward0[i]);
        const auto got = SplitInts((*bonus[star])[i]);
        EXPECT_EQ(got[0], base[0]) << r->Id << " star " << star;
        EXPECT_EQ(got[1], base[1] * multiplier[star]) << r->Id << " star " << star;
      }
    }
    // The extra attribute: x with e at star 4 and 2e at star 5 (late shape), or e, 2e, e + 3e, 5e
    // from star 2 (early shape).
    const std::vector<std::size_t> sizes = {r->Reward0.size(), r->Reward1.size(), r->Reward2.size(),
                                            r->Reward3.size(), r->Reward4.size(), r->Reward5.size()};
    if (early.count(r->Id)) {
      EXPECT_EQ(sizes, (std::vector<std::size_t>{2, 2, 3, 3, 4, 3})) << r->Id;
      // The entry at star 2 serves as the unit e for the later stars. Set 10 has \"11#1\" there,
      // so star 3 gives \"11#2\", star 4 splits into \"11#1\" and \"11#3\", and star 5 gives
      // \"11#5\".
      const auto e = SplitInts(r->Reward2[2]);
      EXPECT_EQ(SplitInts(r->Reward3[2]), (std::vector<int32_t>{e[0], 2 * e[1]}));
      EXPECT_EQ(SplitInts(r->Reward4[2]), (std::vector<int32_t>{e[0], e[1]}));
      EXPECT_EQ(SplitInts(r->Reward4[3]), (std::vector<int32_t>{e[0], 3 * e[1]}));
      EXPECT_EQ(SplitInts(r->Reward5[2]), (std::vector<int32_t>{e[0], 5 * e[1]}));
    } else {
      EXPECT_EQ(sizes, (std::vector<std::size_t>{2, 2, 2, 2, 3, 3})) << r->Id;
      // In this shape the unit first appears at star 4: set 17 ends with \"6#10\" at star 5, so
      // its star 4 entry must be \"6#5\".
      const auto e = SplitInts(r->Reward4[2]);
      EXPECT_EQ(SplitInts(r->Reward5[2]), (std::vector<int32_t>{e[0], 2 * e[1]}));
    }
    for (const std::string& member : r->EquipNeeds) {
      EXPECT_NE(Row<Item>("Item", std::stoi(member)), nullptr) << r->Id << " " << member;
    }
  }
  auto set = [](int32_t id) { return Row<EquipShow>("EquipShow", id); };
  EXPECT_EQ(set(18)->Reward0, (Texts{"1#20", "1#20"}));
  EXPECT_EQ(set(17)->Reward5, (Texts{"1#190", "2#200", "6#10"}));
  EXPECT_EQ(set(10)->Reward4, (Texts{"3#7", "4#7", "11#1", "11#3"}));
  EXPECT_EQ(set(1)->LevelNeed, 1);
  EXPECT_EQ(set(37)->LevelNeed, 49);
  EXPECT_EQ(set(37)->Reward, (Texts{"1#6000000"}));

  // Member counts and the id offsets between the sets of one series.
  const std::vector<std::size_t> pieces = {5, 7, 7, 9, 9, 9, 8};
  for (int32_t id = 1; id <= 7; ++id) EXPECT_EQ(set(id)->EquipNeeds.size(), pieces[id - 1]) << id;
  struct Series {
    int32_t base;
    std::vector<std::pair<int32_t, int32_t>> setAndOffset;
  };
  // Each pair names a set and the amount added to every member id of the base set. The offset
  // grows by 5 from set to set in the series of set 10 and by 1 in the other series.
  for (const Series& s : {Series{8, {{15, 1}, {16, 2}, {17, 3}}},
                          Series{9, {{18, 1}, {19, 2}, {20, 3}, {21, 4}, {22, 5}}},
                          Series{10, {{11, 5}, {12, 10}, {13, 15}, {14, 20}}},
                          Series{25, {{26, 1}, {27, 2}, {28, 3}, {29, 4}, {30, 5}}},
                          Series{31, {{32, 1}, {33, 2}, {34, 3}, {35, 4}, {36, 5}, {37, 6}}}}) {
    for (const auto& [id, offset] : s.setAndOffset) {
      const Texts& base = set(s.base)->EquipNeeds;
      const Texts& members = set(id)->EquipNeeds;
      ASSERT_EQ(members.size(), base.size()) << id;
      for (std::size_t i = 0; i < base.size(); ++i) {
        // Members are compared by position, so the order inside EquipNeeds matters: reordering the
        // pieces of one set breaks the match even if the ids stay the same.
        EXPECT_EQ(std::stoi(members[i]), std::stoi(base[i]) + offset) << id;
      }
    }
  }
}

TEST(LotteryTable, PoolsFiguresAndPrizes) {
  const auto rows = Rows<Lottery>("Lottery");
  ASSERT_EQ(rows.size(), 145u);
  std::map<int32_t, std::set<int32_t>> pools;
  std::map<int32_t, int> onlyPerPool;
  int zeroConsumption = 0, zeroShield = 0;
  std::set<int32_t> bothFigures;
  for (const Lottery* r : rows) {
    pools[r->Group].insert(r->Id);
    if (r->only) ++onlyPerPool[r->Group];
    if (r->Consumption == 0) ++zeroConsumption;
    if (r->Shield == 0) ++zeroShield;
    if (r->Consumption != 0 && r->Shield != 0) bothFigures.insert(r->Id);
    if (r->Group == 2) {
      EXPECT_EQ(r->Shield, 0) << r->Id;
    }
    // The first number must be an existing Item id and the second at least 1, as in \"186#2\" for
    // row 1.
    const auto parts = SplitInts(r->Item);
    ASSERT_EQ(parts.size(), 2u) << r->Id;
    EXPECT_NE(Row<Item>("Item", parts[0]), nullptr) << r->Id;
    EXPECT_GE(parts[1], 1) << r->Id;
  }
  // The three ranges hold 58 + 25 + 62 = 145 ids, which is the row count, so there is no fourth
  // pool.
  EXPECT_EQ(pools[1], IdSet("1-58"));
  EXPECT_EQ(pools[2], IdSet("59-83"));
  EXPECT_EQ(pools[3], IdSet("84-145"));
  EXPECT_EQ(onlyPerPool, (std::map<int32_t, int>{{1, 22}, {2, 8}, {3, 30}}));
  // With 145 rows, 48 have a Consumption and 67 a Shield. Nine have both, which leaves 39 rows
  // with neither.
  EXPECT_EQ(zeroConsumption, 97);
  EXPECT_EQ(zeroShield, 78);
  EXPECT_EQ(bothFigures, IdSet("102-110"));

  auto row = [](int32_t id) { return Row<Lottery>("Lottery", id); };
  EXPECT_EQ(row(1)->Item, "186#2");
  EXPECT_EQ(row(1)->Consumption, 1000);
  EXPECT_EQ(row(17)->Item, "1#200000");
  EXPECT_EQ(row(19)->Item, "2#200");
  EXPECT_EQ(row(43)->Item, row(51)->Item);
  EXPECT_EQ(row(43)->Shield, 20000);
  EXPECT_EQ(row(51)->Shield, 1000);
  EXPECT_EQ(row(125)->Item, "54#1");
  EXPECT_EQ(row(125)->Consumption, 200000);
  EXPECT_TRUE(row(145)->only);
  EXPECT_EQ(row(145)->Item, "213#1");
  // The last four rows repeat the items of rows 109 to 112, since 142 - 33 = 109.
  for (int32_t id = 142; id <= 145; ++id) EXPECT_EQ(row(id)->Item, row(id - 33)->Item) << id;
  // The 战神 runs list +n pieces as base id + n, in the fixed kind order.
  const int32_t bases[9] = {187, 205, 223, 242, 261, 279, 297, 315, 333};
  for (auto [first, n] : {std::pair{59, 3}, {84, 3}, {93, 4}, {102, 5}, {111, 8}}) {
    // Row first + k holds item bases[k] + n: row 59 gives 187 + 3 = 190, and row 112 gives 205 + 8
    // = 213, the same item that row 145 repeats.
    for (int32_t k = 0; k < 9; ++k) EXPECT_EQ(SplitInts(row(first + k)->Item)[0], bases[k] + n) << first + k;
  }
}

TEST(GroceryStoreTable, TownsGoodsAndLimits) {
  const auto rows = Rows<GroceryStore>("GroceryStore");
  ASSERT_EQ(rows.size(), 143u);
  std::map<int32_t, int> perTown;
  std::map<int32_t, int> perCurrency;
  std::map<int32_t, std::set<int32_t>> byMax;
  std::set<int32_t> countNotOne;
  for (const GroceryStore* r : rows) {
    ++perTown[r->City];
    byMax[r->Max].insert(r->Id);
    // The four numbers are goods id, goods count, currency id and price: \"431#10#2#100\" offers
    // ten of item 431 for 100 of item 2. Both ids must exist in Item.
    const auto p = SplitInts(r->GoodsInfo);
    ASSERT_EQ(p.size(), 4u) << r->Id;
    EXPECT_NE(Row<Item>("Item", p[0]), nullptr) << r->Id;
    EXPECT_NE(Row<Item>("Item", p[2]), nullptr) << r->Id;
    EXPECT_GE(p[1], 1);
    EXPECT_GE(p[3], 1);
    if (p[1] != 1) countNotOne.insert(r->Id);
    ++perCurrency[p[2]];
    // Skill books are sold for gold, one at a time.
    if (Row<Item>("Item", p[0])->StdMode == 4) {
      EXPECT_EQ(p[2], 1) << r->Id;
      EXPECT_EQ(r->Max, 1) << r->Id;
    }
    if (r->City == 1) {
      EXPECT_EQ(p[2], 1) << r->Id;
    }
    if (r->City == 8) {
      EXPECT_EQ(p[2], 2) << r->Id;
    }
  }
  // Comparing whole maps rules out further towns and currencies, and each map adds up to the 143
  // rows.
  EXPECT_EQ(perTown, (std::map<int32_t, int>{{1, 19}, {2, 17}, {3, 25}, {4, 21}, {5, 16}, {6, 16}, {7, 16}, {8, 13}}));
  EXPECT_EQ(perCurrency, (std::map<int32_t, int>{{1, 111}, {2, 28}, {72, 2}, {429, 1}, {434, 1}}));
  EXPECT_EQ(countNotOne, IdSet("113"));
  // The groups from here to Max -1 hold 17 + 2 + 2 + 5 + 1 + 2 + 2 + 112 = 143 rows, so no other
  // Max value occurs.
  EXPECT_EQ(byMax[1].size(), 17u);
  EXPECT_EQ(byMax[2], IdSet("132,141"));
  EXPECT_EQ(byMax[5], IdSet("139,140"));
  EXPECT_EQ(byMax[10], IdSet("133-136,138"));
  EXPECT_EQ(byMax[50], IdSet("80"));
  EXPECT_EQ(byMax[100], IdSet("137,143"));
  EXPECT_EQ(byMax[500], IdSet("112,113"));
  EXPECT_EQ(byMax[-1].size(), 112u);
  for (int32_t id = 133; id <= 142; ++id) {
    // These ten rows offer items 819 to 828 in order, as 133 + 686 = 819, so an id shift in either
    // table breaks the link.
    EXPECT_EQ(SplitInts(Row<GroceryStore>("GroceryStore", id)->GoodsInfo)[0], id + 686) << id;
  }
  EXPECT_EQ(Row<GroceryStore>("GroceryStore", 113)->GoodsInfo, "431#10#2#100");
  EXPECT_EQ(Row<GroceryStore>("GroceryStore", 144)->GoodsInfo, "923#1#429#3");
  EXPECT_EQ(Row<GroceryStore>("GroceryStore", 118)->GoodsInfo, "72#1#1#1100000");
  EXPECT_EQ(Row<GroceryStore>("GroceryStore", 36)->GoodsInfo, "134#1#1#5000");
  EXPECT_EQ(Row<GroceryStore>("GroceryStore", 103)->GoodsInfo, "142#1#1#5000");
  // 113 and 115 are neighbours in build order.
  for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
    if (rows[i]->Id == 113) {
      EXPECT_EQ(rows[i + 1]->Id, 115);
    }
  }
}

}  // namespace
}  // namespace PlanTable::Testing
