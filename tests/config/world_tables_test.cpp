// The world tables as built: sizes, telling rows, and every rule that holds over a whole table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "config/config_manager.h"
#include "config/instance_rules.h"
#include "config/rows/achieve.h"
#include "config/rows/furnace.h"
#include "config/rows/game_town.h"
#include "config/rows/global.h"
#include "config/rows/instance.h"
#include "config/rows/kejin.h"
#include "config/rows/lv_cnf.h"
#include "config/rows/mercenary.h"
#include "config/rows/mery_number.h"
#include "config/rows/monster.h"
#include "config/rows/national_day.h"
#include "config/rows/pagoda.h"
#include "config/rows/pk_robot.h"
#include "config/rows/question.h"
#include "config/rows/reincarnation.h"
#include "config/rows/sevenday.h"
#include "config/rows/sign.h"
#include "config/rows/system_unlock.h"
#include "config/rows/task.h"
#include "config/rows/tujian_show.h"
#include "config/rows/world_boss.h"
#include "config/rows/xiyongbing.h"
#include "config/world_tables/cells.h"

namespace {

using PlanTable::ConfigManager;
using Strings = std::vector<std::string>;

// A table that can't be fetched records a failure here and comes back as an empty list, so the
// caller's loops do nothing instead of dereferencing an empty optional. ASSERT_* can't be used
// because it returns from a void function only. Tests that index into the result therefore assert
// its size first.
template <class T>
std::vector<const T*> All() {
  auto rows = ConfigManager::GetConfigList<T>();
  EXPECT_TRUE(rows.has_value());
  return rows ? *rows : std::vector<const T*>{};
}

// Looks up one row that must exist. A missing id throws, which googletest reports as a failure of
// the running test and which ends that test, so callers can read fields straight from the
// reference without a null check.
template <class T>
const T& Row(int32_t id) {
  const T* row = extendOfConfig::GetConfigById<T>(id);
  if (row == nullptr) throw std::runtime_error("missing row " + std::to_string(id));
  return *row;
}

// Ids are taken in the table's own row order and not sorted, so comparing the result with an
// expected list checks order as well as membership.
std::vector<int32_t> Ids(const PlanTable::ConfigTable& table) {
  std::vector<int32_t> ids;
  for (const auto& row : table.Rows()) ids.push_back(row->Id);
  return ids;
}

// Both ends are included and ids in `without` are skipped: Range(1, 46, {17}) gives 45 ids, 1 to
// 16 and 18 to 46. If `from` is greater than `to` the result is empty.
std::vector<int32_t> Range(int32_t from, int32_t to, std::set<int32_t> without = {}) {
  std::vector<int32_t> ids;
  for (int32_t id = from; id <= to; ++id) {
    if (!without.count(id)) ids.push_back(id);
  }
  return ids;
}

// A cell of exactly two decimal numbers joined by "#".
bool TwoNumberCell(const std::string& cell) {
  std::size_t hash = cell.find('#');
  // Rejects a cell with no "#", with nothing before it ("#5") or with nothing after it ("5#").
  if (hash == std::string::npos || hash == 0 || hash + 1 == cell.size()) return false;
  // A second "#" disqualifies the cell, so three-part cells such as the Global row's "1#72#1"
  // don't pass.
  if (cell.find('#', hash + 1) != std::string::npos) return false;
  // Apart from the separator only digits are accepted, plus a minus sign at the start of either
  // number. The cast to unsigned char is needed because isdigit is undefined for negative values,
  // which the bytes of non-ASCII text can be where char is signed.
  for (std::size_t i = 0; i < cell.size(); ++i) {
    if (i != hash && !(std::isdigit(static_cast<unsigned char>(cell[i])) ||
                       (cell[i] == '-' && (i == 0 || i == hash + 1)))) {
      return false;
    }
  }
  return true;
}

// Parses the number after the first "#" as 64 bits: "1#400000" gives 400000. Without a "#", npos +
// 1 wraps to 0 and the whole cell is parsed; text that doesn't start with a number makes stoll
// throw. Callers that aren't sure of the shape run TwoNumberCell first.
int64_t CountOf(const std::string& cell) { return std::stoll(cell.substr(cell.find('#') + 1)); }

// Compares complete id lists, so a missing row, an extra row, a duplicate or a changed order each
// fails. Other tests depend on this layout when they take row n from position n - 1.
TEST(WorldTables, SizesAndIdRanges) {
  struct Case {
    const char* table;
    std::vector<int32_t> ids;
  };
  const Case cases[] = {
      {"Question", Range(1, 29)},      {"PkRobot", {}},
      {"Global", {1}},                 {"WorldBoss", Range(1, 6)},
      {"Kejin", Range(1, 110)},        {"Task", Range(1, 48)},
      {"Reincarnation", Range(1, 25)}, {"Instance", Range(1, 46, {17})},
      {"SystemUnlock", Range(1, 19)},  {"Sign", Range(1, 28)},
      {"Sevenday", Range(1, 7)},       {"NationalDay", Range(1, 7)},
      {"LvCnf", Range(1, 99)},         {"Mercenary", Range(1, 61)},
      {"MeryNumber", Range(1, 6)},     {"Xiyongbing", Range(1, 4)},
      {"Furnace", Range(1, 10)},       {"TujianShow", Range(1, 168)},
      {"GameTown", Range(1, 8)},       {"Pagoda", Range(1, 90)},
      {"Monster", [] {
         // Monster ids have two gaps, 199 to 299 and 392 to 395, which leaves 198 + 92 + 66 = 356
         // rows.
         std::vector<int32_t> ids = Range(1, 198);
         for (auto part : {Range(300, 391), Range(396, 461)}) ids.insert(ids.end(), part.begin(), part.end());
         return ids;
       }()},
      {"Achieve", [] {
         // Achieve rows aren't in ascending id order: 109 stands between 18 and 19, and 110 to 123
         // between 42 and 43. The list repeats that order, and its parts add up to 18 + 1 + 24 +
         // 14 + 63 + 22 = 142 rows.
         std::vector<int32_t> ids = Range(1, 18);
         for (auto part : {Range(109, 109), Range(19, 42), Range(110, 123), Range(43, 105),
                           Range(130, 151)}) {
           ids.insert(ids.end(), part.begin(), part.end());
         }
         return ids;
       }()},
  };
  for (const Case& c : cases) {
    // Tables are found by name at run time, so a misspelt or unregistered name yields null; the
    // assertion stops the test before that pointer is dereferenced.
    const PlanTable::ConfigTable* table = ConfigManager::classDataMap().Find(c.table);
    ASSERT_NE(table, nullptr) << c.table;
    EXPECT_EQ(Ids(*table), c.ids) << c.table;
  }
}

// Checks the level rows in two ways: formulas over the whole table, then literal values. The
// literals catch a mistake made in both a formula and the data, and cover the experience steps,
// which follow no formula here.
TEST(WorldTables, LevelTableGrowthRules) {
  auto levels = All<PlanTable::LvCnf>();
  // Has to be fatal, because the code below indexes `levels` by level number.
  ASSERT_EQ(levels.size(), 99u);
  for (const PlanTable::LvCnf* r : levels) {
    int32_t n = r->Id;
    SCOPED_TRACE(n);
    // Level n sits at index n - 1, so n - 2 is the level before it. Equal values are allowed
    // because the requirement stays flat from level 70 on.
    if (n > 1) { EXPECT_GE(r->upNeed, levels[n - 2]->upNeed); }
    if (n >= 70) { EXPECT_EQ(r->upNeed, 993200000000LL); }
    // Integer arithmetic rounds down: level 1 has 19 hit points, and 19 * 12 / 10 = 22.
    if (n <= 24) { EXPECT_EQ(r->Mp, r->Hp * 12 / 10); }
    // Level 24 is covered by both rules and must satisfy both: 295 * 12 / 10 = 354, and the growth
    // factor there is 1.08^0 = 1. From then on Mp grows from its own base of 354 and isn't derived
    // from the rounded Hp. At level 25 Hp is floor(318.6) = 318 and Mp is floor(382.32) = 382,
    // whereas 318 * 12 / 10 would give 381.
    if (n >= 24) {
      EXPECT_EQ(r->Hp, static_cast<int32_t>(std::floor(295 * std::pow(1.08, n - 24))));
      EXPECT_EQ(r->Mp, static_cast<int32_t>(std::floor(354 * std::pow(1.08, n - 24))));
    }
    // The label is the highest multiple of five below the level, capped at 50: level 6 gives 5,
    // level 50 gives 5 * (49 / 5) = 45, and level 51 gives 50. Levels 1 to 5 would come out as 0,
    // so they have their own label.
    EXPECT_EQ(r->Monkill, n <= 5 ? std::string("1级怪")
                                 : std::to_string(n <= 50 ? 5 * ((n - 1) / 5) : 50) + "级怪");
    // The minimum rises at levels 3, 8, 13 and so on, the maximum at 6, 11, 16. The range is 2 to
    // 4 at level 1, 3 to 4 at level 3 and 3 to 5 at level 6, so the minimum stays below the
    // maximum.
    EXPECT_EQ(r->MinAtk, 2 + (n + 2) / 5);
    EXPECT_EQ(r->MinMtk, r->MinAtk);
    EXPECT_EQ(r->MinDtk, r->MinAtk);
    EXPECT_EQ(r->MaxAtk, 4 + (n - 1) / 5);
    EXPECT_EQ(r->MaxMtk, r->MaxAtk);
    EXPECT_EQ(r->MaxDtk, r->MaxAtk);
    // Defence moves in steps of 13 levels: the minimum first rises at level 14, the maximum at
    // level 8. Magic defence is one below and one above MaxDef, so both of its ends rise with the
    // maximum: at level 8 defence is 1 to 3 and magic defence 2 to 4.
    EXPECT_EQ(r->MinDef, 1 + (n - 1) / 13);
    EXPECT_EQ(r->MaxDef, 2 + (n + 5) / 13);
    EXPECT_EQ(r->MinMdef, r->MaxDef - 1);
    EXPECT_EQ(r->MaxMdef, r->MaxDef + 1);
    EXPECT_EQ(r->Hit, 90);
  }
  struct Case {
    int32_t level;
    int64_t upNeed;
    int32_t hp, mp;
    const char* monkill;
  };
  // The chosen levels sit at the edges of the rules: 5 and 6 for the first label change, 24 and 25
  // for the start of growth, 50 and 51 for the label cap, 69 for the last step before the flat
  // part.
  const Case cases[] = {
      {1, 200, 19, 22, "1级怪"},           {5, 4000, 44, 52, "1级怪"},
      {6, 8000, 52, 62, "5级怪"},          {24, 3800000, 295, 354, "20级怪"},
      {25, 4200000, 318, 382, "20级怪"},   {46, 753200001, 1603, 1924, "45级怪"},
      {50, 993200005, 2181, 2618, "45级怪"}, {51, 1053200006, 2356, 2827, "50级怪"}, {69, 893200000000, 9416, 11299, "50级怪"},
      {99, 993200000000, 94755, 113706, "50级怪"},
  };
  for (const Case& c : cases) {
    const auto& r = Row<PlanTable::LvCnf>(c.level);
    EXPECT_EQ(r.upNeed, c.upNeed) << c.level;
    EXPECT_EQ(r.Hp, c.hp) << c.level;
    EXPECT_EQ(r.Mp, c.mp) << c.level;
    EXPECT_EQ(r.Monkill, c.monkill) << c.level;
  }
  // Lookups one step outside either end of the table must give null, not the nearest level.
  EXPECT_EQ(extendOfConfig::GetConfigById<PlanTable::LvCnf>(0), nullptr);
  EXPECT_EQ(extendOfConfig::GetConfigById<PlanTable::LvCnf>(100), nullptr);

  // Experience to the next level on levels 1 to 69 (70 to 99 are checked above), and the hit
  // points of levels 1 to 24, from which the growth starts.
  const int64_t upNeed[69] = {
      200, 800, 1600, 2000, 4000, 8000, 20000,
      50000, 100000, 200000, 300000, 420000, 600000, 720000,
      840000, 960000, 1080000, 1200000, 1800000, 2200000, 2600000,
      3000000, 3400000, 3800000, 4200000, 4600000, 5000000, 5400000,
      5800000, 6200000, 7600000, 9000000, 10400000, 20800000, 31200000,
      41600000, 60000000, 78400000, 96800000, 115200000, 230800000, 346400000,
      462000000, 577600000, 693200000, 753200001, 813200002, 873200003, 933200004,
      993200005, 1053200006, 1400000000, 2000000000, 4000000000LL, 6000000000LL, 8000000000LL,
      13000000000LL, 23200000000LL, 43200000000LL, 63200000000LL, 83200000000LL, 123200000000LL, 243200000000LL,
      393200000000LL, 493200000000LL, 593200000000LL, 693200000000LL, 793200000000LL, 893200000000LL,
  };
  const int32_t hp[24] = {19,  24,  30,  37,  44,  52,  60,  69,  79,  89,  100, 111,
                          123, 136, 149, 163, 177, 192, 208, 224, 241, 258, 276, 295};
  // The level is 1-based and both arrays are 0-based, hence n - 1 on each side. The size assertion
  // at the top of the test keeps the index in range.
  for (int32_t n = 1; n <= 69; ++n) EXPECT_EQ(levels[n - 1]->upNeed, upNeed[n - 1]) << n;
  for (int32_t n = 1; n <= 24; ++n) EXPECT_EQ(levels[n - 1]->Hp, hp[n - 1]) << n;
}

TEST(WorldTables, RebirthTableRules) {
  auto rows = All<PlanTable::Reincarnation>();
  const std::set<std::string> stones = {"816", "817", "818"};
  for (const PlanTable::Reincarnation* r : rows) {
    SCOPED_TRACE(r->Id);
    // Row 1 needs level 40 and row 25 needs level 64.
    EXPECT_EQ(r->Needlevel, 39 + r->Id);
    EXPECT_EQ(r->Deduction, 5);
    // Fatal because the loop below reads eight cells by index.
    ASSERT_EQ(r->AttributeInfo.size(), 8u);
    const char* ids[] = {"1", "2", "3", "4", "5", "6", "18", "19"};
    for (int i = 0; i < 8; ++i) {
      const std::string& cell = r->AttributeInfo[i];
      EXPECT_EQ(cell.substr(0, cell.find('#')), ids[i]);
      // Cells come in pairs with equal counts: 1 with 2, 3 with 4, 5 with 6 and 18 with 19. Each
      // odd index is compared with the cell just before it, so changing one half of a pair alone
      // fails.
      if (i % 2) { EXPECT_EQ(CountOf(cell), CountOf(r->AttributeInfo[i - 1])); }
    }
    // The empty string sorts before any stone id, so the first cell passes the comparison. Strict
    // growth then rules out both a wrong order and the same stone twice, while a row may still
    // leave stones out. Comparing as text works because the three ids have the same length.
    std::string last;
    for (const std::string& cell : r->NeedItem) {
      ASSERT_TRUE(TwoNumberCell(cell)) << cell;
      std::string stone = cell.substr(0, 3);
      EXPECT_TRUE(stones.count(stone));
      EXPECT_GT(stone, last);  // 816, 817, 818 in that order
      last = stone;
    }
  }
  EXPECT_EQ(Row<PlanTable::Reincarnation>(1).AttributeInfo,
            (Strings{"1#200", "2#200", "3#4", "4#4", "5#1", "6#1", "18#2", "19#2"}));
  EXPECT_EQ(Row<PlanTable::Reincarnation>(25).NeedItem, (Strings{"816#25", "817#18", "818#6"}));
}

// A hero row's id doubles as the level it copies from LvCnf: hit points, mana, attack and defence
// must match that level row. A change to LvCnf at levels 1 to 61 therefore needs the same change
// in Mercenary.
TEST(WorldTables, HeroTablesFollowTheLevelTable) {
  for (const PlanTable::Mercenary* m : All<PlanTable::Mercenary>()) {
    const auto& lv = Row<PlanTable::LvCnf>(m->Id);
    SCOPED_TRACE(m->Id);
    EXPECT_EQ(m->Hp, lv.Hp);
    EXPECT_EQ(m->Mp, lv.Mp);
    EXPECT_EQ(m->MinAtk, lv.MinAtk);
    EXPECT_EQ(m->MaxAtk, lv.MaxAtk);
    EXPECT_EQ(m->MinDef, lv.MinDef);
    EXPECT_EQ(m->MaxDef, lv.MaxDef);
    // Hit isn't taken from the level row: the last hero row holds 91, while LvCnf holds 90
    // throughout.
    EXPECT_EQ(m->Hit, m->Id == 61 ? 91 : 90);
  }
  EXPECT_EQ(Row<PlanTable::Mercenary>(1).upNeed, 100);
  EXPECT_EQ(Row<PlanTable::Mercenary>(60).upNeed, 1975000000LL);
  EXPECT_EQ(Row<PlanTable::Mercenary>(61).upNeed, 999999999999LL);
  // Experience is the hero table's own and isn't shared with LvCnf: level 1 costs 100 here and 200
  // there. The last row's 999999999999 is far above the 1975000000 of row 60.
  const int64_t heroUpNeed[61] = {
      100, 400, 800, 1000, 2000, 4000, 10000, 25000,
      50000, 100000, 120000, 140000, 160000, 180000, 210000, 240000,
      270000, 300000, 320000, 350000, 370000, 400000, 425000, 475000,
      525000, 575000, 625000, 675000, 725000, 775000, 830000, 890000,
      1000000, 1300000, 1950000, 2600000, 3750000, 4900000, 6050000, 7200000,
      7212500, 10825000, 14437500, 18050000, 21662500, 23537500, 25412500, 27287500,
      29162500, 31037500, 32912500, 43750000, 62500000, 125000000, 187500000, 250000000,
      406250000, 725000000, 1350000000, 1975000000, 999999999999LL,
  };
  auto heroes = All<PlanTable::Mercenary>();
  // Guards the indexing in the next loop, where hero n is read from position n - 1.
  ASSERT_EQ(heroes.size(), 61u);
  for (int32_t n = 1; n <= 61; ++n) EXPECT_EQ(heroes[n - 1]->upNeed, heroUpNeed[n - 1]) << n;

  EXPECT_EQ(Row<PlanTable::MeryNumber>(3).Attribute, 15);
  EXPECT_EQ(Row<PlanTable::MeryNumber>(6).NeedRebirth, 25);
  EXPECT_EQ(Row<PlanTable::MeryNumber>(6).SpiritSkill, 406);
  EXPECT_EQ(Row<PlanTable::Furnace>(3).Needitem, Strings{"72#1"});
  EXPECT_EQ(Row<PlanTable::Furnace>(10).Limit, 50000000);
  EXPECT_EQ(extendOfConfig::GetConfigById<PlanTable::Furnace>(11), nullptr);
}

// Each map row is checked against the common rules while `kinds` and `pkMaps` collect facts about
// the whole table, which are compared after the loop.
TEST(WorldTables, MapTableRules) {
  std::set<int32_t> kinds;
  int pkMaps = 0;
  for (const PlanTable::Instance* r : All<PlanTable::Instance>()) {
    SCOPED_TRACE(r->Id);
    kinds.insert(r->Kind);
    // The two flags must agree on each map, so switching MapPK on a row means switching PkDrop
    // with it.
    EXPECT_EQ(r->MapPK, r->PkDrop);
    pkMaps += r->MapPK;
    EXPECT_FALSE(r->DigMine);
    EXPECT_EQ(r->MapDmgDesc, 35);
    // Only maps of Kind 2 may carry a rebirth requirement. Map 37, with MetempLv 3, is one of
    // them.
    if (r->Kind != 2) { EXPECT_EQ(r->MetempLv, 0); }
    // Empty lists are accepted for both EnterNeed and EnterClock; only the shape of cells that
    // exist is checked.
    for (const std::string& cell : r->EnterNeed) { EXPECT_TRUE(TwoNumberCell(cell)) << cell; }
    for (const std::string& cell : r->EnterClock) { EXPECT_TRUE(TwoNumberCell(cell)) << cell; }
    EXPECT_FALSE(r->Name.empty());
    EXPECT_FALSE(r->Tmap.empty());
  }
  // Equality works both ways: each of these kinds must occur in at least one row, and no row may
  // use another, such as 4.
  EXPECT_EQ(kinds, (std::set<int32_t>{0, 1, 2, 3, 5}));
  EXPECT_EQ(pkMaps, 23);

  const auto& hangUp = Row<PlanTable::Instance>(16);
  EXPECT_EQ(hangUp.Name, "挂机神殿");
  EXPECT_EQ(hangUp.EnterNeed, Strings{"106#2"});
  EXPECT_EQ(hangUp.EnterTimeLimit, 480);
  EXPECT_EQ(Row<PlanTable::Instance>(34).EnterClock, Strings{"9#20"});
  EXPECT_EQ(Row<PlanTable::Instance>(37).MetempLv, 3);
  EXPECT_EQ(Row<PlanTable::Instance>(37).EnterMinLv, 47);
  EXPECT_EQ(Row<PlanTable::Instance>(33).PkPointPer, 1);
  EXPECT_EQ(Row<PlanTable::Instance>(46).EnterNeed, Strings{"45#1"});
  EXPECT_EQ(Row<PlanTable::Instance>(46).Kind, 5);
}

// The Global row is dereferenced without a null check, so this test needs the table to hold its
// single row.
TEST(WorldTables, GlobalRowAndEmptyRobots) {
  const PlanTable::Global& g = *ConfigManager::GetGlobalData();
  EXPECT_EQ(g.Inscription, (Strings{"895#1", "896#2", "897#3"}));
  EXPECT_EQ(g.Probability, (Strings{"1#50", "2#10", "3#2"}));
  // These cells have three parts, and LotterGoodNeed below has four, so the two-number check used
  // for other tables can't be applied to this row. Its values are compared literally instead.
  EXPECT_EQ(g.Quantity, (Strings{"1#72#1", "2#72#3", "3#72#5"}));
  EXPECT_EQ(g.Protect, "2#500");
  EXPECT_EQ(g.RefineNeed, "55#5");
  EXPECT_EQ(g.TouXiangId, 487);
  EXPECT_EQ(g.LotterGoodNeed, "200000#1950000#200#1880");
  // An empty robot table is valid, but it still has to be registered: All fails if the list can't
  // be fetched at all.
  EXPECT_TRUE(All<PlanTable::PkRobot>().empty());
}

TEST(WorldTables, DailyRewardCellsHoldOneHashAndACount) {
  Strings cells;
  for (const auto* r : All<PlanTable::Sign>()) cells.push_back(r->Reward);
  for (const auto* r : All<PlanTable::Sevenday>()) cells.push_back(r->Reward);
  for (const auto* r : All<PlanTable::NationalDay>()) {
    EXPECT_EQ(r->Reward.size(), 3u);
    cells.insert(cells.end(), r->Reward.begin(), r->Reward.end());
  }
  // One cell for each of 28 sign-in days and 7 further days, plus three for each of 7 holiday
  // rows, makes 56. Without this total the loop below would pass even if cells were missing.
  EXPECT_EQ(cells.size(), 28u + 7u + 21u);
  for (const std::string& cell : cells) {
    EXPECT_TRUE(TwoNumberCell(cell)) << cell;
    EXPECT_GT(CountOf(cell), 0) << cell;
  }
  EXPECT_EQ(Row<PlanTable::Sign>(7).Reward, "1#200000");
  EXPECT_EQ(Row<PlanTable::Sign>(28).Reward, "2#500");
  EXPECT_EQ(Row<PlanTable::NationalDay>(1).Reward.front(), "108#7");
}

TEST(WorldTables, WorldBossAndUnlockRows) {
  for (const auto* r : All<PlanTable::WorldBoss>()) {
    // Both size checks are fatal because the lines after them read element 0.
    ASSERT_EQ(r->EnterClock.size(), 1u);
    ASSERT_EQ(r->EnterNeed.size(), 1u);
    EXPECT_TRUE(TwoNumberCell(r->EnterClock[0]));
    EXPECT_TRUE(TwoNumberCell(r->EnterNeed[0]));
  }
  EXPECT_EQ(Row<PlanTable::WorldBoss>(3).MonGroup, 309);
  EXPECT_EQ(Row<PlanTable::WorldBoss>(6).EnterNeed, Strings{"1#500000"});

  // The description and the name are read together as one sentence, so the two fields are joined
  // before the comparison.
  EXPECT_EQ(Row<PlanTable::SystemUnlock>(1).UnlockDesc + Row<PlanTable::SystemUnlock>(1).name,
            "等级达到6级后解锁邮件系统");
  EXPECT_EQ(Row<PlanTable::SystemUnlock>(2).UnlockDesc, "等级到达10级后解锁");
  EXPECT_EQ(Row<PlanTable::SystemUnlock>(19).name, "佣兵");
  // Collects the ids in table order and compares the complete list, so one more or one fewer row
  // with OpenCross 30 fails.
  std::vector<int32_t> at30;
  for (const auto* r : All<PlanTable::SystemUnlock>()) {
    if (r->OpenCross == 30) at30.push_back(r->Id);
  }
  EXPECT_EQ(at30, (std::vector<int32_t>{8, 9, 18}));
}

// The 48 tasks form 12 blocks of four, numbered from 0. Type, requirement and points are derived
// from the block and the position in it, so inserting a row in the middle shifts the expected
// values of those after it.
TEST(WorldTables, TaskRulesOverEveryRow) {
  for (const auto* r : All<PlanTable::Task>()) {
    int32_t block = (r->Id - 1) / 4;
    SCOPED_TRACE(r->Id);
    EXPECT_EQ(r->Sign, (r->Id - 1) % 4 + 1);
    // Blocks 4 to 7 are rows 17 to 32. Blocks 10 and 11, rows 41 to 48, also have TaskType 2 but
    // keep the point values of the other blocks.
    bool weeklyBlock = block >= 4 && block <= 7;
    EXPECT_EQ(r->TaskType, weeklyBlock || block >= 10 ? 2 : 1);
    // Blocks 0 to 3 give 1 to 4, blocks 4 to 7 give 1 to 4 again, and blocks 8 to 11 alternate 5,
    // 6, 5, 6. Row 29 is in block 7, so it expects 4; row 48 is in block 11 and expects 6.
    int32_t require = block <= 3 ? block + 1 : block <= 7 ? block - 3 : (block % 2 ? 6 : 5);
    EXPECT_EQ(r->TaskRequire, require);
    const int32_t weekly[] = {2, 3, 4, 5}, other[] = {1, 1, 2, 2};
    // Sign runs from 1 to 4 and picks the entry: row 29 has Sign 1 in a weekly block and gets 2
    // points, row 48 has Sign 4 outside one and also gets 2.
    EXPECT_EQ(r->Point, (weeklyBlock ? weekly : other)[r->Sign - 1]);
    EXPECT_TRUE(r->Icon.empty());
    ASSERT_EQ(r->RewardItem.size(), 1u);
    EXPECT_TRUE(TwoNumberCell(r->RewardItem[0]));
  }
  EXPECT_EQ(Row<PlanTable::Task>(1).RequireCount, 1000);
  EXPECT_EQ(Row<PlanTable::Task>(29).TaskType, 2);
  EXPECT_EQ(Row<PlanTable::Task>(48).RewardItem, Strings{"822#1"});
  EXPECT_EQ(Row<PlanTable::Task>(21).TaskDes, "持续在线1500分钟");
}

TEST(WorldTables, SpendingLadderRules) {
  for (const auto* r : All<PlanTable::Kejin>()) {
    SCOPED_TRACE(r->Id);
    // The threshold climbs by 300000 a row, from 1200000 at row 13 to 12300000 at row 50. Row 51
    // starts a second ladder at 4200000 with steps of 100000, ending at 10100000 on row 110.
    if (r->Id >= 13 && r->Id <= 50) { EXPECT_EQ(r->Spend, 300000 * (r->Id - 9)); }
    if (r->Id >= 51) { EXPECT_EQ(r->Spend, 100000 * (r->Id - 9)); }
    if (r->Id >= 14) { EXPECT_EQ(r->Mail, "感谢支持"); }
    if (r->Id >= 36) { EXPECT_EQ(r->Reward.size(), 4u); }
    for (const std::string& cell : r->Reward) { EXPECT_TRUE(TwoNumberCell(cell)) << cell; }
  }
  EXPECT_EQ(Row<PlanTable::Kejin>(12).Spend, 900000);
  EXPECT_EQ(Row<PlanTable::Kejin>(13).Mail, "一路有你");
  // Rows 49 and 50 write their amounts differently, in plain digits and in units of ten thousand,
  // so the text can't be generated from Spend by one rule and both forms are pinned.
  EXPECT_EQ(Row<PlanTable::Kejin>(49).Describe, "消费的元宝达到了12000000,以下是给您的奖励");
  EXPECT_EQ(Row<PlanTable::Kejin>(50).Describe, "消费的元宝达到了1230万,以下是给您的奖励");
  EXPECT_EQ(Row<PlanTable::Kejin>(51).Spend, 4200000);
  EXPECT_EQ(Row<PlanTable::Kejin>(6).Reward, (Strings{"431#50", "42#20", "72#3"}));
  EXPECT_EQ(Row<PlanTable::Kejin>(66).Reward.front(), "431#200");
  EXPECT_EQ(Row<PlanTable::Kejin>(67).Reward.front(), "431#50");
  // Thresholds do not rise after row 50: at 11000000 spent only rows 46-50 are unreached.
  std::vector<int32_t> unreached;
  // Row 45 asks for 10800000 and row 46 for 11100000, so the cut at 11000000 falls between them.
  // Code that stops at the first unreached row would miss rows 51 to 110, which are all reached at
  // this amount.
  for (const auto* r : All<PlanTable::Kejin>()) {
    if (r->Spend > 11000000) unreached.push_back(r->Id);
  }
  EXPECT_EQ(unreached, Range(46, 50));
}

TEST(WorldTables, TownRows) {
  struct Case {
    int32_t id;
    const char* name;
    int32_t level;
    bool storage, smithy, refine;
  };
  // Five of the eight towns are spelled out, chosen so that each of the three service flags
  // appears both on and off.
  const Case cases[] = {
      {1, "新手村", 3, false, false, false}, {4, "白日门", 30, false, false, false},
      {6, "苍月岛", 40, true, false, true},  {7, "沙巴克", 42, false, true, false},
      {8, "魔龙城", 45, true, true, false},
  };
  for (const Case& c : cases) {
    const auto& t = Row<PlanTable::GameTown>(c.id);
    EXPECT_EQ(t.Name, c.name);
    EXPECT_EQ(t.level, c.level);
    EXPECT_EQ(t.Storage, c.storage) << c.id;
    EXPECT_EQ(t.CanStrength, c.smithy) << c.id;
    EXPECT_EQ(t.HasEquipRefine, c.refine) << c.id;
  }
  EXPECT_TRUE(Row<PlanTable::GameTown>(4).HasBook);
  EXPECT_TRUE(Row<PlanTable::GameTown>(8).HasElementmake);
}

TEST(WorldTables, CodexTiersFollowTheirPatterns) {
  auto rows = All<PlanTable::TujianShow>();
  // The kill counts of one monster's tiers, taken together, must equal one of these seven lists; a
  // partial match such as {1, 5, 25} fails.
  const std::set<std::vector<int32_t>> patterns = {
      {1}, {1, 3}, {1, 5}, {1, 5, 10}, {1, 5, 10, 25, 50},
      {1, 5, 10, 50, 100, 200, 500, 1000, 2000, 5000}, {5, 10, 50}};
  // Gold multiplier per tier, with ten entries for the ten tiers of the longest pattern. With a
  // first tier of 1000 gold the tenth gives 1000 * 100 = 100000, as row 31 shows.
  const int32_t factor[] = {1, 2, 4, 8, 12, 24, 36, 48, 72, 100};
  std::vector<std::vector<const PlanTable::TujianShow*>> monsters;
  for (const auto* r : rows) {
    // A new group starts whenever MonName differs from the previous row's, so a monster's tiers
    // have to be adjacent. Tiers split by another monster would form two groups and break the
    // count of 54.
    if (monsters.empty() || monsters.back().front()->MonName != r->MonName) monsters.push_back({});
    monsters.back().push_back(r);
  }
  ASSERT_EQ(monsters.size(), 54u);
  for (std::size_t m = 0; m < monsters.size(); ++m) {
    const auto& tiers = monsters[m];
    std::vector<int32_t> kills;
    // The first tier sets the gold from which the monster's other tiers are calculated, since
    // factor[0] is 1.
    int64_t base = CountOf(tiers.front()->Reward.at(0));
    for (std::size_t k = 0; k < tiers.size(); ++k) {
      const auto* r = tiers[k];
      SCOPED_TRACE(r->Id);
      kills.push_back(r->RewardNeed);
      EXPECT_TRUE(r->Img.empty());
      EXPECT_EQ(r->Needlevel, tiers.front()->Needlevel);
      ASSERT_EQ(r->Reward.size(), 1u);
      EXPECT_EQ(r->Reward[0], "1#" + std::to_string(base * factor[k]));
      EXPECT_GE(r->RewardAttribute.size(), 1u);
      EXPECT_LE(r->RewardAttribute.size(), 2u);
      // The bracketed number is normally the tier within the monster, but for the first three
      // monsters it is the monster's own position. That is why row 3, the first tier of the third
      // monster, shows [3].
      std::size_t tierNumber = m < 3 ? m + 1 : k + 1;
      // The name is cut out after the fixed prefix, then the full text is rebuilt from it, which
      // also checks the bracket, the number and that nothing else comes first.
      std::string name = r->ShowName.substr(r->ShowName.find("极品") + std::string("极品").size());
      EXPECT_EQ(r->ShowName, "[" + std::to_string(tierNumber) + "]极品" + name);
      // 8 is the length of "</color>". Sizes here are in bytes on both sides, so multi-byte names
      // line up. Only the end of Top is compared, because the colour at its start differs between
      // rows.
      EXPECT_EQ(r->Top.substr(r->Top.size() - name.size() - 8), name + "</color>");
    }
    EXPECT_TRUE(patterns.count(kills)) << tiers.front()->MonName;
  }

  // Monster 46: ten tiers at ids 22-31; monster 51 four times the gold with 1#55, 2#55 last.
  EXPECT_EQ(Row<PlanTable::TujianShow>(22).MonName, "46");
  EXPECT_EQ(Row<PlanTable::TujianShow>(31).RewardNeed, 5000);
  EXPECT_EQ(Row<PlanTable::TujianShow>(31).Reward, Strings{"1#100000"});
  EXPECT_EQ(Row<PlanTable::TujianShow>(51).Reward, Strings{"1#400000"});
  EXPECT_EQ(Row<PlanTable::TujianShow>(51).RewardAttribute, (Strings{"1#55", "2#55"}));
  EXPECT_EQ(Row<PlanTable::TujianShow>(97).MonName, "133");
  EXPECT_EQ(Row<PlanTable::TujianShow>(97).RewardNeed, 5);
  EXPECT_EQ(Row<PlanTable::TujianShow>(3).ShowName, "[3]极品稻草人");
  EXPECT_EQ(Row<PlanTable::TujianShow>(1).Top, "<color=#00a0e9>鸡</color>");
  EXPECT_EQ(Row<PlanTable::TujianShow>(105).Top, "<color=#ffffff>花吻蜘蛛</color>");
  EXPECT_EQ(Row<PlanTable::TujianShow>(104).Top, "<color=#00a0e9>花吻蜘蛛</color>");
  EXPECT_EQ(Row<PlanTable::TujianShow>(115).Top, "<color=#00a0e9>祖玛卫士（幻</color>");
  EXPECT_EQ(Row<PlanTable::TujianShow>(168).MonName, "181");
  EXPECT_EQ(Row<PlanTable::TujianShow>(84).RewardAttribute, (Strings{"3#1", "4#2"}));
}

TEST(WorldTables, TowerFloors) {
  auto floors = All<PlanTable::Pagoda>();
  ASSERT_EQ(floors.size(), 90u);
  for (const auto* f : floors) {
    int32_t n = f->Id;
    SCOPED_TRACE(n);
    EXPECT_EQ(f->MonRecovery, 5 * n + 5);
    EXPECT_EQ(f->Attack1, 27 * n + 18);
    EXPECT_EQ(f->Defense, 36 * n + 14);
    if (n > 1) { EXPECT_GT(f->MonHp, floors[n - 2]->MonHp); }
    EXPECT_EQ(f->Attribute.size(), n >= 7 ? 4u : 2u);
    // Floor 1 and each multiple of 5 carry two additional cells after the usual five; over 90
    // floors that is 19 floors.
    EXPECT_EQ(f->Dropped1.size(), n == 1 || n % 5 == 0 ? 7u : 5u);
    for (const std::string& cell : f->Attribute) { EXPECT_TRUE(TwoNumberCell(cell)); }
    for (const std::string& cell : f->Dropped1) { EXPECT_TRUE(TwoNumberCell(cell)); }
    // The ore count is the second attribute value.
    EXPECT_EQ(f->Dropped1[2], "55#" + std::to_string(CountOf(f->Attribute[1])));
  }
  struct Case {
    int32_t floor;
    const char* name;
    int32_t hp;
    Strings attribute;
    const char* dropped;
    Strings dropped1;
  };
  // Literal rows near the points where a rule changes, such as 31 and 32, where gold gives way to
  // item 72. They don't depend on the formulas in TowerRulesOverEveryFloor, so an error there
  // can't hide one in the data.
  const Case cases[] = {
      {1, "稻草人", 5000, {"3#0", "4#1"}, "爬塔1",
       {"823#1", "819#1", "55#1", "431#10", "1#10000", "816#1", "826#1"}},
      {7, "骷髅精灵", 27000, {"3#3", "4#4", "1#5", "2#5"}, "爬塔1",
       {"823#4", "819#1", "55#4", "431#40", "1#70000"}},
      {31, "暗之稻草人", 400000, {"3#15", "4#16", "1#400", "2#400"}, "爬塔3",
       {"824#1", "820#1", "55#16", "431#250", "1#950000"}},
      {32, "暗之多角虫", 430000, {"3#16", "4#16", "1#440", "2#440"}, "爬塔3",
       {"824#1", "820#1", "55#16", "431#270", "72#1"}},
      {50, "暗之赤月恶魔", 3000000, {"3#26", "4#26", "1#1500", "2#1500"}, "爬塔4",
       {"824#10", "820#1", "55#26", "431#630", "72#2", "818#1", "827#1"}},
      {52, "变异稻草人", 4000000, {"3#28", "4#28", "1#1700", "2#1700"}, "爬塔4",
       {"824#11", "820#1", "55#28", "431#670", "72#2"}},
      {90, "变异火龙王", 200000000, {"3#81", "4#81", "1#5500", "2#5500"}, "爬塔6",
       {"825#15", "821#1", "55#81", "431#1430", "72#4", "818#2", "828#1"}},
  };
  for (const Case& c : cases) {
    const auto& f = Row<PlanTable::Pagoda>(c.floor);
    SCOPED_TRACE(c.floor);
    EXPECT_EQ(f.MonName, c.name);
    EXPECT_EQ(f.MonHp, c.hp);
    EXPECT_EQ(f.Attribute, c.attribute);
    EXPECT_EQ(f.Dropped, c.dropped);
    EXPECT_EQ(f.Dropped1, c.dropped1);
  }
  EXPECT_EQ(Row<PlanTable::Pagoda>(15).MonHp, 71000);
  EXPECT_EQ(Row<PlanTable::Pagoda>(30).MonHp, 370000);
  EXPECT_EQ(Row<PlanTable::Pagoda>(60).MonHp, 8000000);
  EXPECT_EQ(Row<PlanTable::Pagoda>(61).MonName, "变异稻草人");
  EXPECT_EQ(Row<PlanTable::Pagoda>(46).Attribute[2], "1#1100");
}

// The floor rules, floor by floor over the whole tower: names, hit-point steps, bonus, drop group
// and reward cells.
TEST(WorldTables, TowerRulesOverEveryFloor) {
  const char* const base[30] = {"稻草人", "多角虫", "森林雪人", "雪人王", "半兽统领", "沃玛狼王",
                                "骷髅精灵", "尸王", "邪恶钳虫", "触龙神", "牛魔王", "白野猪",
                                "石墓尸王", "邪恶蝎蛇", "沃玛教主", "祖玛教主", "黄泉教主", "双头金刚",
                                "双头血魔", "赤月恶魔", "幻境恶魔", "白野猪王", "尸霸", "虹魔教主",
                                "万年尸妖", "魔龙树妖", "狂暴尸霸", "重装使者", "魔龙教主", "火龙王"};
  // `last` is the last floor the step applies to, inclusive; a band begins right after the
  // previous one ends, so bands must be listed in ascending order.
  struct Band {
    int32_t last, step;
  };
  // Floor 1 starts at 5000. Floors 2 and 3 add 3000 each and floors 4 to 7 add 4000 each, which
  // gives 11000 + 16000 = 27000 at floor 7.
  const Band hpSteps[] = {{3, 3000},       {11, 4000},      {15, 7000},      {16, 9000},
                          {20, 10000},     {25, 20000},     {35, 30000},     {36, 80000},
                          {40, 100000},    {50, 200000},    {60, 500000},    {70, 1000000},
                          {76, 2000000},   {80, 5000000},   {85, 10000000},  {90, 20000000}};
  const Band bonusSteps[] = {{6, 0},   {11, 5},  {16, 10}, {21, 15},
                             {26, 20}, {31, 30}, {36, 40}, {46, 50}, {90, 100}};
  // The first band whose `last` is not below n wins: for hit points, floor 16 gets 9000 and floor
  // 17 gets 10000. Past the final band the step is 0.
  auto stepOf = [](const auto& bands, int32_t n) {
    for (const Band& b : bands) {
      if (n <= b.last) return b.step;
    }
    return 0;
  };
  // Additional cells of the 19 floors that have them, keyed by floor. They follow no formula here,
  // so they are listed in full.
  const std::map<int32_t, Strings> extra = {
      {1, {"816#1", "826#1"}},  {5, {"816#1", "826#1"}},  {10, {"816#2", "826#1"}}, {15, {"817#1", "826#1"}},
      {20, {"816#2", "826#1"}}, {25, {"816#2", "826#1"}}, {30, {"817#1", "826#1"}}, {35, {"816#3", "827#1"}},
      {40, {"817#1", "827#1"}}, {45, {"817#2", "827#1"}}, {50, {"818#1", "827#1"}}, {55, {"817#2", "827#1"}},
      {60, {"817#2", "827#1"}}, {65, {"818#1", "827#1"}}, {70, {"817#2", "828#1"}}, {75, {"818#2", "828#1"}},
      {80, {"818#2", "828#1"}}, {85, {"818#2", "828#1"}}, {90, {"818#2", "828#1"}}};
  auto cell = [](int32_t item, int64_t count) { return std::to_string(item) + "#" + std::to_string(count); };

  auto floors = All<PlanTable::Pagoda>();
  ASSERT_EQ(floors.size(), 90u);
  int64_t hp = 5000;
  int64_t bonus = 0;
  for (int32_t n = 1; n <= 90; ++n) {
    const PlanTable::Pagoda& f = *floors[n - 1];
    SCOPED_TRACE(n);
    // Confirms that position and floor number agree before the running sums are compared with this
    // row.
    ASSERT_EQ(f.Id, n);
    // The step is added before the comparison, and floor 1 is skipped because 5000 is already its
    // value.
    if (n > 1) hp += stepOf(hpSteps, n);
    if (n > 6) bonus += stepOf(bonusSteps, n);

    // The thirty names are used three times: plain, then with one prefix from floor 31 and another
    // from floor 61. Floor 50 takes base[19] with the first prefix.
    std::string name = n <= 30 ? base[n - 1] : n <= 60 ? std::string("暗之") + base[n - 31]
                                                       : std::string("变异") + base[n - 61];
    // Floor 52 is an exception to the name cycle and carries the same name as floor 61;
    // TowerFloors pins it too.
    if (n == 52) name = "变异稻草人";
    EXPECT_EQ(f.MonName, name);
    EXPECT_EQ(f.MonHp, hp);

    // `a` and `b` are equal on even floors, and `b` is one higher on odd ones. Floor 7 gives 3 and
    // 4, floor 50 gives 26 and 26, floor 61 gives 37 and 38, floor 90 gives 81 and 81. `b` is
    // reused below as the count of item 55.
    int32_t a = 0, b = 0;
    if (n <= 49) {
      a = n / 2, b = (n + 1) / 2;
    } else if (n <= 60) {
      a = 2 * (n / 2) - 24, b = n - 24;
    } else {
      a = 36 + 3 * (n - 60) / 2, b = 36 + (3 * (n - 60) + 1) / 2;
    }
    Strings attribute = {cell(3, a), cell(4, b)};
    // The bonus starts at floor 7 with 5 and goes equally to attributes 1 and 2. It reaches 400 at
    // floor 31 and 440 at floor 32, where the step becomes 40.
    if (n >= 7) {
      attribute.push_back(cell(1, bonus));
      attribute.push_back(cell(2, bonus));
    }
    EXPECT_EQ(f.Attribute, attribute);

    // The first group ends at floor 14, not 15, so floor 15 already belongs to group 2; the later
    // groups end at 30, 45, 60, 75 and 90.
    const int32_t group = n <= 14 ? 1 : n <= 30 ? 2 : n <= 45 ? 3 : n <= 60 ? 4 : n <= 75 ? 5 : 6;
    EXPECT_EQ(f.Dropped, "爬塔" + std::to_string(group));

    // The first item changes every 30 floors and its count rises every second floor: floor 50
    // gives 824 with 19 / 2 + 1 = 10. The second item changes at floors 30 and 61. The count of
    // item 431 is 80 at floor 15, 230 at floor 30 and 1430 at floor 90.
    Strings dropped = {cell(823 + (n - 1) / 30, (n - 1) % 30 / 2 + 1),
                       cell(n <= 29 ? 819 : n <= 60 ? 820 : 821, 1), cell(55, b),
                       cell(431, n <= 15 ? 5 * n + 5 : n <= 30 ? 80 + 10 * (n - 15) : 230 + 20 * (n - 30))};
    // Item 1 is paid up to floor 31: 150000 at floor 15, 200000 at 16, 950000 at 31. From floor 32
    // item 72 replaces it, with a count of 31 / 15 - 1 = 1 that rises at floors 46, 61 and 76 to
    // reach 4.
    if (n <= 15) {
      dropped.push_back(cell(1, 10000 * n));
    } else if (n <= 31) {
      dropped.push_back(cell(1, 150000 + 50000 * (n - 15)));
    } else {
      dropped.push_back(cell(72, (n - 1) / 15 - 1));
    }
    // The additional cells go last, since the complete list is compared in order.
    auto more = extra.find(n);
    if (more != extra.end()) dropped.insert(dropped.end(), more->second.begin(), more->second.end());
    EXPECT_EQ(f.Dropped1, dropped);
  }
  // Closing totals check the band tables themselves: a wrong step would miss the known values of
  // floor 90.
  EXPECT_EQ(hp, 200000000);
  EXPECT_EQ(bonus, 5500);
}

// EXP2 is Exp times the share of the id's range, rounded down; -1: the row holds its own value.
int64_t Exp2Of(int32_t id, int64_t exp) {
  struct Share {
    int32_t from, to;
    int64_t num, den;
  };
  // The ranges don't overlap, so their order has no effect on the result.
  const Share shares[] = {{2, 129, 1, 10},     {130, 194, 12, 100}, {301, 319, 12, 100},
                          {386, 401, 13, 100}, {426, 437, 13, 100}, {402, 413, 14, 100},
                          {414, 425, 15, 100}, {438, 449, 112, 1000}, {450, 461, 8, 100},
                          {322, 327, 1, 100}};
  for (const Share& s : shares) {
    // Multiplying before dividing keeps the rounding to a single step: 99 at 12/100 gives 1188 /
    // 100 = 11, while dividing first would give 0.
    if (id >= s.from && id <= s.to) return exp * s.num / s.den;
  }
  if (id == 1 || id == 328) return 1;
  if ((id >= 195 && id <= 198) || id == 300 || id == 320 || id == 321 || (id >= 329 && id <= 385)) {
    return 0;
  }
  // The ids of the monster table, 1 to 198, 300 to 391 and 396 to 461, are all handled above. A
  // row added outside them needs its own range, or the monster test compares its EXP2 with -1.
  return -1;
}

TEST(WorldTables, MonsterRulesOverEveryRow) {
  // Image names are matched exactly, including case: "Pet1" is accepted but "pet1" is not. A new
  // picture has to be added here before a row may use it.
  std::set<std::string> images = {"Pet1", "pet2", "Pet3", "Pet4", "pet5", "Pet6", "Pet7", "ks1", "ks2"};
  for (int i = 1; i <= 5; ++i) images.insert("mon" + std::to_string(i));
  for (int i = 1; i <= 10; ++i) images.insert("SS" + std::to_string(i));
  for (int i = 1; i <= 11; ++i) images.insert("BH" + std::to_string(i));
  for (int i = 14; i <= 17; ++i) images.insert("Pet" + std::to_string(i));
  std::map<std::string, int> names;
  for (const auto* m : All<PlanTable::Monster>()) {
    SCOPED_TRACE(m->Id);
    EXPECT_FALSE((m->Id >= 199 && m->Id <= 299) || (m->Id >= 392 && m->Id <= 395));
    EXPECT_GE(m->MonLevel, 0);
    EXPECT_LE(m->MonLevel, 4);
    EXPECT_TRUE(images.count(m->Image)) << m->Image;
    EXPECT_EQ(m->EXP2, Exp2Of(m->Id, m->Exp));
    bool ore = m->Id == 320 || m->Id == 321;
    // Compares two booleans, so it holds in both directions: rows 320 and 321 must have Skill "0",
    // and no other row may.
    EXPECT_EQ(m->Skill == "0", ore);
    for (const std::string& id : PlanTable::SplitLiteral(m->Skill.c_str(), '#')) {
      EXPECT_FALSE(id.empty());
      EXPECT_EQ(id.find_first_not_of("0123456789"), std::string::npos) << m->Skill;
    }
    for (const std::string* text : {&m->Name, &m->MoSound, &m->AtkSound, &m->DcSound, &m->Image}) {
      EXPECT_FALSE(text->empty());
    }
    ++names[m->Name];
  }
  // Names are unique apart from one that must appear exactly twice, so code looking a monster up
  // by name can't assume a single match.
  for (const auto& [name, count] : names) EXPECT_EQ(count, name == "经验使者" ? 2 : 1) << name;
}

TEST(WorldTables, SettledMonsterRows) {
  const auto& boar = Row<PlanTable::Monster>(322);
  EXPECT_EQ(boar.Name, "白野猪王");
  EXPECT_EQ(boar.Skill, "366#385#370#371#372");
  // Id 322 falls in the 1/100 range of Exp2Of.
  EXPECT_EQ(boar.EXP2, boar.Exp / 100);
  EXPECT_EQ(Row<PlanTable::Monster>(320).Image, "ks1");
  EXPECT_EQ(Row<PlanTable::Monster>(328).AC, 90000000);
  // 250 lies in the gap between 198 and 300.
  EXPECT_EQ(extendOfConfig::GetConfigById<PlanTable::Monster>(250), nullptr);
}

TEST(WorldTables, AchievementLadders) {
  auto rows = All<PlanTable::Achieve>();
  ASSERT_EQ(rows.size(), 142u);
  // The map sorts by group number, while the rows inside a group keep table order. Both matter for
  // `firstShown`, which takes the front row of each group in ascending group order.
  std::map<int32_t, std::vector<const PlanTable::Achieve*>> groups;
  for (const auto* r : rows) groups[r->Group].push_back(r);
  ASSERT_EQ(groups.size(), 18u);
  std::vector<int32_t> firstShown;
  for (const auto& [group, steps] : groups) {
    firstShown.push_back(steps.front()->Id);
    // Within a group ids and counts must rise strictly and the type must stay the same, so the
    // first row is also the easiest step. Table order isn't id order overall, which makes the id
    // check worthwhile.
    for (std::size_t i = 1; i < steps.size(); ++i) {
      EXPECT_LT(steps[i - 1]->Id, steps[i]->Id) << group;
      EXPECT_LT(steps[i - 1]->Count, steps[i]->Count) << group;
      EXPECT_EQ(steps[i]->Type, steps[0]->Type) << group;
    }
  }
  // What the page shows with nothing counted and nothing taken: groups ascending.
  EXPECT_EQ(firstShown, (std::vector<int32_t>{2, 18, 19, 31, 36, 43, 53, 63, 73, 85, 91, 98, 110,
                                              117, 130, 137, 145, 1}));

  const auto& first = Row<PlanTable::Achieve>(1);
  EXPECT_EQ(first.AchieveName, "老大我同你混");
  EXPECT_TRUE(first.RewardItem.empty());
  EXPECT_EQ(first.RewardAttribute, Strings{"7#5"});
  EXPECT_EQ(first.CompleteDesc, "加入一次行会");
  EXPECT_EQ(Row<PlanTable::Achieve>(19).CompleteDesc, "击杀尸王1只");
  EXPECT_EQ(Row<PlanTable::Achieve>(19).Type, "2#49");
  EXPECT_EQ(Row<PlanTable::Achieve>(109).Count, 20000);
  // The count is stored as a plain number, while the description on the next line abbreviates it
  // as 20Y.
  EXPECT_EQ(Row<PlanTable::Achieve>(90).Count, 2000000000);
  EXPECT_EQ(Row<PlanTable::Achieve>(90).CompleteDesc, "获得20Y金币");
  EXPECT_EQ(Row<PlanTable::Achieve>(151).RewardAttribute, (Strings{"14#5", "7#5"}));
  EXPECT_EQ(Row<PlanTable::Achieve>(62).CompleteDesc, "等级达到50级");
  // 106 falls in a gap: the ids jump from 105 to 109.
  EXPECT_EQ(extendOfConfig::GetConfigById<PlanTable::Achieve>(106), nullptr);
}

TEST(WorldTables, MapLockAndLastSafeMapRules) {
  auto maps = All<PlanTable::Instance>();
  // `unlocked` lists the expected map ids in table order, complete for each player, so a map
  // opened too early fails just as one left locked does.
  struct Who {
    int32_t level, rebirth;
    std::vector<int32_t> unlocked;
  };
  const Who players[] = {
      {1, 0, {1}},
      {5, 0, {1, 2}},
      // Level 60 without rebirth: every level map, none of the rebirth maps 36-41.
      {60, 0, Range(1, 46, {17, 36, 37, 38, 39, 40, 41})},
      // Rebirth 3 at level 40: the rebirth maps up to rebirth 3 (36, 37) and the level maps up to 40.
      {40, 3, Range(1, 46, {14, 15, 16, 17, 27, 28, 30, 35, 38, 39, 40, 41, 45, 46})},
  };
  for (const Who& w : players) {
    std::vector<int32_t> unlocked;
    for (const PlanTable::Instance* m : maps) {
      // Map 37 has EnterMinLv 47 and MetempLv 3, yet it is expected for the level 40 player with
      // rebirth 3 and not for the level 60 player without rebirth. For that map the rebirth count
      // decides, not the level.
      if (PlanTable::InstanceUnlocked(*m, w.level, w.rebirth)) unlocked.push_back(m->Id);
    }
    EXPECT_EQ(unlocked, w.unlocked) << w.level << "/" << w.rebirth;
  }

  std::vector<int32_t> safe;
  for (const PlanTable::Instance* m : maps) {
    if (PlanTable::BecomesLastSafeMap(*m)) safe.push_back(m->Id);
  }
  // The list is complete, and it isn't a plain range: 14 is left out and 33 stands apart from the
  // rest.
  EXPECT_EQ(safe, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 33}));
}

}  // namespace
