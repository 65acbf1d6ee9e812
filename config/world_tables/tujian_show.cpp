/*
 * Expands the codex monsters into the TujianShow table, one row per monster and kill tier. A
 * monster's pattern letter selects its list of kill counts, which also fixes its number of tiers;
 * TierAttributes then supplies one bonus string per tier. BuildTujianShow checks that both agree
 * before its inner loop uses the tier index k on the kill counts, gold factors and bonuses alike.
 * Ids run on across monsters, so adding a tier or a monster renumbers the rows after it.
 */
#include "config/rows/tujian_show.h"
#include "table_store/cell_text.h"
#include "config/world_tables/cells.h"
#include "config/world_tables/world_tables.h"

#include <cstring>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace PlanTable {

namespace {

// Kill counts of the tiers, by pattern A to G.
constexpr int32_t kPatternA[] = {1};
constexpr int32_t kPatternB[] = {1, 3};
constexpr int32_t kPatternC[] = {1, 5};
constexpr int32_t kPatternD[] = {1, 5, 10};
constexpr int32_t kPatternE[] = {1, 5, 10, 25, 50};
constexpr int32_t kPatternF[] = {1, 5, 10, 50, 100, 200, 500, 1000, 2000, 5000};
// Unlike the others this pattern starts at 5, so a single kill does not complete its first tier.
constexpr int32_t kPatternG[] = {5, 10, 50};

// Pairs a kill list with its length, because the bare pointer no longer carries the array size.
struct Pattern {
  const int32_t* kills;
  std::size_t tiers;
};
// Indexed by letter, 'A' at 0 to 'G' at 6, so the entries must stay in alphabetical order and a
// new pattern goes at the end with the next letter.
constexpr Pattern kPatterns[] = {
    {kPatternA, std::size(kPatternA)}, {kPatternB, std::size(kPatternB)},
    {kPatternC, std::size(kPatternC)}, {kPatternD, std::size(kPatternD)},
    {kPatternE, std::size(kPatternE)}, {kPatternF, std::size(kPatternF)},
    {kPatternG, std::size(kPatternG)},
};

// Gold of tier k is the monster's base times this factor.
constexpr int32_t kGoldFactor[] = {1, 2, 4, 8, 12, 24, 36, 48, 72, 100};

// `attributes`: the attribute cells of one tier joined by '|'; tiers separated by '/', or one
// tier's cells alone when every tier grants the same bonus. `lastColour`, when set, replaces the
// colour on the last tier.
struct CodexMonster {
  int32_t monster;
  const char* name;
  const char* colour;
  int32_t needLevel;
  // Must be a letter from 'A' to 'G'; it is turned into an index without a range check.
  char pattern;
  int32_t baseGold;
  // The number of '/' groups has to equal the tiers of the pattern, unless one group stands for
  // all of them.
  const char* attributes;
  const char* lastColour;
};

// The order fixes the row ids, and the first three places also fix a displayed number, so new
// monsters should not go at the head.
constexpr CodexMonster kMonsters[] = {
    {2, "鸡", "#00a0e9", 1, 'A', 1000, "1#5|2#5", nullptr},
    {4, "鹿", "#00a0e9", 1, 'A', 2000, "5#1", nullptr},
    {6, "稻草人", "#ffffff", 1, 'A', 4000, "3#1", nullptr},
    {10, "钉耙猫", "#00a0e9", 3, 'B', 1000, "1#5|2#5", nullptr},
    {16, "蝎子", "#ffffff", 3, 'B', 2000, "3#1", nullptr},
    {20, "森林雪人", "#3e2db65", 3, 'B', 4000, "4#1", nullptr},
    {26, "半兽战士", "#00a0e9", 7, 'B', 1000, "1#5|2#5/1#8|2#8", nullptr},
    {28, "半兽勇士", "#ffffff", 7, 'B', 2000, "5#1|6#1", nullptr},
    {30, "半兽统领", "#3e2db65", 7, 'B', 4000, "3#1|4#1", nullptr},
    {34, "掷斧骷髅", "#00a0e9", 11, 'C', 1000, "1#5|2#5/1#10|2#10", nullptr},
    {38, "骷髅战将", "#ffffff", 11, 'C', 2000, "1#10|2#10/1#15|2#15", nullptr},
    {40, "骷髅精灵", "#3e2db65", 11, 'C', 4000, "3#1|4#1", nullptr},
    {46, "僵尸", "#00a0e9", 14, 'F', 1000,
     "1#5|2#5/1#10|2#10/1#15|2#15/1#20|2#20/1#25|2#25/1#30|2#30/1#35|2#35/1#40|2#40/1#45|2#45/"
     "1#50|2#50",
     nullptr},
    {48, "光头僵尸", "#ffffff", 14, 'F', 2000,
     "3#1|4#1/3#1|4#1/3#1|4#1/3#1|4#1/3#1|4#1/3#1|4#1/3#1|4#2/3#2|4#2/3#2|4#2/3#2|4#3", nullptr},
    {51, "尸王", "#e4ff00", 14, 'F', 4000,
     "1#10|2#10/1#15|2#15/1#20|2#20/1#25|2#25/1#30|2#30/1#35|2#35/1#40|2#40/1#45|2#45/1#50|2#50/"
     "1#55|2#55",
     nullptr},
    {61, "巨型蠕虫", "#00a0e9", 17, 'C', 4000, "1#5|2#5/1#10|2#10", nullptr},
    {65, "邪恶钳虫", "#ffffff", 17, 'C', 4000, "5#1|6#1", nullptr},
    {67, "触龙神", "#3e2db65", 17, 'C', 4000, "3#1|4#1", nullptr},
    {77, "牛魔侍卫", "#00a0e9", 23, 'C', 4000, "1#10|2#10/1#15|2#15", nullptr},
    {81, "牛魔祭司", "#ffffff", 23, 'C', 4000, "5#1|6#1", nullptr},
    {85, "暗之牛魔王", "#3e2db65", 23, 'C', 4000, "3#1|4#1", nullptr},
    {95, "黑野猪", "#00a0e9", 28, 'E', 1000, "1#10|1#10/1#15|1#15/1#20|1#20/1#25|1#25/1#30|1#30",
     nullptr},
    {97, "白野猪", "#ffffff", 28, 'E', 2000, "3#1|4#1", nullptr},
    {101, "石墓尸王", "#3e2db65", 28, 'E', 4000, "5#1|6#1", nullptr},
    {109, "火焰沃玛", "#00a0e9", 32, 'D', 1000, "1#10|1#10/1#15|1#15/1#20|1#20", nullptr},
    {113, "沃玛卫士", "#ffffff", 32, 'D', 2000, "3#0|4#1/3#1|4#1/3#1|4#2", nullptr},
    {117, "暗之沃玛教主", "#e4ff00", 32, 'D', 4000, "1#10|2#10/1#15|2#15/1#20|2#20", nullptr},
    {125, "祖玛弓箭手", "#00a0e9", 35, 'D', 1000, "1#10|1#10/1#15|1#15/1#20|1#20", nullptr},
    {127, "祖玛卫士", "#ffffff", 35, 'D', 2000, "3#1|4#1/3#1|4#1/3#1|4#2", nullptr},
    {129, "祖玛教主", "#3e2db65", 35, 'D', 4000, "1#10|2#10/1#15|2#15/1#20|2#20", nullptr},
    {133, "月魔蜘蛛", "#00a0e9", 38, 'G', 1000, "1#10|1#10/1#15|1#15/1#20|1#20", nullptr},
    {137, "钢牙蜘蛛", "#00a0e9", 38, 'G', 1000, "1#10|1#10/1#15|1#15/1#20|1#20", nullptr},
    {139, "花吻蜘蛛", "#00a0e9", 38, 'G', 1000, "1#10|1#10/1#15|1#15/1#20|1#20", "#ffffff"},
    {141, "双头金刚", "#ffffff", 38, 'G', 4000, "1#10|2#10/1#15|2#15/1#20|2#20", nullptr},
    {143, "双头血魔", "#ffffff", 38, 'G', 4000, "3#1|4#1", nullptr},
    {145, "赤月恶魔", "#3e2db65", 38, 'G', 4000, "7#1|8#1", nullptr},
    {147, "祖玛卫士（幻", "#00a0e9", 40, 'G', 1000, "1#10|1#10/1#15|1#15/1#20|1#20", nullptr},
    {149, "祖玛雕像（幻）", "#00a0e9", 40, 'G', 1000, "1#10|1#10/1#15|1#15/1#20|1#20", nullptr},
    {151, "祖玛弓手（幻）", "#00a0e9", 40, 'G', 1000, "1#10|1#10/1#15|1#15/1#20|1#20", "#ffffff"},
    {153, "双头金刚（幻）", "#ffffff", 40, 'G', 4000, "5#1|6#1", nullptr},
    {155, "双头血魔（幻）", "#ffffff", 40, 'G', 4000, "3#1|4#1", nullptr},
    {157, "赤月恶魔（幻）", "#3e2db65", 40, 'G', 4000, "7#1|8#1", nullptr},
    {159, "魔龙血蛙", "#00a0e9", 42, 'G', 1000, "1#10|1#10/1#15|1#15/1#20|1#20", nullptr},
    {161, "魔龙邪眼", "#00a0e9", 42, 'G', 1000, "1#10|1#10/1#15|1#15/1#20|1#20", nullptr},
    {163, "魔龙刺蛙", "#00a0e9", 42, 'G', 1000, "1#10|1#10/1#15|1#15/1#20|1#20", nullptr},
    {165, "魔龙破甲兵", "#ffffff", 42, 'G', 4000, "5#1|6#1", nullptr},
    {167, "魔龙战将", "#ffffff", 42, 'G', 4000, "3#1|4#1/3#1|4#2/3#2|4#1", nullptr},
    {169, "魔龙教主", "#3e2db65", 42, 'G', 4000, "7#1|8#1", nullptr},
    {171, "魔龙射手", "#00a0e9", 45, 'G', 1000, "1#10|1#10/1#15|1#15/1#20|1#20", nullptr},
    {173, "魔龙刀兵", "#00a0e9", 45, 'G', 1000, "1#10|1#10/1#15|1#15/1#20|1#20", nullptr},
    {175, "魔龙守卫", "#00a0e9", 45, 'G', 1000, "1#10|1#10/1#15|1#15/1#20|1#20", nullptr},
    {177, "魔龙力士", "#ffffff", 45, 'G', 4000, "5#1|6#1/5#1|6#2/5#2|6#1", nullptr},
    {179, "魔龙飞蛾", "#ffffff", 45, 'G', 4000, "3#1|4#1/3#1|4#2/3#2|4#1", nullptr},
    {181, "暗之魔龙教主", "#e4ff00", 45, 'G', 4000, "7#1|8#1", nullptr},
};

// The sum of tiers over kMonsters, by pattern A to G: 3 + 12 + 18 + 18 + 15 + 30 + 72 = 168.
// Update it when a monster is added or changes its pattern.
constexpr std::size_t kRows = 168;

// The attribute cells of each tier: split at '/', or the one group repeated.
std::vector<std::string> TierAttributes(const char* attributes, std::size_t tiers) {
  // Without a '/' the string is copied once per tier, so the size always fits. With one, the
  // pieces set the size: "1#5|2#5/1#8|2#8" yields "1#5|2#5" for tier 1 and "1#8|2#8" for tier 2.
  if (std::strchr(attributes, '/') == nullptr) return std::vector<std::string>(tiers, attributes);
  return SplitLiteral(attributes, '/');
}

}  // namespace

void BuildTujianShow(TableMap& map) {
  auto table = ConfigTable::Make<TujianShow>("TujianShow", kRows);
  int32_t id = 0;
  for (std::size_t m = 0; m < std::size(kMonsters); ++m) {
    const CodexMonster& d = kMonsters[m];
    // Letter 'C' gives index 2, and with it the kill counts 1 and 5.
    const Pattern& pattern = kPatterns[d.pattern - 'A'];
    std::vector<std::string> attributes = TierAttributes(d.attributes, pattern.tiers);
    // Guards attributes[k] below. Too few groups would be read past the end and surplus ones would
    // be dropped silently, so a mismatch in the literals stops the build and names the monster.
    if (attributes.size() != pattern.tiers) {
      throw std::logic_error("TujianShow: bonus tiers of monster " + std::to_string(d.monster));
    }
    for (std::size_t k = 0; k < pattern.tiers; ++k) {
      bool last = k + 1 == pattern.tiers;
      // Of the monsters listed, 139 and 151 set lastColour: their tiers 1 and 2 keep the normal
      // colour and tier 3 changes.
      const char* colour = last && d.lastColour != nullptr ? d.lastColour : d.colour;
      // The three one-tier monsters at the head of the table count their tiers 1, 2, 3 in turn.
      std::size_t tierNumber = m < 3 ? m + 1 : k + 1;
      TujianShow row;
      // Counts on from one monster to the next: the three one-tier monsters take ids 1 to 3, and
      // monster 10 has ids 4 and 5.
      row.Id = ++id;
      // Despite the column's name this is the monster's id in digits; the readable name goes into
      // Top and ShowName.
      row.MonName = std::to_string(d.monster);
      row.Needlevel = d.needLevel;
      row.Top = JoinText({"<color=", colour, ">", d.name, "</color>"});
      // Uses tierNumber, not k + 1: monster 4, second in the table, shows [2] although it has a
      // single tier.
      row.ShowName = JoinText({"[", Decimal(static_cast<int64_t>(tierNumber)), "]极品", d.name});
      row.RewardNeed = pattern.kills[k];
      // For monster 46 with base 1000, tier 1 pays 1000 and tier 10 pays 1000 * 100 = 100000.
      // kGoldFactor has ten entries, just enough for pattern F; a longer pattern needs more
      // factors first.
      row.Reward = {Cell(1, static_cast<int64_t>(d.baseGold) * kGoldFactor[k])};
      // The '/' level is already resolved here, so what remains is one tier's group, which Cells
      // breaks up at '|'.
      row.RewardAttribute = Cells(attributes[k].c_str());
      table.Add(std::move(row));
    }
  }
  map.Add(std::move(table));
}

}  // namespace PlanTable
