/*
 * Checks the helpers that turn text cells and item rows into game values: item beans, attribute
 * blocks, combat power, ordering keys, colours and item kinds. Item cells are read leniently, with
 * 0 for a bad number, whereas attribute cells are strict and the first bad one ends the list. An
 * item's kind is found through its table row and that row's StdMode code, and the kind in turn
 * decides which ordering formula applies. Tests that need item rows take them from the shared
 * store through GetConfigById.
 */
#include "config/extend_cells.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "config/config_manager.h"
#include "config/item_kind.h"
#include "tables/items/item.h"

namespace {

using LogicSer::Attribute;
using LogicSer::EquipType;

// The 29 statistics in field order; attribute id n names element n - 1 for n 1-16, 18 and 19.
std::vector<int32_t> Fields(const Attribute& a) {
  return {a.Hpmax,     a.Mpmax,     a.Atkmin,     a.Atkmax,    a.Defmin,     a.Defmax,
          a.DmgIncr,   a.DmgDesc,   a.Critical,   a.CriticalDmg, a.Hit,      a.Luck,
          a.AtkSpeed,  a.ExpUp,     a.SuckDmg,    a.Dodge,     a.WorldExp,   a.HpRecover,
          a.MpRecover, a.PoisonDmg, a.SharkDmg,   a.FireDmg,   a.ThroughDmg, a.IceDmg,
          a.AntiPoison, a.AntiShark, a.AntiFire,  a.AntiThrough, a.AntiIce};
}

TEST(ItemCells, ReadItemIdAndCountLeniently) {
  struct Case {
    const char* cell;
    bool valid;
    int32_t id;
    int64_t count;
  };
  // An item cell needs exactly two parts, so "1#2#3" and "431" give null. Within two parts a bad,
  // empty or too large number counts as 0: "abc#7" is item 0 with a count of 7.
  const Case cases[] = {
      {"431#10", true, 431, 10},  {"431#", true, 431, 0},   {"#5", true, 0, 5},
      {"abc#7", true, 0, 7},      {" 12 # +3", true, 12, 3}, {"99999999999#1", true, 0, 1},
      {"-4#-2", true, -4, -2},    {"1#2#3", false, 0, 0},   {"", false, 0, 0},
      {"431", false, 0, 0},
  };
  for (const Case& c : cases) {
    auto item = Extend::ToItemBean(c.cell);
    ASSERT_EQ(item != nullptr, c.valid) << c.cell;
    if (!item) continue;
    EXPECT_EQ(item->ItemId, c.id) << c.cell;
    EXPECT_EQ(item->Count, c.count) << c.cell;
    // The cell holds no type; it is looked up from the id, so id 0, which has no row, yields the
    // rubbish kind.
    EXPECT_EQ(item->ItemType, ItemKindLookup::GetItemType(c.id)) << c.cell;
  }

  std::vector<std::string> cells = {"1#100", "bad", "2#5"};
  auto list = Extend::ItemList(cells);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0]->ItemId, 1);
  EXPECT_EQ(list[0]->Count, 100);
  // A bad cell leaves a null in its place, so results keep the positions of their cells and a
  // caller must test each pointer.
  EXPECT_EQ(list[1], nullptr);
  EXPECT_EQ(list[2]->ItemId, 2);
  EXPECT_EQ(list[2]->Count, 5);
}

TEST(AttributeCells, EachIdAddsToItsOwnField) {
  // The range runs past both ends: 17 and the ids outside 1 to 19 must leave the whole block at
  // zero.
  for (int32_t id = -1; id <= 30; ++id) {
    Attribute a;
    Extend::Add(a, id, 7);
    std::vector<int32_t> expected(29, 0);
    if (id >= 1 && id <= 16) expected[id - 1] = 7;
    if (id == 18 || id == 19) expected[id - 1] = 7;
    EXPECT_EQ(Fields(a), expected) << "id " << id;
  }
  Attribute wrap;
  wrap.Hpmax = INT32_MAX;
  // The sum wraps in 32 bits: 2147483647 + 1 becomes -2147483648.
  Extend::Add(wrap, 1, 1);
  EXPECT_EQ(wrap.Hpmax, INT32_MIN);
}

TEST(AttributeCells, ListFormStopsAtTheFirstMalformedCell) {
  Attribute a;
  // Id 17 is well formed, so it adds nothing yet doesn't end the list. "5#6#7" passes too, its
  // third part ignored, although an item cell of that shape is refused.
  std::vector<std::string> good = {"1#200", "17#50", "19#3", "5#6#7"};
  EXPECT_TRUE(Extend::Add(a, good));
  EXPECT_EQ(a.Hpmax, 200);
  EXPECT_EQ(a.MpRecover, 3);
  EXPECT_EQ(a.Defmin, 6);
  EXPECT_EQ(a.WorldExp, 0);

  Attribute b;
  std::vector<std::string> bad = {"1#200", "3#x", "2#9"};
  // There is no rollback, so a caller that gets false holds a partly summed block.
  EXPECT_FALSE(Extend::Add(b, bad));
  EXPECT_EQ(b.Hpmax, 200);  // added before the bad cell
  EXPECT_EQ(b.Mpmax, 0);    // never reached
  for (std::string cell : {"15", "", "99999999999#1", "#4"}) {
    Attribute c;
    std::vector<std::string> one = {cell};
    EXPECT_FALSE(Extend::Add(c, one)) << cell;
  }
}

TEST(AttributeBlocks, SumReadAndCombatPower) {
  Attribute x, y, target;
  x.Hpmax = 10;
  x.Dodge = 2;
  x.AtkSpeed = 100;
  x.HpRecover = 5;
  x.FireDmg = 9;
  y.Hpmax = 1;
  y.ExpUp = 4;
  const Attribute* blocks[] = {&x, nullptr, &y};
  // The null block is skipped, and Hpmax becomes 10 + 1 = 11.
  Extend::Add(target, blocks);
  EXPECT_EQ(target.Hpmax, 11);
  EXPECT_EQ(target.Dodge, 2);
  EXPECT_EQ(target.ExpUp, 4);
  EXPECT_EQ(target.AtkSpeed, 0);  // not summed, nor the recoveries and the elements
  EXPECT_EQ(target.HpRecover, 0);
  EXPECT_EQ(target.FireDmg, 0);

  PlanTable::Item row;
  row.Dc = 1, row.Dc2 = 2, row.Ac = 3, row.Ac2 = 4, row.Hp = 5, row.Mp = 6;
  Attribute read;
  read.Atkmin = 99;
  read.Luck = 8;
  Extend::ReadItemCnf(read, row);
  // Six fields are overwritten, not added to, as Atkmin goes from 99 to 1. Luck keeps its 8
  // because the read leaves the other fields alone.
  EXPECT_EQ(Fields(read), (std::vector<int32_t>{5, 6, 1, 2, 3, 4, 0, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0,
                                                0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

  struct Power {
    // A pointer to member lets one loop set a different field for each row while the rest of the
    // block keeps its defaults.
    int32_t Attribute::*field;
    int32_t value;
    int32_t expected;
  };
  // A block of zeros scores 9000 because of its attack speed: the speed rows fit (900 - AtkSpeed)
  // * 10, which is 0 at 900 and -1000 at 1000. In most other rows the excess over 9000 is the
  // field's weight, such as 2 for Hpmax, and Hit adds nothing. The last row wraps in 32 bits: 2 *
  // 2147483647 becomes -2, and 9000 - 2 is 8998.
  const Power powers[] = {
      {&Attribute::Hpmax, 0, 9000},        {&Attribute::AtkSpeed, 900, 0},
      {&Attribute::Hpmax, 1, 9002},        {&Attribute::Mpmax, 1, 9001},
      {&Attribute::Atkmin, 1, 9005},       {&Attribute::Atkmax, 1, 9004},
      {&Attribute::Defmin, 1, 9006},       {&Attribute::Defmax, 1, 9005},
      {&Attribute::DmgDesc, 1, 9030},      {&Attribute::DmgIncr, 1, 9020},
      {&Attribute::CriticalDmg, 1, 9020},  {&Attribute::Critical, 1, 9050},
      {&Attribute::Luck, 1, 9050},         {&Attribute::Hit, 100, 9000},
      {&Attribute::AtkSpeed, 1000, -1000}, {&Attribute::Hpmax, INT32_MAX, 8998},
  };
  for (const Power& p : powers) {
    Attribute a;
    a.*p.field = p.value;
    EXPECT_EQ(Extend::BattleCnt(a), p.expected) << p.value;
  }
}

TEST(ItemFormulas, EquipmentTestOrderingKeyAndQualityColours) {
  struct Kind {
    EquipType type;
    bool equip;
  };
  for (Kind k : {Kind{EquipType::ItemTypeCLOTHWOMAN, true}, Kind{EquipType::ItemTypeRecoverRock, true},
                 Kind{EquipType::ItemTypeDRUG, false}, Kind{EquipType::ItemTypeRUBBISH, false}}) {
    LogicSer::Item item;
    item.ItemType = k.type;
    EXPECT_EQ(Extend::IsEquip(item), k.equip) << static_cast<int>(k.type);
  }

  EXPECT_EQ(Extend::ItemPoint(nullptr), 0);
  LogicSer::Item potion;
  potion.ItemType = EquipType::ItemTypeDRUG;
  // For these two kinds the key is a kind number times 500000, here 18 * 500000.
  EXPECT_EQ(Extend::ItemPoint(&potion), 9000000);
  potion.ItemType = EquipType::ItemTypeRUBBISH;
  EXPECT_EQ(Extend::ItemPoint(&potion), 999 * 500000);

  LogicSer::Item helmet;
  helmet.ItemId = 187;
  helmet.ItemType = EquipType::ItemTypeHET;
  helmet.Star = 2;
  const PlanTable::Item* row = extendOfConfig::GetConfigById<PlanTable::Item>(187);
  ASSERT_NE(row, nullptr);
  // The required level comes from the table row, so the expected key is worked out from that same
  // row and stays right when the data changes.
  EXPECT_EQ(Extend::ItemPoint(&helmet), 187 + row->NeedLevel * 500 + 300 + 20);
  helmet.ItemId = 47;  // no item row
  // Without a row the key falls back to the id alone; the star of 2, still set, adds nothing.
  EXPECT_EQ(Extend::ItemPoint(&helmet), 47);

  const char* names[] = {"white", "green", "blue", "red", "magenta", "yellow", "white"};
  // Stars 0 to 5 have set colours; 6 here and -1 below lie outside that range and fall back to
  // white, which is also the colour of star 0.
  for (int32_t star = 0; star <= 6; ++star) EXPECT_STREQ(Extend::StarColorText(star), names[star]);
  EXPECT_STREQ(Extend::StarColorText(-1), "white");
  EXPECT_EQ(Extend::StarColor(-1), engine::Color::white());
  EXPECT_EQ(Extend::StarColor(6), engine::Color::white());
  EXPECT_EQ(Extend::StarColor(0), engine::Color::white());
  EXPECT_EQ(Extend::StarColor(4), (engine::Color{1, 0, 1, 1}));
  EXPECT_FLOAT_EQ(Extend::StarColor(5).g, 0.92156863f);
  EXPECT_FLOAT_EQ(Extend::StarColor(5).b, 0.015686275f);
}

TEST(ItemKinds, StdModeCodesAndMissingRows) {
  struct Case {
    int32_t stdMode;
    int32_t kind;
  };
  // Several codes can share a kind, as 5 and 6 both give 2, and ranges have holes: 24 and 26 give
  // 4, but 25 gives the fallback 999.
  const Case cases[] = {
      {0, 18},  {3, 20},  {31, 20}, {42, 20}, {4, 19},  {7, 19},  {5, 2},   {6, 2},
      {10, 1},  {11, 0},  {12, 11}, {15, 3},  {16, 12}, {19, 6},  {20, 6},  {21, 6},  {22, 5},
      {23, 5},  {24, 4},  {26, 4},  {28, 13}, {30, 7},  {90, 7},  {49, 21}, {52, 9},
      {62, 9},  {53, 17}, {54, 8},  {64, 8},  {63, 10}, {65, 14}, {66, 15}, {68, 16},
      {1, 999}, {2, 999}, {25, 999}, {67, 999}, {89, 999}, {91, 999}, {-3, 999}, {99, 999},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<int32_t>(ItemKindLookup::KindOfStdMode(c.stdMode)), c.kind) << c.stdMode;
  }
  // Ids without an item row take the rubbish kind instead of failing.
  for (int32_t gap : {47, 59, 595, 0, -1, 924}) {
    EXPECT_EQ(ItemKindLookup::GetItemType(gap), EquipType::ItemTypeRUBBISH) << gap;
  }
  const PlanTable::Item* helmet = extendOfConfig::GetConfigById<PlanTable::Item>(187);
  ASSERT_NE(helmet, nullptr);
  // Both sides go through the same row: id 187 leads to its StdMode, and that code to the kind.
  EXPECT_EQ(ItemKindLookup::GetItemType(187), ItemKindLookup::KindOfStdMode(helmet->StdMode));
}

}  // namespace
