/*
 * Checks the equipment rows of the Item table, both single rows picked by id and whole series
 * recomputed step by step. It() fetches a row and ExpectStats() compares its four stat columns.
 * The series tests rely on the layout of the ids: a chain takes consecutive ones, so the first id
 * plus the step gives the row. They recompute stats with GrowStat, which has its own test first,
 * from a base and a percentage per column. Other columns are compared with lists per step or with
 * plain formulas.
 */
#include <gtest/gtest.h>

#include <string>

#include "tables/items/item.h"
#include "tables/items/stat_growth.h"
#include "tests/tables/items/built_tables.h"

namespace PlanTable::Testing {
namespace {

const Item* It(int32_t id) { return Row<Item>("Item", id); }

struct StatCase {
  int32_t id;
  int32_t ac, ac2, dc, dc2;
};

void ExpectStats(const StatCase& c) {
  const Item* r = It(c.id);
  // The assertion leaves only this helper, so a missing row is reported by its id and the caller
  // goes on with the next case.
  ASSERT_NE(r, nullptr) << c.id;
  EXPECT_EQ(r->Ac, c.ac) << c.id << " " << r->Name;
  EXPECT_EQ(r->Ac2, c.ac2) << c.id << " " << r->Name;
  EXPECT_EQ(r->Dc, c.dc) << c.id << " " << r->Name;
  EXPECT_EQ(r->Dc2, c.dc2) << c.id << " " << r->Name;
}

TEST(StatGrowth, ExactIntegerPart) {
  struct Case {
    int32_t v, f, k, want;
  };
  // The result is the integer part of v * (f / 100)^k: 35 * 1.14 = 39.9 gives 39. The fraction is
  // dropped once, at the end: 5 * 1.1^5 = 8.05 gives 8, while cutting after each step would never
  // leave 5. With k = 0 or f = 100 the value comes back unchanged.
  for (const Case& c : {Case{35, 114, 1, 39}, {35, 114, 16, 284}, {5, 120, 1, 6}, {5, 110, 5, 8}, {55, 114, 11, 232},
                        {10, 120, 11, 74}, {7, 100, 9, 7}, {0, 114, 16, 0}, {12, 150, 0, 12}}) {
    EXPECT_EQ(GrowStat(c.v, c.f, c.k), c.want) << c.v << " " << c.f << "^" << c.k;
  }
  // A negative value, a percentage under 100 and a result far beyond int32_t are refused with an
  // exception, not clamped or wrapped.
  EXPECT_THROW(GrowStat(-1, 114, 1), std::invalid_argument);
  EXPECT_THROW(GrowStat(1, 99, 1), std::invalid_argument);
  EXPECT_THROW(GrowStat(1000000, 999, 40), std::invalid_argument);
}

// The chain tops and lower pieces of the 战神 series, and the tier-12 rebirth pieces.
TEST(EquipmentRows, WarSeriesAndRebirthStatsReachTheirTops) {
  // Growth in a 战神 chain starts from its third row. The top row 202 comes 17 rows after 185 and so
  // has 15 steps behind it: 5 * 1.1^15 = 20.9 gives Ac 20, and 3 * 1.14^15 = 21.4 gives Dc2 21.
  for (const StatCase& c : {StatCase{202, 20, 19, 14, 21}, {220, 25, 44, 21, 28}, {239, 0, 0, 81, 284},
                            {258, 32, 65, 48, 113}, {276, 7, 14, 35, 107}, {294, 7, 21, 28, 49},
                            {312, 7, 14, 21, 85}, {330, 30, 46, 46, 77}, {348, 46, 46, 46, 77},
                            {185, 4, 5, 0, 1}, {222, 0, 0, 7, 32}, {333, 3, 3, 3, 5},
                            {718, 15, 20, 21, 33}, {730, 37, 34, 21, 33}, {742, 0, 0, 84, 232},
                            {754, 15, 20, 33, 63}, {766, 15, 20, 29, 63}, {778, 8, 16, 25, 50},
                            {790, 4, 12, 33, 67}, {802, 37, 74, 37, 74}, {814, 37, 74, 37, 74}}) {
    ExpectStats(c);
  }
  // 战神头盔+4, +5, +6: +5 keeps the Ac of +4.
  EXPECT_EQ(It(191)->Ac, 7);
  // The growth curve alone would give 5 * 1.1^5 = 8.05, stored as 8, for this row.
  EXPECT_EQ(It(192)->Ac, 7);
  EXPECT_EQ(It(193)->Ac, 8);
  // The rebirth helmet, medal and necklace take their Ac from the list, tier 5 holding 7.
  for (int32_t first : {707, 743, 755}) {
    EXPECT_EQ(It(first + 3)->Ac, 7);
    EXPECT_EQ(It(first + 4)->Ac, 7);
    EXPECT_EQ(It(first + 5)->Ac, 8);
  }
}

TEST(EquipmentRows, WarSeriesColumnsByStep) {
  // The third row of a chain bears the plain name and the suffix counts from there, which is why
  // 239, the nineteenth row of its chain, is +16.
  EXPECT_EQ(It(187)->Name, "战神头盔");
  EXPECT_EQ(It(188)->Name, "战神头盔+1");
  EXPECT_EQ(It(239)->Name, "战神之刃+16");
  EXPECT_EQ(It(258)->Name, "战神勋章+16");
  EXPECT_EQ(It(348)->Name, "战神之靴+15");
  EXPECT_EQ(It(239)->Hp, 200);
  EXPECT_EQ(It(258)->Hp, 200);
  EXPECT_EQ(It(330)->Hp, 1100);
  EXPECT_EQ(It(348)->Hp, 1100);
  // Row 329 lies on a line of 60 per row from 40. The next row, 330, would have 1060 on that line
  // but holds 1100, while 202 stays on its own line up to the top.
  EXPECT_EQ(It(329)->Hp, 40 + 60 * 16);
  EXPECT_EQ(It(202)->Hp, 20 + 30 * 17);
  EXPECT_EQ(It(239)->NeedLevel, 47);
  EXPECT_EQ(It(239)->Sellmin, 150000);
  EXPECT_EQ(It(239)->Price, 7500);
  // Both rare values rise once in a chain, between its sixth row, here 190, and its seventh, 191.
  EXPECT_EQ(It(190)->DropRareValue, 5);
  EXPECT_EQ(It(191)->DropRareValue, 7);
  EXPECT_EQ(It(191)->WashRareValue, 8);
  EXPECT_EQ(It(240)->Looks, "263");
  EXPECT_EQ(It(258)->Looks, "281");
  EXPECT_EQ(It(185)->Looks, "104");
  EXPECT_EQ(It(187)->Looks, "107");
  EXPECT_EQ(It(223)->Looks, "58");
  EXPECT_EQ(It(239)->Looks, "4191");
  EXPECT_EQ(It(330)->Looks, "4186");
  // A change of StdMode inside a chain keeps the kind.
  EXPECT_EQ(It(260)->StdMode, 20);
  // In this chain the mode changes between the second and third rows; in the two checked below,
  // between the fourth and fifth.
  EXPECT_EQ(It(261)->StdMode, 19);
  EXPECT_EQ(It(316)->StdMode, 54);
  EXPECT_EQ(It(317)->StdMode, 64);
  EXPECT_EQ(It(334)->StdMode, 52);
  EXPECT_EQ(It(335)->StdMode, 62);
}

// The per-step columns and the stat progression on every row of the nine 战神 chains.
TEST(EquipmentRows, WarSeriesEveryStep) {
  struct Step {
    int32_t needLevel, price, sellmin, drop, wash;
  };
  // Indexed by the place of a row in its chain, from 0. Chains of 18 rows do not reach the last
  // entry, so their top costs 7000 and that of the longer ones 7500.
  const Step steps[19] = {{38, 250, 500, 5, 6},      {38, 330, 800, 5, 6},      {39, 650, 1000, 5, 6},
                          {39, 880, 1500, 5, 6},     {40, 1250, 2000, 5, 6},    {40, 1450, 2500, 5, 6},
                          {41, 1900, 3000, 7, 8},    {41, 2450, 4000, 7, 8},    {42, 2850, 5000, 7, 8},
                          {42, 3300, 8000, 7, 8},    {43, 3800, 10000, 7, 8},   {43, 4200, 15000, 7, 8},
                          {44, 4900, 20000, 7, 8},   {44, 5300, 30000, 7, 8},   {45, 5800, 40000, 7, 8},
                          {45, 6250, 50000, 7, 8},   {46, 6450, 80000, 7, 8},   {46, 7000, 100000, 7, 8},
                          {47, 7500, 150000, 7, 8}};
  struct Chain {
    int32_t first, rows;
    int32_t base[4];    // Ac, Ac2, Dc, Dc2 of step 2
    int32_t factor[4];  // percent; 0: the column stays 0
  };
  const Chain chains[9] = {{185, 18, {5, 6, 2, 3}, {110, 108, 114, 114}},
                           {203, 18, {6, 14, 3, 4}, {110, 108, 114, 114}},
                           {221, 19, {0, 0, 10, 35}, {0, 0, 114, 114}},
                           {240, 19, {4, 8, 6, 14}, {114, 114, 114, 114}},
                           {259, 18, {1, 2, 5, 15}, {114, 114, 114, 114}},
                           {277, 18, {1, 3, 4, 7}, {114, 114, 114, 114}},
                           {295, 18, {1, 2, 3, 12}, {114, 114, 114, 114}},
                           {313, 18, {2, 3, 3, 5}, {120, 120, 120, 120}},
                           {331, 18, {3, 3, 3, 5}, {120, 120, 120, 120}}};
  for (const Chain& c : chains) {
    const std::string baseName = It(c.first + 2)->Name;
    for (int32_t s = 0; s < c.rows; ++s) {
      const Item* r = It(c.first + s);
      ASSERT_NE(r, nullptr) << c.first + s;
      SCOPED_TRACE(r->Id);
      EXPECT_EQ(r->NeedLevel, steps[s].needLevel);
      // Two neighbouring rows share a level: rows 0 and 1 need 38, and row 18 needs 47. This
      // states the list's first column a second time, as a formula.
      EXPECT_EQ(r->NeedLevel, 38 + s / 2);
      EXPECT_EQ(r->Price, steps[s].price);
      EXPECT_EQ(r->Sellmin, steps[s].sellmin);
      EXPECT_EQ(r->DropRareValue, steps[s].drop);
      EXPECT_EQ(r->WashRareValue, steps[s].wash);
      EXPECT_EQ(r->DurMax, 10000);
      EXPECT_EQ(r->ReincLevel, 0);
      EXPECT_EQ(r->Hp, r->Mp);
      // The first three rows stop here, because the name suffix and the growth begin with the
      // fourth, where s - 2 is 1.
      if (s < 3) continue;
      EXPECT_EQ(r->Name, baseName + "+" + std::to_string(s - 2));
      const int32_t stats[4] = {r->Ac, r->Ac2, r->Dc, r->Dc2};
      for (int32_t j = 0; j < 4; ++j) {
        // Factor 0 is a marker and not a percentage, so it is settled before GrowStat is called.
        // For row 239, s - 2 is 16 and Dc is 10 * 1.14^16 = 81.37, stored as 81.
        int32_t want = c.factor[j] == 0 ? 0 : GrowStat(c.base[j], c.factor[j], s - 2);
        if (r->Id == 192 && j == 0) want = 7;  // 战神头盔+5 keeps the Ac of +4
        EXPECT_EQ(stats[j], want) << j;
      }
    }
  }
}

// Every tier of the nine rebirth kinds: the columns by tier and the stat progression from tier 1.
TEST(EquipmentRows, RebirthSeriesEveryTier) {
  const int32_t needLevel[12] = {35, 36, 37, 38, 39, 40, 42, 44, 46, 49, 51, 54};
  const int32_t reinc[12] = {1, 3, 5, 7, 10, 13, 15, 17, 19, 21, 23, 25};
  // Ac by tier for the kinds marked -1, which follow this list and not a growth curve.
  const int32_t acList[12] = {5, 6, 6, 7, 7, 8, 9, 10, 11, 12, 14, 15};
  const char* const prefix[12] = {"潘月", "武神", "恶魔", "亡灵", "龙魂", "月灵",
                                  "雷魔", "武王", "至尊", "血煞", "战吼", "天神"};
  struct Kind {
    int32_t first;
    const char* suffix;
    // laterStdMode holds from tier 2 on. It differs from stdMode only in the last two kinds.
    int32_t stdMode, laterStdMode, hpBase, hpStep;
    int32_t base[4];
    int32_t factor[4];  // percent; 0: the column stays 0; -1: the Ac list
  };
  // The kinds take blocks of twelve ids one after another, from 707 to 803 and on. Their order
  // here matters, because the index of a kind becomes a digit of Looks.
  const Kind kinds[9] = {{707, "头盔", 15, 15, 110, 30, {5, 9, 5, 8}, {-1, 108, 114, 114}},
                         {719, "战甲", 10, 10, 110, 30, {13, 15, 5, 8}, {110, 108, 114, 114}},
                         {731, "之刃", 5, 5, 50, 20, {0, 0, 20, 55}, {0, 0, 114, 114}},
                         {743, "勋章", 30, 30, 40, 10, {5, 9, 8, 15}, {-1, 108, 114, 114}},
                         {755, "项链", 19, 19, 40, 10, {5, 9, 7, 15}, {-1, 108, 114, 114}},
                         {767, "手镯", 26, 26, 40, 10, {2, 4, 6, 12}, {114, 114, 114, 114}},
                         {779, "戒指", 22, 22, 40, 10, {1, 3, 8, 16}, {114, 114, 114, 114}},
                         {791, "腰带", 54, 64, 110, 30, {5, 10, 5, 10}, {120, 120, 120, 120}},
                         {803, "之靴", 52, 62, 110, 30, {5, 10, 5, 10}, {120, 120, 120, 120}}};
  for (int32_t k = 0; k < 9; ++k) {
    const Kind& kind = kinds[k];
    for (int32_t t = 1; t <= 12; ++t) {
      const Item* r = It(kind.first + t - 1);
      ASSERT_NE(r, nullptr) << kind.first + t - 1;
      SCOPED_TRACE(r->Id);
      EXPECT_EQ(r->Name, std::string(prefix[t - 1]) + kind.suffix);
      EXPECT_EQ(r->StdMode, t == 1 ? kind.stdMode : kind.laterStdMode);
      EXPECT_EQ(r->NeedLevel, needLevel[t - 1]);
      EXPECT_EQ(r->ReincLevel, reinc[t - 1]);
      EXPECT_EQ(r->Price, 330 + 20 * (t - 1));
      // Integer division raises the value every three tiers: 5000 for tiers 1 to 3, 20000 for
      // tiers 10 to 12.
      EXPECT_EQ(r->Sellmin, 5000 * (1 + (t - 1) / 3));
      EXPECT_EQ(r->DropRareValue, 18 + 2 * t);
      EXPECT_EQ(r->WashRareValue, 19 + 2 * t);
      EXPECT_EQ(r->DurMax, 10000);
      EXPECT_EQ(r->Hp, kind.hpBase + kind.hpStep * (t - 1));
      EXPECT_EQ(r->Mp, r->Hp);
      // An 8, the index of the kind and the tier in two digits: k = 2 and t = 12 give 8212.
      EXPECT_EQ(r->Looks, "8" + std::to_string(k) + (t < 10 ? "0" : "") + std::to_string(t));
      const int32_t stats[4] = {r->Ac, r->Ac2, r->Dc, r->Dc2};
      for (int32_t j = 0; j < 4; ++j) {
        const int32_t f = kind.factor[j];
        // Tier 1 is the base itself, so the growth has t - 1 steps, unlike the 战神 chains with
        // their two rows below the base. Dc2 of 742 is 55 * 1.14^11 = 232.4, stored as 232. The
        // markers -1 and 0 are tested before GrowStat sees them.
        const int32_t want = f == -1 ? acList[t - 1] : f == 0 ? 0 : GrowStat(kind.base[j], f, t - 1);
        EXPECT_EQ(stats[j], want) << j;
      }
    }
  }
}

TEST(EquipmentRows, CombineTextsMarkChainTops) {
  const std::string combine = "三件同样的装备可以在玩法内合成更高等级装备";
  const std::string top = "该装备已经合成到最高等级。";
  for (int32_t id : {202, 220, 239, 258, 276, 294, 312, 330, 348, 352, 380, 386, 428}) {
    EXPECT_EQ(It(id)->Desc, top) << id;
  }
  // 201, 238, 351 and 427 sit right below a top from the list above, so a closing text that starts
  // one row too early fails here.
  for (int32_t id : {185, 201, 238, 349, 351, 381, 427}) EXPECT_EQ(It(id)->Desc, combine) << id;
  EXPECT_EQ(It(101)->Desc, "");
  EXPECT_EQ(It(433)->Desc, "这把刀象征着我的心情，这把刀没办法再合成更高等级武器了！");
}

TEST(EquipmentRows, MedalsShortChainsAndTrialWeapons) {
  EXPECT_EQ(It(77)->Name, "勋章11号");
  EXPECT_EQ(It(101)->Name, "勋章55号");
  // Looks jumps from 262 to 282 between 77 and 78, because the chain of ids 240 to 258 holds 263
  // to 281. From 78 to 101 it fits one number per id.
  EXPECT_EQ(It(77)->Looks, "262");
  EXPECT_EQ(It(78)->Looks, "282");
  EXPECT_EQ(It(101)->Looks, "305");
  for (const StatCase& c : {StatCase{77, 1, 0, 0, 0}, {81, 0, 1, 0, 1}, {82, 2, 1, 0, 0}, {86, 1, 2, 1, 2},
                            {99, 0, 0, 5, 1}, {101, 1, 5, 1, 5}}) {
    ExpectStats(c);
  }
  EXPECT_EQ(It(97)->NeedLevel, 30);
  EXPECT_EQ(It(97)->Sellmin, 500);

  EXPECT_EQ(It(372)->Name, "炼狱斧+3");
  EXPECT_EQ(It(369)->NeedLevel, 24);
  EXPECT_EQ(It(377)->NeedLevel, 23);
  EXPECT_EQ(It(428)->NeedLevel, 35);
  ExpectStats({422, 0, 0, 15, 50});
  ExpectStats({392, 4, 5, 7, 11});
  EXPECT_EQ(It(428)->Hp, 25);
  EXPECT_EQ(It(380)->Price, 330);

  // These two are kept out of the shop, yet their Price is 1 and not 0.
  for (int32_t id : {432, 433}) {
    EXPECT_FALSE(It(id)->Shop);
    EXPECT_EQ(It(id)->Price, 1);
    EXPECT_EQ(It(id)->Sellmin, 0);
    EXPECT_EQ(It(id)->DropRareValue, 0);
  }
}

TEST(EquipmentRows, SpecialRingsMysteryGearAndRebirth) {
  // In the rows checked here the first field is the id minus 127, across all three runs of rings:
  // 489 gives 362 and 536 gives 409.
  EXPECT_EQ(It(489)->BuffInfo, "362#100#-1#1");
  EXPECT_EQ(It(504)->BuffInfo, "377#100#-1#1");
  EXPECT_EQ(It(505)->BuffInfo, "378#7#900#2");
  // Twelve rings after 505 the third field is 900 + 50 * 12 = 1500 and the second is 7 + 12 = 19.
  // Beyond this ring the second gains two per ring, so 518 has 21 and 520 has 25.
  EXPECT_EQ(It(517)->BuffInfo, "390#19#1500#2");
  EXPECT_EQ(It(518)->BuffInfo, "391#21#1550#2");
  EXPECT_EQ(It(520)->BuffInfo, "393#25#1650#2");
  EXPECT_EQ(It(536)->BuffInfo, "409#100#-1#1");
  // Two neighbours share a look here and again at 502 and 503, so the run ends at 5013 and no
  // single offset leads from the id to Looks.
  EXPECT_EQ(It(490)->Looks, "5001");
  EXPECT_EQ(It(491)->Looks, "5001");
  EXPECT_EQ(It(502)->Looks, "5012");
  EXPECT_EQ(It(503)->Looks, "5012");
  EXPECT_EQ(It(504)->Looks, "5013");
  EXPECT_EQ(It(520)->Looks, "6013");
  EXPECT_EQ(It(521)->Looks, "7000");
  EXPECT_EQ(It(504)->Name, "护身戒指+15");
  EXPECT_EQ(It(489)->Desc, "遇到伤害可用将魔法值转化为55%血量扣除，并额外附带3%减伤效果（双戒指效果不叠加）");
  EXPECT_EQ(It(511)->Desc, "一定概率麻痹敌人,并附带32%的破防效果，以及短暂的伤害效果。（双戒指效果不叠加）");
  EXPECT_EQ(It(520)->Desc, "很大概率麻痹敌人,并附带50%的破防效果，以及短暂的伤害效果。（双戒指效果不叠加）");
  EXPECT_EQ(It(536)->Desc, "携带后，会增加260的攻速和18%的暴击概率（隐藏属性不在面板显示，双戒指效果不叠加）");
  // 护身戒指 shares the minimum attack of 麻痹戒指 level by level; its maximum is its own.
  for (int32_t n = 0; n <= 15; ++n) {
    EXPECT_EQ(It(489 + n)->Dc, It(505 + n)->Dc) << n;
    EXPECT_EQ(It(489 + n)->Ac + It(489 + n)->Ac2, 0) << n;
  }
  // The top pair shows the split: Dc is 71 in both 504 and 520, while Dc2 is 133 in the first and
  // 89 in the second.
  ExpectStats({504, 0, 0, 71, 133});
  ExpectStats({520, 130, 130, 71, 89});
  ExpectStats({536, 18, 24, 30, 198});

  for (int32_t id = 697; id <= 705; ++id) ExpectStats({id, 1, 1, 1, 1});
  EXPECT_EQ(It(698)->Name, "高级神秘头");
  EXPECT_EQ(It(705)->Sellmin, 1500);

  EXPECT_EQ(It(707)->Name, "潘月头盔");
  EXPECT_EQ(It(742)->Name, "天神之刃");
  EXPECT_EQ(It(814)->Name, "天神之靴");
  EXPECT_EQ(It(707)->Looks, "8001");
  EXPECT_EQ(It(742)->Looks, "8212");
  EXPECT_EQ(It(814)->Looks, "8812");
  EXPECT_EQ(It(791)->StdMode, 54);
  EXPECT_EQ(It(792)->StdMode, 64);
  EXPECT_EQ(It(803)->StdMode, 52);
  EXPECT_EQ(It(804)->StdMode, 62);
  EXPECT_EQ(It(814)->ReincLevel, 25);
  EXPECT_EQ(It(711)->ReincLevel, 10);
  EXPECT_EQ(It(718)->Sellmin, 20000);
  EXPECT_EQ(It(730)->DropRareValue, 42);
  // Tier 12 is eleven steps above tier 1, hence 50 + 220 = 270.
  EXPECT_EQ(It(742)->Hp, 50 + 20 * 11);
  EXPECT_EQ(It(814)->Mp, 110 + 30 * 11);
}

}  // namespace
}  // namespace PlanTable::Testing
