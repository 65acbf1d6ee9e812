/*
 * Pins the built Item table to literal expectations: which ids exist, how they divide by StdMode
 * and Shape, and which columns each family of rows fills. Many checks collect ids through
 * IdsWhere, which scans the whole table, and compare the set with a range list expanded by IdSet;
 * single rows are fetched by id through It. The tests only read the rows, so they need no order
 * among themselves. The voucher test also looks into the Exterior table, so a change there can
 * fail a test here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "tables/items/item.h"
#include "tests/tables/items/built_tables.h"

namespace PlanTable::Testing {
namespace {

// Gives null for an id without a row, so a direct use such as It(1)->Looks holds only for ids that
// RowsAndIdGaps shows to be present.
const Item* It(int32_t id) { return Row<Item>("Item", id); }

// The predicate is a plain function pointer, so a lambda passed here must capture nothing. The ids
// come back sorted and unique, ready to compare with a set from IdSet.
std::set<int32_t> IdsWhere(bool (*pred)(const Item&)) {
  std::set<int32_t> out;
  for (const Item* r : Rows<Item>("Item")) {
    if (pred(*r)) out.insert(r->Id);
  }
  return out;
}

// Equipment means exactly these StdMode values in this test. A new gear mode has to be added here
// too, or the checks that split on IsEquipment count its rows on the other side.
const std::set<int32_t> kEquipmentModes = {5, 6, 10, 15, 19, 20, 22, 23, 24, 26, 30, 52, 54, 62, 64};
bool IsEquipment(const Item& r) { return kEquipmentModes.count(r.StdMode) > 0; }

TEST(ItemTable, RowsAndIdGaps) {
  const auto rows = Rows<Item>("Item");
  ASSERT_EQ(rows.size(), 878u);
  EXPECT_EQ(rows.front()->Id, 1);
  EXPECT_EQ(rows.back()->Id, 923);
  std::set<int32_t> missing;
  // The gaps hold 3 + 13 + 16 + 8 + 5 = 45 ids, and 923 - 45 gives the 878 rows expected above.
  for (int32_t id = 1; id <= 923; ++id) {
    if (It(id) == nullptr) missing.insert(id);
  }
  EXPECT_EQ(missing, IdSet("47-49,59-71,169-184,542-549,595-599"));
  // The strict comparison proves that the rows are stored in id order and that no id occurs twice.
  for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_LT(rows[i - 1]->Id, rows[i]->Id);
  for (int32_t id : {0, -1, 47, 595, 924}) EXPECT_EQ(It(id), nullptr) << id;
}

TEST(ItemTable, IdsOfEveryStdMode) {
  const std::map<int32_t, std::string> expected = {
      {0, "28-36,39-43,539"},
      {4, "4-27,50-54,537,538"},
      {5, "118,123,127,132,137,141,146,151,155,221-239,377-380,731-742"},
      {6, "369-372,417-422,432,433"},
      {10, "119,133,142,159,203-220,423-428,719-730"},
      {15, "128,147,160,185-202,373-376,381-386,697-699,707-718"},
      {19, "130,261-276,755-766"},
      {20, "116,121,125,135,139,144,149,153,158,163,166,259,260,349-352,387-392"},
      {22, "117,120,124,129,134,138,143,148,152,164,295-312,353-356,393-398,489-536,703-705,779-790"},
      {23, "156,161"},
      {24, "115,126,145,165,700-702"},
      {26, "122,131,136,140,150,154,157,162,277-294,357-360,399-404,767-778"},
      {30, "77-101,240-258,743-754"},
      {31, "46,75,105,107,108,114,434,435,540,541,550-594,600-696,706,895-897,899-922"},
      {42, "44"},
      {52, "168,331-334,365-368,405-410,803"},
      {53, "109-113,437-486"},
      {54, "167,313-316,361-364,411-416,791"},
      {62, "335-348,804-814"},
      {64, "317-330,792-802"},
      {65, "832-894"},
      {99, "1-3,37,38,55-58,72-74,76,102-104,106,429-431,436,487,488,815-831,898,923"},
      {999, "45"},
  };
  std::map<int32_t, std::set<int32_t>> actual;
  for (const Item* r : Rows<Item>("Item")) actual[r->StdMode].insert(r->Id);
  // This must come before the lookups below, because actual[mode] would insert an empty set for an
  // unknown mode. With equal sizes and equal sets for each expected mode, no further StdMode can
  // exist.
  ASSERT_EQ(actual.size(), expected.size());
  for (const auto& [mode, ids] : expected) EXPECT_EQ(actual[mode], IdSet(ids)) << "StdMode " << mode;
  EXPECT_EQ(IdsWhere(IsEquipment).size(), 490u);
}

TEST(ItemTable, ColumnsCarriedByOneFamilyOnly) {
  // Comparing two id sets tests both directions: each row with Shape 6 has an Appearance, and no
  // other row has one.
  EXPECT_EQ(IdsWhere([](const Item& r) { return !r.Appearance.empty(); }),
            IdsWhere([](const Item& r) { return r.Shape == 6; }));
  EXPECT_EQ(IdsWhere([](const Item& r) { return r.Shape == 6; }), IdSet("550-594,600-696,706,899-922"));
  EXPECT_EQ(IdsWhere([](const Item& r) { return r.Magic != 0; }), IdsWhere([](const Item& r) { return r.StdMode == 4; }));
  EXPECT_EQ(IdsWhere([](const Item& r) { return !r.Attribute.empty(); }), IdSet("832-894"));
  EXPECT_EQ(IdsWhere([](const Item& r) { return r.Attribute.size() == 2; }), IdSet("859-867"));
  EXPECT_EQ(IdsWhere([](const Item& r) { return !r.BuffInfo.empty(); }), IdSet("489-536"));
  for (const Item* r : Rows<Item>("Item")) {
    if (r->BuffInfo.empty()) continue;
    // Three separators mean four fields in each filled BuffInfo.
    EXPECT_EQ(std::count(r->BuffInfo.begin(), r->BuffInfo.end(), '#'), 3) << r->Id;
  }
  // Rows 432 and 433 are equipment through StdMode 6 but carry no DropRareValue, which leaves 488
  // of the 490 equipment rows.
  EXPECT_EQ(IdsWhere([](const Item& r) { return r.DropRareValue != 0; }),
            IdsWhere([](const Item& r) { return IsEquipment(r) && r.Id != 432 && r.Id != 433; }));
  EXPECT_EQ(IdsWhere([](const Item& r) { return r.WashRareValue != 0; }).size(), 488u);
  // From here on the predicates select rows that break a rule, so an empty result means the rule
  // holds for the whole table.
  EXPECT_TRUE(IdsWhere([](const Item& r) { return r.ReincLevel != 0 && !IsEquipment(r); }).empty());
  EXPECT_TRUE(IdsWhere([](const Item& r) { return r.Shape != 0 && IsEquipment(r); }).empty());
  EXPECT_TRUE(IdsWhere([](const Item& r) { return IsEquipment(r) && r.Hp != r.Mp; }).empty());
  EXPECT_TRUE(IdsWhere([](const Item& r) {
                return r.DurMax < 0 || r.Ac < 0 || r.Ac2 < 0 || r.Dc < 0 || r.Dc2 < 0 || r.Hp < 0 || r.Mp < 0 ||
                       r.Price < 0 || r.NeedLevel < 0 || r.Sellmin < 0 || r.DropRareValue < 0;
              }).empty());
}

TEST(ItemTable, TradeMarketColumns) {
  const auto shopSellNotOne = IdsWhere([](const Item& r) { return r.ShopSell != 1; });
  EXPECT_EQ(shopSellNotOne.size(), 25u);
  for (int32_t id : shopSellNotOne) {
    const int32_t n = It(id)->ShopSell;
    EXPECT_TRUE(n == 10 || n == 100 || n == 1000) << id;
    // Only rows with a ShopSell other than 1 reach this loop, so the check also proves that all
    // equipment has ShopSell 1.
    EXPECT_FALSE(IsEquipment(*It(id))) << id;
  }
  EXPECT_EQ(IdsWhere([](const Item& r) { return r.Shop; }).size(), 537u);
  // The two equipment rows outside the shop are 432 and 433, pinned below. The other 537 - 488 =
  // 49 shop rows are not equipment.
  EXPECT_EQ(IdsWhere([](const Item& r) { return r.Shop && IsEquipment(r); }).size(), 488u);
  EXPECT_FALSE(It(432)->Shop);
  EXPECT_FALSE(It(433)->Shop);
  // Shop and a nonzero Sellmin go together except in these three rows, which have a Sellmin
  // without being in the shop. The next check rules out the opposite case.
  EXPECT_EQ(IdsWhere([](const Item& r) { return r.Sellmin != 0 && !r.Shop; }), IdSet("55,537,538"));
  EXPECT_TRUE(IdsWhere([](const Item& r) { return r.Shop && r.Sellmin == 0; }).empty());
  EXPECT_FALSE(It(1)->Shop);
  EXPECT_FALSE(It(2)->Shop);
}

TEST(ItemTable, PicturesNamesAndDescriptions) {
  std::set<std::string> pictures;
  for (const Item* r : Rows<Item>("Item")) {
    pictures.insert(r->Looks);
    // Row 1 has Looks \"-1\", whose minus sign would fail the digits-only check. The skip comes
    // after the insert, so its text still counts among the 615 pictures.
    if (r->Id == 1) continue;
    // The digit search finds nothing wrong in an empty text, so emptiness needs its own check.
    ASSERT_FALSE(r->Looks.empty()) << r->Id;
    EXPECT_EQ(r->Looks.find_first_not_of("0123456789"), std::string::npos) << r->Id;
  }
  EXPECT_EQ(It(1)->Looks, "-1");
  EXPECT_EQ(pictures.size(), 615u);
  for (int32_t id = 899; id <= 922; ++id) EXPECT_EQ(It(id)->Looks, "4773") << id;

  std::map<std::string, std::set<int32_t>> byName;
  for (const Item* r : Rows<Item>("Item")) {
    EXPECT_FALSE(r->Name.empty()) << r->Id;
    byName[r->Name].insert(r->Id);
  }
  int pairs = 0;
  for (const auto& [name, ids] : byName) {
    if (ids.size() == 1) continue;
    ASSERT_EQ(ids.size(), 2u) << name;
    // The set is sorted, so a is the row with the lower id and b the one with the higher.
    const Item* a = It(*ids.begin());
    const Item* b = It(*ids.rbegin());
    EXPECT_EQ(a->Shape, 6) << name;
    // Only the part before '#' has to agree: rows 550 and 600 hold \"1#2\" and \"1#365\", and both
    // reduce to \"1\".
    EXPECT_EQ(a->Appearance.substr(0, a->Appearance.find('#')), b->Appearance.substr(0, b->Appearance.find('#')));
    EXPECT_EQ(a->Looks, b->Looks) << name;
    ++pairs;
  }
  EXPECT_EQ(pairs, 82);
  // Among the other rows only the numbered medals and the early gear but 118 have no description.
  EXPECT_EQ(IdsWhere([](const Item& r) { return r.Desc.empty() && !IsEquipment(r); }),
            IdSet("1-4,28,37,44,46,50-54,76,539,898"));
  EXPECT_EQ(IdsWhere([](const Item& r) { return r.Desc.empty() && IsEquipment(r); }),
            IdSet("77-101,115-117,119-168"));
}

TEST(ItemTable, TellingRowsOfConsumables) {
  const Item* label = It(28);
  EXPECT_EQ(label->Name, "———药品称号触发物品——-");
  EXPECT_EQ(label->Looks, "999");
  // A zero sum proves that each column is zero only because none of the five can be negative,
  // which ColumnsCarriedByOneFamilyOnly checks.
  EXPECT_EQ(label->Ac + label->Ac2 + label->DurMax + label->Price + label->NeedLevel, 0);
  EXPECT_EQ(It(41)->Shape, 2);
  EXPECT_EQ(IdsWhere([](const Item& r) { return r.StdMode == 0 && r.Shape == 2; }), IdSet("41"));
  EXPECT_EQ(It(31)->Ac, 20);
  EXPECT_EQ(It(29)->Ac, 550);
  EXPECT_EQ(It(4)->Magic, 1);
  // Books 5-27, 50-54, 537, 538 teach the skill groups 1 to 30: Magic 12k - 10.
  int32_t k = 0;
  // The set yields ascending ids, so k follows id order: id 5 is k = 1 with Magic 2, id 27 is k =
  // 23 with 266, and id 538 is k = 30 with 350.
  for (int32_t id : IdSet("5-27,50-54,537,538")) {
    ++k;
    EXPECT_EQ(It(id)->Magic, 12 * k - 10) << id;
  }
  EXPECT_EQ(It(26)->DurMax, 38);
  EXPECT_EQ(It(26)->NeedLevel, 39);
  const Item* ticket = It(436);
  EXPECT_EQ(ticket->Shape, 7);
  EXPECT_EQ(ticket->DurMax, 44);
  EXPECT_EQ(ticket->StdMode, 99);
  EXPECT_EQ(It(45)->Desc, "已删除道具");
  EXPECT_EQ(It(488)->Dc2, 8);
  EXPECT_EQ(It(831)->Dc2, 8);
  EXPECT_EQ(It(38)->Ac, 100);
  EXPECT_EQ(It(823)->Dc, 1);
  EXPECT_EQ(It(829)->DurMax, 10000000);
  EXPECT_EQ(It(72)->Price, 1000000);
  EXPECT_EQ(It(72)->DurMax, 1000000);
}

TEST(ItemTable, Vouchers) {
  struct Case {
    int32_t id;
    const char* appearance;
  };
  for (const Case& c : {Case{550, "1#2"}, {600, "1#365"}, {581, "204#365"}, {631, "204#365"}, {665, "27#366"},
                        {666, "28#366"}, {667, "29#367"}, {668, "30#367"}, {669, "31#368"}, {670, "32#368"},
                        {899, "312#5"}, {900, "313#2"}, {910, "323#2"}, {922, "323#365"}, {706, "311#30"},
                        {645, "19#365"}, {646, "20#365"}, {696, "310#30"}}) {
    ASSERT_NE(It(c.id), nullptr) << c.id;
    EXPECT_EQ(It(c.id)->Appearance, c.appearance) << c.id;
  }
  EXPECT_EQ(It(550)->Name, "青铜边框券");
  EXPECT_EQ(It(600)->Name, "青铜边框券");
  EXPECT_EQ(It(550)->Looks, "4701");
  EXPECT_EQ(It(600)->Looks, "4701");
  EXPECT_NE(It(550)->Desc, It(600)->Desc);
  EXPECT_EQ(It(562)->Name, It(612)->Name);
  // Every voucher names an appearance that exists.
  for (const Item* r : Rows<Item>("Item")) {
    // Shape 6 implies StdMode 31 but not the reverse: ids 46 and 75, for example, have StdMode 31
    // without being vouchers.
    if (r->Shape != 6) continue;
    EXPECT_EQ(r->StdMode, 31);
    EXPECT_EQ(r->NeedLevel, 10);
    EXPECT_EQ(r->Price, 1);
    // Takes 204 from \"204#365\" and looks it up as an Exterior id. A voucher added without its
    // Exterior row fails here, and an empty Appearance would make std::stoi throw.
    const int32_t appearance = std::stoi(r->Appearance.substr(0, r->Appearance.find('#')));
    EXPECT_NE(BuiltItemTables().Find("Exterior")->Find(appearance), nullptr) << r->Id;
  }
}

TEST(ItemTable, RecoveryStonesAndRuneEssences) {
  EXPECT_EQ(It(437)->Name, "魔血石(大)+1");
  EXPECT_EQ(It(447)->Name, "气血石+1");
  EXPECT_EQ(It(477)->Name, "初级血石+1");
  EXPECT_EQ(It(486)->Name, "初级血石+10");
  EXPECT_EQ(It(112)->Name, "新手血石");
  // These two lists together are the whole of StdMode 53: 11 rows with NeedLevel 0 and 44 with
  // NeedLevel 1.
  for (int32_t id : IdSet("109,437-446")) EXPECT_EQ(It(id)->NeedLevel, 0) << id;
  for (int32_t id : IdSet("110-113,447-486")) EXPECT_EQ(It(id)->NeedLevel, 1) << id;
  EXPECT_EQ(It(446)->Ac, 500);
  EXPECT_EQ(It(446)->Hp, 750);
  EXPECT_EQ(It(456)->Ac2, 0);
  EXPECT_EQ(It(456)->Hp, 1500);
  EXPECT_EQ(It(466)->Ac, 0);
  EXPECT_EQ(It(466)->Mp, 1500);
  EXPECT_EQ(It(476)->Hp, 500);
  EXPECT_EQ(It(486)->Ac, 20);

  EXPECT_EQ(It(832)->Name, "伤害精魄[1级]");
  EXPECT_EQ(It(894)->Name, "极速精魄[9级]");
  EXPECT_EQ(It(894)->Looks, "393");
  EXPECT_EQ(It(894)->Ac, 7);
  // Vector equality also fixes the order of the entries. Rows 859 and 867 are the two ends of the
  // run with two entries, while 840 shows the form with one.
  EXPECT_EQ(It(859)->Attribute, (std::vector<std::string>{"8#5", "7#100"}));
  EXPECT_EQ(It(867)->Attribute, (std::vector<std::string>{"8#45", "7#3500"}));
  EXPECT_EQ(It(840)->Attribute, (std::vector<std::string>{"1#5500"}));
}

}  // namespace
}  // namespace PlanTable::Testing
