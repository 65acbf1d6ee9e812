// Builder of the "Item" table: 878 rows, ids 1 to 923. Rows given one by one come from
// item_rows_listed.cpp and item_rows_vouchers.cpp; the equipment series, recovery stones and rune
// essences follow rules and are made by the loops below.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "table_store/cell_text.h"
#include "tables/items/item.h"
#include "tables/items/item_tables.h"
#include "tables/items/listed_rows.h"
#include "tables/items/stat_growth.h"

namespace PlanTable {
namespace {

// The loops below make 543 of these rows; the listed items and vouchers supply the rest. The
// number sizes the row list in advance, so update it when rows are added.
constexpr std::size_t kItemRowCount = 878;
constexpr const char* kCombineDesc = "三件同样的装备可以在玩法内合成更高等级装备";
constexpr const char* kTopDesc = "该装备已经合成到最高等级。";

struct Stats {
  int32_t Ac, Ac2, Dc, Dc2;
};

// A new row at the end of out, made in place (no row is moved on its way to the list).
Item& Equipment(std::vector<Item>& out, int32_t id, std::string name, int32_t stdMode) {
  // The returned reference points into out and is lost if the list has to grow, so callers finish
  // one row before they add the next.
  Item& it = out.emplace_back();
  it.Id = id;
  it.Name = std::move(name);
  it.StdMode = stdMode;
  // Rows made here may be traded. Vouchers, recovery stones and rune essences are added without
  // this helper and so keep Shop at false.
  it.Shop = true;
  it.ShopSell = 1;
  return it;
}

// The brace lists passed in follow the member order Ac, Ac2, Dc, Dc2. All four are plain integers,
// so a wrong order would go unnoticed by the compiler.
void SetStats(Item& it, Stats s) {
  it.Ac = s.Ac;
  it.Ac2 = s.Ac2;
  it.Dc = s.Dc;
  it.Dc2 = s.Dc2;
}

// Gives both columns the same value; rows whose Hp and Mp differ, such as some recovery stones,
// set them directly.
void SetHpMp(Item& it, int32_t v) {
  it.Hp = v;
  it.Mp = v;
}

std::string Plus(std::string_view base, int32_t n) { return JoinText({base, "+", Decimal(n)}); }

// Copies the listed columns one by one. Appearance, BuffInfo, Attribute, Hp, Mp and ReincLevel are
// not assigned and keep their defaults.
void AddListed(std::vector<Item>& out) {
  for (std::size_t i = 0; i < ListedRows::kListedItemCount; ++i) {
    const ListedRows::ListedItem& r = ListedRows::kListedItems[i];
    Item& it = out.emplace_back();
    it.Id = r.Id;
    it.Name = r.Name;
    it.StdMode = r.StdMode;
    it.Shape = r.Shape;
    it.Magic = r.Magic;
    it.DurMax = r.DurMax;
    it.Ac = r.Ac;
    it.Ac2 = r.Ac2;
    it.Dc = r.Dc;
    it.Dc2 = r.Dc2;
    it.NeedLevel = r.NeedLevel;
    it.Price = r.Price;
    it.Looks = r.Looks;
    it.Shop = r.Shop;
    it.ShopSell = r.ShopSell;
    it.Sellmin = r.Sellmin;
    it.DropRareValue = r.DropRareValue;
    it.WashRareValue = r.WashRareValue;
    it.Desc = r.Desc;
  }
}

void AddVouchers(std::vector<Item>& out) {
  for (std::size_t i = 0; i < ListedRows::kVoucherCount; ++i) {
    const ListedRows::Voucher& v = ListedRows::kVouchers[i];
    // One voucher entry gives up to two items that share name, picture and appearance but differ
    // in id and days. An id of 0 marks an unused place and adds no row.
    for (auto [id, days] : {std::pair{v.FirstId, v.FirstDays}, std::pair{v.SecondId, v.SecondDays}}) {
      if (id == 0) continue;
      Item& it = out.emplace_back();
      it.Id = id;
      it.Name = v.Name;
      it.Appearance = CellText({v.Appearance, days});
      it.StdMode = 31;
      it.Shape = 6;
      it.Looks = v.Looks;
      it.NeedLevel = 10;
      it.Price = 1;
      it.ShopSell = 1;
      // The text depends on the item id alone: 550 to 594 get the first one, any other id the
      // second. A new voucher therefore takes its description from the id chosen for it.
      it.Desc = (id >= 550 && id <= 594) ? "使用后获得相应外观，在玩法-系统功能-外观里面进行设置"
                                         : "使用后获得相应外观，成就获取的，为长期使用";
    }
  }
}

// Medals "勋章11号" to "勋章55号": tier X and variant Y, ids 77 to 101.
void AddNumberedMedals(std::vector<Item>& out) {
  constexpr int32_t needLevel[5] = {10, 15, 20, 23, 30};
  constexpr int32_t price[5] = {15, 20, 30, 35, 40};
  for (int32_t x = 1; x <= 5; ++x) {
    for (int32_t y = 1; y <= 5; ++y) {
      // Variants run fastest: medal 32 has x = 3 and y = 2, which gives 77 + 10 + 1 = 88.
      const int32_t id = 77 + 5 * (x - 1) + (y - 1);
      Item& it = Equipment(out, id, JoinText({"勋章", Decimal(x), Decimal(y), "号"}), 30);
      // Tier one needs its own list because the general pattern adds a side value of 1: with x =
      // 1, variant 1 would get Ac 1 and Ac2 1 instead of Ac 1 alone. In tier 3, variant 5 becomes
      // 1, 3, 1, 3.
      const std::array<Stats, 5> tierOne = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}, {0, 1, 0, 1}}};
      const std::array<Stats, 5> higher = {{{x, 1, 0, 0}, {1, x, 0, 0}, {0, 0, x, 1}, {0, 0, 1, x}, {1, x, 1, x}}};
      SetStats(it, x == 1 ? tierOne[y - 1] : higher[y - 1]);
      it.NeedLevel = needLevel[x - 1];
      it.Price = price[x - 1];
      it.Sellmin = 100 * x;
      it.DurMax = 50000;
      it.DropRareValue = 1;
      it.WashRareValue = 2;
      // Id 78 gives picture 282 and id 101 gives 305; id 77 stands outside the rule, which would
      // have given 281.
      it.Looks = id == 77 ? "262" : std::to_string(id + 204);
    }
  }
}

// The nine 战神 chains, ids 185-348: two lower pieces (steps 0, 1), the base piece (step 2) and
// its upgrades +1 to +15 (+16 for weapon and medal).
enum class HpRule { Armour, Jewellery, Girdle };  // 20 + 30s; 10(s + 1); 40 + 60s

// Describes one chain as data for AddWarChains. Steps count from 0, and step s has id firstId + s.
struct WarChain {
  int32_t firstId;
  int32_t steps;  // rows in the chain
  const char* names[3];
  // From step laterFromStep on, laterStdMode replaces stdMode. A laterFromStep of 0 switches this
  // off, so a change at step 0 itself cannot be expressed.
  int32_t stdMode, laterStdMode, laterFromStep;
  HpRule hp;
  int32_t topHp;  // replaces the rule on the chain top; 0 keeps it
  // Stats of steps 0 to 2. The third entry is also the base from which the upgrades are grown.
  Stats first[3];
  int32_t growth[4];  // percent; 0 keeps the column at 0
  int32_t looksBase;  // picture of step s is looksBase + s, unless a chain picture is named
};

// The id ranges follow one another without gaps: 185 + 18 = 203, and the last chain ends at 348,
// just before the three-step chains. Raising steps would run into the ids of the next chain.
const WarChain kWarChains[] = {
    {185, 18, {"赤月头盔", "雷霆之盔", "战神头盔"}, 15, 15, 0, HpRule::Armour, 0,
     {{4, 5, 0, 1}, {4, 6, 1, 2}, {5, 6, 2, 3}}, {110, 108, 114, 114}, 4000},
    {203, 18, {"天魔战甲", "雷霆之甲", "战神魔甲"}, 10, 10, 0, HpRule::Armour, 0,
     {{5, 12, 1, 2}, {5, 13, 2, 3}, {6, 14, 3, 4}}, {110, 108, 114, 114}, 4020},
    {221, 19, {"裁决之刃", "怒斩之刃", "战神之刃"}, 5, 5, 0, HpRule::Jewellery, 200,
     {{0, 0, 0, 30}, {0, 0, 7, 32}, {0, 0, 10, 35}}, {0, 0, 114, 114}, 4040},
    {240, 19, {"赤月勋章", "雷霆勋章", "战神勋章"}, 30, 30, 0, HpRule::Jewellery, 200,
     {{2, 6, 2, 6}, {3, 7, 4, 10}, {4, 8, 6, 14}}, {114, 114, 114, 114}, 0},
    {259, 18, {"赤月项链", "雷霆项链", "战神之链"}, 20, 19, 2, HpRule::Jewellery, 0,
     {{0, 0, 3, 7}, {0, 1, 4, 10}, {1, 2, 5, 15}}, {114, 114, 114, 114}, 4080},
    {277, 18, {"赤月手镯", "雷霆手腕", "战神之镯"}, 26, 26, 0, HpRule::Armour, 0,
     {{0, 1, 2, 3}, {0, 2, 3, 5}, {1, 3, 4, 7}}, {114, 114, 114, 114}, 4100},
    {295, 18, {"赤月戒指", "雷霆戒指", "战神之指"}, 22, 22, 0, HpRule::Jewellery, 0,
     {{0, 0, 0, 7}, {0, 1, 1, 9}, {1, 2, 3, 12}}, {114, 114, 114, 114}, 4120},
    {313, 18, {"赤月腰带", "雷霆腰带", "战神腰带"}, 54, 64, 4, HpRule::Girdle, 1100,
     {{0, 3, 1, 1}, {2, 3, 2, 3}, {2, 3, 3, 5}}, {120, 120, 120, 120}, 4140},
    {331, 18, {"赤月战靴", "雷霆战靴", "战神之靴"}, 52, 62, 4, HpRule::Girdle, 1100,
     {{1, 3, 1, 1}, {2, 3, 2, 3}, {3, 3, 3, 5}}, {120, 120, 120, 120}, 4160},
};

// Pictures named for single rows of the 战神 chains; the medal chain uses id + 23.
std::string WarChainLooks(const WarChain& c, int32_t id, int32_t step) {
  // Pictures named here win over both rules below. They are tied to fixed ids, so moving a chain
  // to other ids means changing these cases as well.
  switch (id) {
    case 185: return "104";   // 赤月头盔
    case 187: return "107";   // 战神头盔
    case 223: return "58";    // 战神之刃, the picture of the trial weapons too
    case 239: return "4191";  // 战神之刃+16
    case 330: return "4186";  // 战神腰带+15
    default: break;
  }
  // A looksBase of 0 selects this rule: id 240 gives 263. Elsewhere the step counts, so id 186
  // gives 4000 + 1 = 4001.
  if (c.looksBase == 0) return std::to_string(id + 23);
  return std::to_string(c.looksBase + step);
}

void AddWarChains(std::vector<Item>& out) {
  // Indexed by step. The 19 entries cover the longest chains; chains of 18 rows leave the last
  // entry unread. A longer chain would need more entries here and in sellmin.
  constexpr int32_t price[19] = {250,  330,  650,  880,  1250, 1450, 1900, 2450, 2850, 3300,
                                 3800, 4200, 4900, 5300, 5800, 6250, 6450, 7000, 7500};
  constexpr int32_t sellmin[19] = {500,   800,   1000,  1500,  2000,  2500,  3000,
                                   4000,  5000,  8000,  10000, 15000, 20000, 30000,
                                   40000, 50000, 80000, 100000, 150000};
  for (const WarChain& c : kWarChains) {
    for (int32_t s = 0; s < c.steps; ++s) {
      const int32_t id = c.firstId + s;
      const bool top = s == c.steps - 1;
      // Upgrades are numbered from the base piece: step 3 is +1, step 17 is +15, and step 18,
      // present in the two longer chains, is +16.
      std::string name = s < 3 ? c.names[s] : Plus(c.names[2], s - 2);
      Item& it = Equipment(out, id, std::move(name), (c.laterFromStep > 0 && s >= c.laterFromStep) ? c.laterStdMode : c.stdMode);
      if (s < 3) {
        SetStats(it, c.first[s]);
      } else {
        const Stats& b = c.first[2];
        // Each upgrade is worked out from the base piece with s - 2 growth steps, not from the row
        // before it. A percent of 0 skips GrowStat and gives 0, whatever the base value.
        auto grow = [&](int32_t v, int32_t f) { return f == 0 ? 0 : GrowStat(v, f, s - 2); };
        SetStats(it, {grow(b.Ac, c.growth[0]), grow(b.Ac2, c.growth[1]), grow(b.Dc, c.growth[2]),
                      grow(b.Dc2, c.growth[3])});
      }
      // This has to come after SetStats, which would overwrite it. Id 192 is step 7 of the first
      // chain.
      if (id == 192) it.Ac = 7;  // 战神头盔+5 keeps the Ac of +4
      int32_t hp = 0;
      switch (c.hp) {
        case HpRule::Armour: hp = 20 + 30 * s; break;
        case HpRule::Jewellery: hp = 10 * (s + 1); break;
        case HpRule::Girdle: hp = 40 + 60 * s; break;
      }
      // The rule is replaced on the top row alone: the weapon's step 18 would have 190 and gets
      // 200, a girdle's step 17 would have 1060 and gets 1100.
      SetHpMp(it, (top && c.topHp != 0) ? c.topHp : hp);
      // Two steps share a level: steps 0 and 1 need 38, steps 2 and 3 need 39, and step 18 needs
      // 47.
      it.NeedLevel = 38 + s / 2;
      it.Price = price[s];
      it.Sellmin = sellmin[s];
      // The break lies after step 5, which is upgrade +3; from +4 on, both rare values move up by
      // two.
      it.DropRareValue = s <= 5 ? 5 : 7;
      it.WashRareValue = s <= 5 ? 6 : 8;
      it.DurMax = 10000;
      it.Desc = top ? kTopDesc : kCombineDesc;
      it.Looks = WarChainLooks(c, id, s);
    }
  }
}

// The eight three-step chains (349-380) and the eight five-step chains (381-428).
struct ShortChain {
  // A chain whose rows share mode, picture and durability. Its stats are listed, not grown: entry
  // n of the four arrays belongs to upgrade +n, with n = 0 for the base.
  int32_t firstId;
  const char* name;
  int32_t stdMode, durMax;
  const char* looks;
  int32_t levelBase;
  int32_t ac[6], ac2[6], dc[6], dc2[6];
};

// Each chain fills four of the six places, and the remaining two are zero and not read. First ids
// lie 4 apart because a three-step chain has four rows.
const ShortChain kThreeStepChains[] = {
    {349, "沃玛项链", 20, 8000, "219", 23, {0, 0, 1, 2}, {0, 1, 1, 2}, {0, 1, 2, 3}, {5, 6, 7, 8}},
    {353, "沃玛戒指", 22, 5000, "169", 23, {0, 0, 1, 2}, {0, 1, 1, 2}, {0, 1, 2, 3}, {5, 6, 7, 8}},
    {357, "沃玛手镯", 26, 6000, "210", 23, {0, 0, 1, 2}, {0, 1, 1, 2}, {1, 1, 2, 3}, {2, 4, 5, 6}},
    {361, "青铁腰带", 54, 6000, "551", 23, {0, 1, 1, 2}, {2, 2, 3, 3}, {0, 0, 1, 2}, {0, 1, 2, 3}},
    {365, "鹿皮绒靴", 52, 6000, "561", 23, {0, 1, 2, 2}, {2, 2, 2, 3}, {0, 0, 1, 2}, {0, 1, 2, 3}},
    {369, "炼狱斧", 6, 28000, "41", 24, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 2, 5}, {25, 30, 35, 40}},
    {373, "骷骨头盔", 15, 8000, "103", 23, {2, 3, 4, 5}, {3, 4, 5, 6}, {0, 0, 1, 2}, {0, 1, 2, 3}},
    {377, "井中之月", 5, 30000, "48", 23, {0, 0, 0, 0}, {0, 0, 0, 0}, {7, 7, 7, 7}, {22, 26, 30, 35}},
};

// Six rows per chain, so first ids lie 6 apart: 381, 387, up to 423, whose last row is 428.
const ShortChain kFiveStepChains[] = {
    {381, "祖玛头盔", 15, 10000, "248", 30, {4, 5, 6, 7, 8, 9}, {5, 6, 7, 8, 9, 10}, {0, 0, 1, 2, 3, 4},
     {0, 1, 2, 3, 4, 5}},
    {387, "祖玛项链", 20, 8000, "240", 30, {0, 0, 1, 2, 3, 4}, {0, 1, 2, 3, 4, 5}, {2, 3, 4, 5, 6, 7},
     {5, 6, 7, 8, 9, 11}},
    {393, "祖玛戒指", 22, 6000, "249", 30, {0, 0, 1, 2, 3, 4}, {0, 1, 2, 3, 4, 5}, {0, 0, 1, 2, 3, 4},
     {6, 7, 8, 9, 10, 12}},
    {399, "祖玛手镯", 26, 7000, "208", 30, {0, 0, 1, 2, 3, 4}, {0, 1, 2, 3, 4, 5}, {2, 2, 3, 4, 5, 6},
     {2, 3, 4, 5, 6, 8}},
    {405, "紫绸战靴", 52, 8000, "562", 30, {0, 1, 2, 3, 4, 5}, {3, 4, 5, 6, 7, 8}, {0, 0, 1, 2, 3, 4},
     {0, 1, 2, 3, 4, 5}},
    {411, "青铜战带", 54, 8000, "552", 30, {0, 1, 2, 3, 4, 5}, {3, 4, 5, 6, 7, 8}, {0, 0, 1, 2, 3, 4},
     {0, 1, 2, 3, 4, 5}},
    {417, "饮血剑", 6, 32000, "55", 30, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {7, 8, 9, 10, 11, 15},
     {25, 30, 35, 40, 45, 50}},
    {423, "战神钢甲", 10, 30000, "62", 30, {5, 6, 7, 8, 9, 10}, {9, 10, 11, 12, 13, 15}, {0, 1, 2, 3, 4, 5},
     {1, 2, 3, 4, 5, 6}},
};

// N is deduced, so a chain added to an array is picked up without another change. steps counts
// rows including the base, and must not exceed 6, the size of the stat arrays. price and sellmin
// arrive as bare pointers, so the caller must supply at least steps entries in both.
template <std::size_t N>
void AddShortChains(std::vector<Item>& out, const ShortChain (&chains)[N], int32_t steps, const int32_t* price,
                    const int32_t* sellmin) {
  for (const ShortChain& c : chains) {
    for (int32_t n = 0; n < steps; ++n) {
      Item& it = Equipment(out, c.firstId + n, n == 0 ? std::string(c.name) : Plus(c.name, n), c.stdMode);
      SetStats(it, {c.ac[n], c.ac2[n], c.dc[n], c.dc2[n]});
      // The base row gets 0 and upgrade +5 gets 25, for Hp and Mp alike.
      SetHpMp(it, 5 * n);
      it.NeedLevel = c.levelBase + n;
      it.Price = price[n];
      it.Sellmin = sellmin[n];
      it.DurMax = c.durMax;
      it.Looks = c.looks;
      it.DropRareValue = 3;
      it.WashRareValue = 4;
      // The last row has nothing to combine into, so it alone gets the top text.
      it.Desc = n == steps - 1 ? kTopDesc : kCombineDesc;
    }
  }
}

// Recovery stones: five series of a base row and its upgrades +1 to +10.
struct StoneSeries {
  // The base rows sit at ids 109 to 113, away from their upgrades, so two starting ids are needed.
  // Upgrades take ten ids per series, from 437 to 486.
  int32_t baseId, firstUpgradeId;
  const char* baseName;
  // Kept apart from baseName because upgrades may drop or change part of it, as the second, third
  // and fifth series do.
  const char* upgradeName;
  const char* looks;
  int32_t durMax, needLevel;
  const char* desc;      // of the upgrades
  const char* baseDesc;  // of the base row
  // Indexed by step, 0 being the base row. Writing {0} sets all eleven entries to zero, not just
  // the first.
  int32_t ac[11], ac2[11], hp[11], mp[11];
};

constexpr const char* kStoneBoth = "戴在身上可以提高血量和蓝量回复速度";

const StoneSeries kStoneSeries[] = {
    {109, 437, "魔血石(大)", "魔血石(大)", "1026", 90000, 0, kStoneBoth, kStoneBoth,
     {50, 80, 110, 140, 170, 200, 250, 300, 350, 400, 500},
     {50, 80, 110, 140, 170, 200, 250, 300, 350, 400, 500},
     {250, 300, 350, 400, 450, 500, 550, 600, 650, 700, 750},
     {250, 300, 350, 400, 450, 500, 550, 600, 650, 700, 750}},
    {110, 447, "气血石(大)", "气血石", "992", 24000, 1, "戴在身上可以提高血量回复速度",
     "戴在身上可以提高血量回复速度",
     {50, 80, 110, 140, 170, 200, 250, 300, 350, 400, 500},
     {0},
     {500, 600, 700, 800, 900, 1000, 1100, 1200, 1300, 1400, 1500},
     {0}},
    {111, 457, "幻魔石(大)", "幻魔石", "996", 24000, 1, "戴在身上可以提高蓝量回复速度",
     "戴在身上可以提高蓝量回复速度",
     {0},
     {50, 80, 110, 140, 170, 200, 250, 300, 350, 400, 500},
     {0},
     {500, 600, 700, 800, 900, 1000, 1100, 1200, 1300, 1400, 1500}},
    {113, 467, "魔血石(中)", "魔血石(中)", "1027", 20000, 1, kStoneBoth,
     "此魔血石升级到+3后再进行升级性价比变低。高级石头魔龙掉落。",
     {20, 25, 30, 35, 40, 50, 60, 70, 90, 120, 150},
     {20, 25, 30, 35, 40, 50, 60, 70, 90, 120, 150},
     {100, 100, 120, 140, 160, 200, 240, 280, 330, 400, 500},
     {100, 100, 120, 140, 160, 200, 240, 280, 330, 400, 500}},
    {112, 477, "新手血石", "初级血石", "1028", 18000, 1, kStoneBoth,
     "此魔血石不建议升级过高，中级石头苍月岛有售卖。(沃玛祖玛BOSS也会掉落)",
     {2, 3, 4, 5, 7, 9, 11, 13, 15, 18, 20},
     {2, 3, 4, 5, 7, 9, 11, 13, 15, 18, 20},
     {50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50},
     {50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50}},
};

void AddRecoveryStones(std::vector<Item>& out) {
  for (const StoneSeries& s : kStoneSeries) {
    for (int32_t step = 0; step <= 10; ++step) {
      Item& it = out.emplace_back();
      // Step 1 lands on firstUpgradeId itself, hence the minus one: in the series based on 113,
      // step 3 has id 467 + 3 - 1 = 469.
      it.Id = step == 0 ? s.baseId : s.firstUpgradeId + step - 1;
      it.Name = step == 0 ? std::string(s.baseName) : Plus(s.upgradeName, step);
      it.StdMode = 53;
      it.Looks = s.looks;
      it.DurMax = s.durMax;
      it.NeedLevel = s.needLevel;
      it.Price = step == 0 ? 1 : 125;
      it.Desc = step == 0 ? s.baseDesc : s.desc;
      it.Ac = s.ac[step];
      it.Ac2 = s.ac2[step];
      // Hp and Mp come from separate lists: the base row of the second series has Hp 500 and Mp 0,
      // that of the third the reverse.
      it.Hp = s.hp[step];
      it.Mp = s.mp[step];
      it.ShopSell = 1;
    }
  }
}

// The three lines of special rings, ids 489-536, levels 0 (base) to 15.
void AddSpecialRings(std::vector<Item>& out) {
  constexpr int32_t sellmin[16] = {10000,  20000,  30000,  40000,  60000,  80000,  100000, 150000,
                                   200000, 250000, 300000, 350000, 400000, 450000, 500000, 600000};
  // Neighbouring levels can share a picture: levels 3 and 4 both have offset 3, so the second line
  // shows 6003 for both.
  constexpr int32_t looksOffset[16] = {0, 1, 1, 3, 3, 5, 5, 7, 7, 9, 9, 11, 11, 12, 12, 13};
  constexpr Stats guard[16] = {{0, 0, 4, 7},    {0, 0, 5, 9},    {0, 0, 6, 12},   {0, 0, 8, 15},
                               {0, 0, 9, 18},   {0, 0, 11, 21},  {0, 0, 13, 25},  {0, 0, 16, 31},
                               {0, 0, 19, 37},  {0, 0, 23, 44},  {0, 0, 28, 53},  {0, 0, 34, 64},
                               {0, 0, 41, 77},  {0, 0, 49, 92},  {0, 0, 59, 111}, {0, 0, 71, 133}};
  constexpr Stats paralysis[16] = {{3, 3, 4, 4},     {6, 6, 5, 6},     {9, 9, 6, 8},     {12, 12, 8, 10},
                                   {15, 15, 9, 12},  {18, 18, 11, 14}, {21, 21, 13, 17}, {30, 30, 16, 20},
                                   {39, 39, 19, 24}, {48, 48, 23, 29}, {57, 57, 28, 35}, {70, 70, 34, 42},
                                   {83, 83, 41, 51}, {96, 96, 49, 61}, {109, 109, 59, 74}, {130, 130, 71, 89}};
  constexpr Stats gale[16] = {{0, 0, 0, 7},    {0, 0, 1, 10},   {0, 1, 2, 15},    {1, 2, 3, 20},
                              {2, 3, 4, 25},   {3, 4, 5, 32},   {3, 4, 6, 38},    {4, 5, 7, 46},
                              {5, 6, 8, 55},   {6, 8, 10, 66},  {7, 9, 12, 79},   {8, 11, 14, 95},
                              {10, 14, 17, 114}, {12, 17, 21, 137}, {15, 20, 25, 165}, {18, 24, 30, 198}};
  constexpr int32_t paralysisChance[16] = {7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 21, 23, 25};
  // This list and the next three are used in the description text only, while paralysisChance
  // above also goes into BuffInfo. Changing a number here changes what the player reads, not the
  // buff named in the row.
  constexpr int32_t guardMana[16] = {55, 58, 61, 64, 70, 75, 80, 85, 90, 92, 94, 96, 98, 100, 100, 100};
  constexpr int32_t guardCut[16] = {3, 6, 9, 12, 15, 18, 21, 24, 26, 28, 30, 32, 34, 36, 38, 40};
  constexpr int32_t galeSpeed[16] = {20, 30, 40, 50, 60, 70, 80, 100, 120, 140, 160, 180, 200, 220, 240, 260};
  constexpr int32_t galeCrit[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 18};

  for (int32_t line = 0; line < 3; ++line) {
    for (int32_t n = 0; n <= 15; ++n) {
      const int32_t id = 489 + 16 * line + n;
      const char* base = line == 0 ? "护身戒指" : line == 1 ? "麻痹戒指" : "疾风戒指";
      Item& it = Equipment(out, id, n == 0 ? std::string(base) : Plus(base, n), 22);
      it.DurMax = 18000;
      it.DropRareValue = 44;
      it.WashRareValue = 7;
      it.Price = 1200;
      it.NeedLevel = 50 + n;
      it.Sellmin = sellmin[n];
      it.Looks = std::to_string(5000 + 1000 * line + looksOffset[n]);
      const std::string num = std::to_string(n);
      if (line == 0) {
        SetStats(it, guard[n]);
        // Each line has its own block of 16 buff ids, starting at 362, 378 and 394, so a line
        // cannot gain a level without meeting the next block.
        it.BuffInfo = CellText({362 + n, 100, -1, 1});
        it.Desc = JoinText({"遇到伤害可用将魔法值转化为", Decimal(guardMana[n]), "%血量扣除，并额外附带",
                            Decimal(guardCut[n]), "%减伤效果（双戒指效果不叠加）"});
      } else if (line == 1) {
        SetStats(it, paralysis[n]);
        // Level 0 gives buff 378 with chance 7 for 900 ms; level 15 gives buff 393 with chance 25
        // for 1650 ms.
        it.BuffInfo = CellText({378 + n, paralysisChance[n], 900 + 50 * n, 2});
        // The wording follows the level, not the chance list. At present the breaks fall at
        // chances 12 to 13 and 17 to 18; if paralysisChance changes, check them again.
        const char* chance = n <= 5 ? "小概率" : n <= 10 ? "一定概率" : "很大概率";
        it.Desc = JoinText({chance, "麻痹敌人,并附带", Decimal(20 + 2 * n),
                            "%的破防效果，以及短暂的伤害效果。（双戒指效果不叠加）"});
      } else {
        SetStats(it, gale[n]);
        it.BuffInfo = CellText({394 + n, 100, -1, 1});
        it.Desc = JoinText({"携带后，会增加", Decimal(galeSpeed[n]), "的攻速和", Decimal(galeCrit[n]),
                            "%的暴击概率（隐藏属性不在面板显示，双戒指效果不叠加）"});
      }
    }
  }
}

// The rebirth series, ids 707-814: twelve tiers of nine kinds.
struct RebirthKind {
  // One kind of equipment across the twelve tiers. first holds the tier 1 stats from which the
  // later tiers are grown.
  int32_t firstId;
  const char* suffix;
  int32_t stdMode, laterStdMode;  // laterStdMode from tier 2
  int32_t hpBase, hpStep;
  Stats first;
  int32_t growth[4];  // percent; 0 keeps the column at 0; -1 takes the Ac list
};

// The order matters beyond the ids: a kind's position in this array becomes a digit of its picture
// name. First ids lie 12 apart, one per tier.
const RebirthKind kRebirthKinds[] = {
    {707, "头盔", 15, 15, 110, 30, {5, 9, 5, 8}, {-1, 108, 114, 114}},
    {719, "战甲", 10, 10, 110, 30, {13, 15, 5, 8}, {110, 108, 114, 114}},
    {731, "之刃", 5, 5, 50, 20, {0, 0, 20, 55}, {0, 0, 114, 114}},
    {743, "勋章", 30, 30, 40, 10, {5, 9, 8, 15}, {-1, 108, 114, 114}},
    {755, "项链", 19, 19, 40, 10, {5, 9, 7, 15}, {-1, 108, 114, 114}},
    {767, "手镯", 26, 26, 40, 10, {2, 4, 6, 12}, {114, 114, 114, 114}},
    {779, "戒指", 22, 22, 40, 10, {1, 3, 8, 16}, {114, 114, 114, 114}},
    {791, "腰带", 54, 64, 110, 30, {5, 10, 5, 10}, {120, 120, 120, 120}},
    {803, "之靴", 52, 62, 110, 30, {5, 10, 5, 10}, {120, 120, 120, 120}},
};

void AddRebirthSeries(std::vector<Item>& out) {
  constexpr const char* prefix[12] = {"潘月", "武神", "恶魔", "亡灵", "龙魂", "月灵",
                                      "雷魔", "武王", "至尊", "血煞", "战吼", "天神"};
  constexpr int32_t needLevel[12] = {35, 36, 37, 38, 39, 40, 42, 44, 46, 49, 51, 54};
  constexpr int32_t reincLevel[12] = {1, 3, 5, 7, 10, 13, 15, 17, 19, 21, 23, 25};
  // Ac by tier for the three kinds whose Ac growth is -1; their first.Ac is then not read.
  constexpr int32_t acList[12] = {5, 6, 6, 7, 7, 8, 9, 10, 11, 12, 14, 15};
  int32_t kindDigit = 0;
  for (const RebirthKind& k : kRebirthKinds) {
    for (int32_t t = 1; t <= 12; ++t) {
      Item& it = Equipment(out, k.firstId + t - 1, JoinText({prefix[t - 1], k.suffix}), t == 1 ? k.stdMode : k.laterStdMode);
      // Tier t is grown t - 1 steps from tier 1. The test for -1 comes first, since that value is
      // a marker and must not reach GrowStat as a percent.
      auto grow = [&](int32_t v, int32_t f) {
        if (f == -1) return acList[t - 1];
        return f == 0 ? 0 : GrowStat(v, f, t - 1);
      };
      SetStats(it, {grow(k.first.Ac, k.growth[0]), grow(k.first.Ac2, k.growth[1]), grow(k.first.Dc, k.growth[2]),
                    grow(k.first.Dc2, k.growth[3])});
      SetHpMp(it, k.hpBase + k.hpStep * (t - 1));
      it.NeedLevel = needLevel[t - 1];
      it.ReincLevel = reincLevel[t - 1];
      it.Price = 330 + 20 * (t - 1);
      // Integer division groups the tiers by three: 1 to 3 give 5000, 4 to 6 give 10000, and 10 to
      // 12 give 20000.
      it.Sellmin = 5000 * (1 + (t - 1) / 3);
      // Each tier has its own pair of values: 20 and 21 for tier 1, 42 and 43 for tier 12.
      it.DropRareValue = 18 + 2 * t;
      it.WashRareValue = 19 + 2 * t;
      it.DurMax = 10000;
      it.Desc = "该装备掉落为更加稀有的装备，极品属性较高，无法合成";
      // The zero keeps names at four digits: tier 1 of the first kind is 8001, tier 12 of the
      // ninth is 8812.
      it.Looks = JoinText({"8", Decimal(kindDigit), t < 10 ? "0" : "", Decimal(t)});
    }
    ++kindDigit;
  }
}

// Rune essences, ids 832-894: seven types of nine levels.
void AddRuneEssences(std::vector<Item>& out) {
  constexpr const char* word[7] = {"伤害", "暴击", "冷却", "切割", "强攻", "暴伤", "极速"};
  // Effect ids do not follow the type order: type 2 writes effect 3 and type 5 writes effect 2.
  constexpr int32_t effect[7] = {1, 3, 5, 8, 2, 4, 6};
  // One row per type and one column per level. The rows are laid out two to a line, so count the
  // braces before changing a type.
  constexpr int32_t value[7][9] = {
      {200, 400, 600, 1000, 1500, 2000, 2600, 3500, 5500}, {7, 9, 11, 13, 15, 20, 25, 30, 37},
      {500, 1000, 1500, 2000, 2500, 3000, 3500, 4000, 4500}, {5, 10, 15, 20, 25, 30, 35, 40, 45},
      {10, 20, 30, 40, 60, 80, 100, 120, 160},             {5, 10, 20, 30, 40, 60, 80, 120, 180},
      {5, 10, 15, 20, 25, 30, 40, 50, 60}};
  constexpr int32_t cutTrueDamage[9] = {100, 200, 300, 500, 800, 1200, 1800, 2500, 3500};  // effect 7 of type 4
  constexpr const char* desc[7] = {
      "放入相应元神的精魄栏内，提升该组合技的伤害属性。",
      "放入相应元神的精魄栏内，提升该组合技的暴击率及暴击伤害属性。",
      "放入相应元神的精魄栏内，提升该组合技的冷却时间属性。",
      "放入相应元神的精魄栏内，提升该组合技的真伤概率。",
      "放入相应元神的精魄栏内，提升该组合技的怒气回复速度。",
      "放入相应元神的精魄栏内，提升该组合技的怒气消耗。",
      "放入相应元神的精魄栏内，提升该组合技的命中概率。"};
  for (int32_t t = 1; t <= 7; ++t) {
    for (int32_t l = 1; l <= 9; ++l) {
      Item& it = out.emplace_back();
      it.Id = 832 + 9 * (t - 1) + (l - 1);
      it.Name = JoinText({word[t - 1], "精魄[", Decimal(l), "级]"});
      it.StdMode = 65;
      // Ac carries the type number 1 to 7 here, not an armour stat.
      it.Ac = t;
      // Ids 832 to 894 give pictures 331 to 393, so changing the ids also changes the pictures.
      it.Looks = std::to_string(it.Id - 501);
      it.NeedLevel = 10;
      it.ShopSell = 1;
      it.Desc = desc[t - 1];
      it.Attribute.push_back(CellText({effect[t - 1], value[t - 1][l - 1]}));
      // Type 4 is the one type with two attributes: level 1 writes effect 8 with 5 and effect 7
      // with 100.
      if (t == 4) it.Attribute.push_back(CellText({7, cutTrueDamage[l - 1]}));
    }
  }
}

}  // namespace

void BuildItem(TableMap& map) {
  std::vector<Item> rows;
  // With enough room reserved, rows stay where they are made while the builders append. If the
  // count is too low the list still grows, at the cost of moving rows.
  rows.reserve(kItemRowCount);
  AddListed(rows);
  AddVouchers(rows);
  AddNumberedMedals(rows);
  AddWarChains(rows);
  constexpr int32_t threePrice[4] = {42, 84, 165, 330};
  constexpr int32_t threeSellmin[4] = {500, 500, 1000, 1000};
  // The 4 is the number of rows, base included, and has to match the length of both arrays.
  AddShortChains(rows, kThreeStepChains, 4, threePrice, threeSellmin);
  constexpr int32_t fivePrice[6] = {155, 210, 360, 480, 550, 800};
  constexpr int32_t fiveSellmin[6] = {500, 800, 1000, 1200, 1500, 2000};
  AddShortChains(rows, kFiveStepChains, 6, fivePrice, fiveSellmin);
  AddRecoveryStones(rows);
  AddSpecialRings(rows);
  AddRebirthSeries(rows);
  AddRuneEssences(rows);
  // Rows go into the table in id order, each moved once. The ids (1 to 923) index the rows'
  // positions directly; ids outside a small range or repeated fall back to a sort.
  std::vector<uint32_t> order;
  order.reserve(rows.size());
  // Slot number is the id and content is the row's position; UINT32_MAX means empty. For 878 rows
  // this gives 3513 slots, well above the highest id of 923.
  std::vector<uint32_t> at(4 * rows.size() + 1, UINT32_MAX);
  bool direct = true;
  for (uint32_t i = 0; i < rows.size() && direct; ++i) {
    const int32_t id = rows[i].Id;
    // The checks run left to right, so the slot is read only after the id is known to be in range.
    // A negative, too large or repeated id ends the loop and selects the sort.
    direct = id >= 0 && static_cast<size_t>(id) < at.size() && at[static_cast<size_t>(id)] == UINT32_MAX;
    if (direct) at[static_cast<size_t>(id)] = i;
  }
  if (direct) {
    // Walking the slots upwards yields ascending ids without comparing rows; gaps in the numbering
    // are skipped.
    for (uint32_t i : at) {
      if (i != UINT32_MAX) order.push_back(i);
    }
  } else {
    for (uint32_t i = 0; i < rows.size(); ++i) order.push_back(i);
    // Being stable, the sort leaves rows with the same id in the order in which the builders added
    // them. Positions are sorted, not the rows themselves.
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return rows[a].Id < rows[b].Id; });
  }

  ConfigTable table = ConfigTable::Make<Item>("Item", kItemRowCount);
  // order holds each position once, so no row is moved twice. After this loop the entries of rows
  // are moved-from and must not be read.
  for (uint32_t i : order) table.Add(std::move(rows[i]));
  map.Add(std::move(table));
}

}  // namespace PlanTable
