// The numbers of every level of the thirty player skills (mana cost, damage, cooldown, buff,
// synergy cells, training and level-up costs), from the formulas of each skill: one row of
// formula cells per skill, evaluated for the levels 1 to 12.
#include <gtest/gtest.h>

#include <cctype>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/tables/skills/skill_table_fixture.h"

namespace PlanTable::testing {
namespace {

// A linear term sum in the level k: "2550-50k", "k+2", "2k", "60000".
int32_t Linear(const std::string& text, int32_t k) {
  // Adds one signed term per pass. For "2550-50k" at k = 3 the first pass adds 2550, the second
  // reads the minus, 50 and k and subtracts 150, which leaves 2400. An empty text runs no pass and
  // gives 0.
  int32_t sum = 0;
  size_t i = 0;
  while (i < text.size()) {
    int32_t sign = 1;
    // A sign is optional, so the first term can go without one. The i++ runs only when a sign is
    // there, which leaves i on the first digit or on the k.
    if (text[i] == '+' || text[i] == '-') sign = text[i++] == '-' ? -1 : 1;
    size_t end = i;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    // A term without digits counts as 1, so a bare "k" means 1k and "k+2" at k = 12 gives 14.
    int32_t number = end > i ? std::stoi(text.substr(i, end - i)) : 1;
    if (end < text.size() && text[end] == 'k') {
      number *= k;
      ++end;
    } else if (end == i) {
      // Neither a digit nor a k was found, so i would stay where it is and the loop would never
      // end. The throw also turns a typing error in a formula row into a failed test instead of a
      // wrong number.
      throw std::invalid_argument("bad formula " + text);
    }
    sum += sign * number;
    i = end;
  }
  return sum;
}

// A formula cell: pieces "from-to:formula" joined by ";", a bare formula for all levels, or a
// list "from-to:v1,v2,..." of one value per level.
int32_t Evaluate(const std::string& cell, int32_t k) {
  // Pieces are tried from left to right and the first range that holds k decides. The <= lets an
  // empty cell through as one empty piece, which evaluates to 0.
  size_t start = 0;
  while (start <= cell.size()) {
    size_t end = cell.find(';', start);
    std::string piece = cell.substr(start, end == std::string::npos ? std::string::npos : end - start);
    size_t colon = piece.find(':');
    // Without a colon there is no range to test, so the piece answers for any k and whatever
    // follows it is not read. A bare formula therefore can't serve as one piece among ranges
    // unless it comes last.
    if (colon == std::string::npos) return Linear(piece, k);
    int32_t from = std::stoi(piece.substr(0, piece.find('-')));
    // The second argument of substr is a length, not an end, so the text can run past the colon.
    // That does no harm because stoi stops at the first character that isn't a digit:
    // "4-12:2430-10k" gives "12:2", which reads as 12. The first minus is the one of the range,
    // since levels have no sign.
    int32_t to = std::stoi(piece.substr(piece.find('-') + 1, colon));
    std::string value = piece.substr(colon + 1);
    // Both ends of the range belong to it, so "1-3:...;4-12:..." covers levels 3 and 4 without a
    // gap.
    if (k >= from && k <= to) {
      if (value.find(',') == std::string::npos) return Linear(value, k);
      size_t at = 0;
      // Skips one comma per level between from and k. For "1-12:5,6,7,8" at k = 3, at moves from 0
      // to 2 to 4, and stoi reads 7 and stops at the next comma. The list has to reach the level
      // asked for.
      for (int32_t level = from; level < k; ++level) at = value.find(',', at) + 1;
      return std::stoi(value.substr(at));
    }
    // The last piece had no match. Leaving the loop here leads to the throw below, because end + 1
    // would wrap round to 0 and start the search again.
    if (end == std::string::npos) break;
    start = end + 1;
  }
  // A level that no range covers is an error in the formula row, so it must not pass as 0, which
  // is a valid expected value in many cells.
  throw std::out_of_range("no formula for level " + std::to_string(k) + " in " + cell);
}

// Calls check(g, k, row) for every level k of every player skill g, failures traced to the row.
template <class Check>
void EachLevel(Check check) {
  // The bounds match the thirty rows of the expectation arrays in the tests below, which index
  // them with g - 1. Another skill needs a row in each of those arrays as well as a higher bound
  // here.
  for (int32_t g = 1; g <= 30; ++g) {
    for (int32_t k = 1; k <= 12; ++k) {
      // Twelve rows per skill, one after the other, starting at Id 2: skill 1 has 2 to 13, skill 2
      // starts at 14, and skill 30 at level 12 is 361.
      const Magic* m = RowOf<Magic>("Magic", 12 * g + k - 11);
      // Comes before the name is read, since m is dereferenced from the next line on. A missing
      // row ends the whole walk, not just this level, and the function has to return void for the
      // ASSERT to compile.
      ASSERT_NE(m, nullptr) << g << " " << k;
      // The trace lives until the end of this pass, so it covers the expectations inside check,
      // which know nothing of the row name themselves.
      SCOPED_TRACE(m->MagName);
      check(g, k, m);
    }
  }
}

TEST(PlayerSkillFormulas, FormulaEvaluation) {
  EXPECT_EQ(Evaluate("2550-50k", 3), 2400);
  EXPECT_EQ(Evaluate("k+2", 12), 14);
  // Level 1 and level 2 lie on the two sides of a range border. The second formula would give 1000
  // at level 1, so 960 shows that the first piece was chosen.
  EXPECT_EQ(Evaluate("1-1:960;2-12:1020-20k", 1), 960);
  EXPECT_EQ(Evaluate("1-1:960;2-12:1020-20k", 2), 980);
  // The list is shorter than its range. That is fine here because only the third value is asked
  // for.
  EXPECT_EQ(Evaluate("1-12:5,6,7,8", 3), 7);
  EXPECT_THROW(Evaluate("1-3:5", 4), std::out_of_range);
}

TEST(PlayerSkillFormulas, CostDamageAndCooldownOfEveryLevel) {
  // CostMp, Power1, Power2, FixPower1, FixPower2, Delay.
  const char* const formulas[30][6] = {
      {"k+2", "1-12:5,6,7,8,10,12,14,16,20,24,28,35", "8k+1", "8k+100", "k+100", "1-3:2550-50k;4-12:2430-10k"},  // 1 火球术
      {"3k+18", "2k+8", "14k-9", "12k+83", "4k+101", "9200-200k"},  // 2 施毒术
      {"0", "k+4", "8k-1", "8k+113", "8k+113", "1220-20k"},  // 3 攻杀剑术
      {"0", "2k+5", "9k-5", "7k+98", "17k+138", "1-1:960;2-12:1020-20k"},  // 4 刺杀剑术
      {"2k+13", "2k+11", "9k+1", "k+81", "2k+82", "1-3:3050-50k;4-12:2960-20k"},  // 5 爆裂火焰
      {"3k+22", "0", "0", "0", "0", "61000-1000k"},  // 6 幽灵盾
      {"25", "0", "0", "0", "0", "61000-1000k"},  // 7 神圣战甲术
      {"2k+7", "12k-5", "23k+2", "9k+96", "9k+96", "1-3:2050-50k;4-12:1930-10k"},  // 8 雷电术
      {"2k+23", "2k+8", "4k+10", "2k+85", "2k+85", "1-3:5150-150k;4-12:4760-20k"},  // 9 火墙
      {"1-5:10k+40;6-9:20k-20;10-12:60k-420", "0", "0", "0", "0", "1-3:75000-5000k;4-12:60000"},  // 10 召唤骷髅
      {"4k+16", "0", "0", "0", "0", "5000"},  // 11 魔法盾
      {"3k+19", "0", "0", "0", "0", "20200-200k"},  // 12 瞬息移动
      {"2k", "1-5:2k+16;6-12:5k-2", "1-5:3k+21;6-12:6k+3", "2k+80", "2k+80", "1-3:1300-100k;4-12:1060-20k"},  // 13 半月弯刀
      {"1-4:2k+8;5-12:4k-2", "0", "0", "0", "0", "20400-400k"},  // 14 治愈术
      {"5k+45", "0", "0", "0", "0", "1-3:102000-2000k;4-12:96000"},  // 15 召唤神兽
      {"4k+17", "3k+15", "9k+26", "2k+83", "2k+110", "1-3:3580-80k;4-12:3400-20k"},  // 16 冰咆哮
      {"4k+41", "11k+34", "17k+34", "4k+84", "8k+104", "1-3:5150-150k;4-12:4760-20k"},  // 17 群体雷电术
      {"25", "4", "4", "4", "4", "51500-1500k"},  // 18 护身真气
      {"2k+8", "41k+63", "41k+163", "8k+175", "1-1:183;2-2:215;3-12:16k+167", "1-3:7500-500k;4-12:6150-50k"},  // 19 烈火剑法
      {"3k+12", "47k-6", "51k-6", "11k+106", "24k+133", "1-3:5200-200k;4-12:4660-20k"},  // 20 逐日剑法
      {"7k+48", "3k+29", "7k+38", "4k+61", "12k+103", "1-3:4050-50k;4-12:3960-20k"},  // 21 流星火雨
      {"6k+54", "0", "0", "0", "0", "155000-5000k"},  // 22 召唤白虎
      {"3k+47", "7k+48", "27k+45", "30k+2", "16k+88", "1-1:8000;2-4:5700-100k;5-12:5500-50k"},  // 23 彻地钉
      {"2k+53", "53k-18", "1-11:50k+4;12-12:625", "1-1:212;2-2:227;3-12:32k+24", "1-1:200;2-2:208;3-12:30k+136", "1-3:1850-50k;4-12:1730-10k"},  // 24 狂龙紫电
      {"5k+32", "35k+10", "42k+25", "4k+84", "22k+93", "1-3:3600-100k;4-12:3330-10k"},  // 25 灭天火
      {"6k+39", "33k+22", "36k+36", "21k+89", "28k+82", "6200-200k"},  // 26 嗜血术
      {"4k+41", "54k-20", "40k+25", "26k+149", "26k+149", "15300-400k"},  // 27 群体施毒术
      {"6k+9", "23k+20", "54k+1", "8k+77", "16k+109", "6200-200k"},  // 28 八方魔斩
      {"5k+7", "31k+71", "64k+50", "16k+109", "36k+99", "4600-100k"},  // 29 雷霆剑法
      {"1-1:20;2-12:6k+13", "0", "0", "0", "0", "18500-500k"},  // 30 战魂之心
  };
  // The walk calls the lambda before it returns, so capturing the local array by reference is
  // enough.
  EachLevel([&](int32_t g, int32_t k, const Magic* m) {
    // Skills count from 1 and rows from 0, so the order of the rows is what ties a formula to its
    // skill. Inserting or moving a row shifts the expectations of all skills after it.
    const auto* f = formulas[g - 1];
    EXPECT_EQ(m->CostMp, Evaluate(f[0], k));
    EXPECT_EQ(m->Power1, Evaluate(f[1], k));
    EXPECT_EQ(m->Power2, Evaluate(f[2], k));
    EXPECT_EQ(m->FixPower1, Evaluate(f[3], k));
    EXPECT_EQ(m->FixPower2, Evaluate(f[4], k));
    // Many cooldown cells change slope after level 3. Skill 1 expects 2550 - 150 = 2400 at level 3
    // and 2430 - 40 = 2390 at level 4.
    EXPECT_EQ(m->Delay, Evaluate(f[5], k));
  });
}

TEST(PlayerSkillFormulas, BuffOfEveryLevel) {
  // The first two fields are formula cells and vary with the level, while kind holds for all
  // twelve levels of a skill.
  struct Buff {
    const char* chance;
    const char* duration;
    int32_t kind;  // 1 helpful, 2 harmful
  };
  const Buff buffs[30] = {
      {"2k+3", "200k+2800", 2},  // 1 火球术
      {"100", "2000k+2000", 2},  // 2 施毒术
      {"100", "2000", 1},  // 3 攻杀剑术
      {"100", "2000", 1},  // 4 刺杀剑术
      {"1-12:5,7,9,11,15,19,24,29,34,40,46,55", "100k+900", 2},  // 5 爆裂火焰
      {"100", "48800-800k", 1},  // 6 幽灵盾
      {"100", "48800-800k", 1},  // 7 神圣战甲术
      {"2k+1", "200k+2800", 2},  // 8 雷电术
      {"100", "500k+3500", 2},  // 9 火墙
      {"100", "1000k+4000", 1},  // 10 召唤骷髅
      {"100", "1-1:11500;2-12:20000k-28500", 1},  // 11 魔法盾
      {"100", "250k+2750", 1},  // 12 瞬息移动
      {"100", "1200", 1},  // 13 半月弯刀
      {"100", "50k+4450", 1},  // 14 治愈术
      {"100", "300k+3900", 1},  // 15 召唤神兽
      {"k+6", "50k+450", 2},  // 16 冰咆哮
      {"2k+5", "100k+900", 2},  // 17 群体雷电术
      {"100", "1-11:2000k+8000;12-12:33300", 1},  // 18 护身真气
      {"100", "100k+900", 2},  // 19 烈火剑法
      {"k+6", "100k+900", 2},  // 20 逐日剑法
      {"100", "300k+2700", 2},  // 21 流星火雨
      {"100", "3000k+47000", 1},  // 22 召唤白虎
      {"k+6", "100k+1000", 1},  // 23 彻地钉
      {"k+6", "200k+3800", 2},  // 24 狂龙紫电
      {"k+6", "50k+550", 2},  // 25 灭天火
      {"100", "100k+900", 1},  // 26 嗜血术
      {"100", "500k+7500", 2},  // 27 群体施毒术
      {"100", "150k+1850", 1},  // 28 八方魔斩
      {"k+6", "250k+750", 2},  // 29 雷霆剑法
      {"100", "250k+4750", 1},  // 30 战魂之心
  };
  EachLevel([&](int32_t g, int32_t k, const Magic* m) {
    const Buff& b = buffs[g - 1];
    // The cell begins with the Id of its own row, so it differs at each level even where chance
    // and duration stay the same. Skill 1 at level 1 is row 2 and expects "2#5#3000#2".
    const std::string want = std::to_string(m->Id) + "#" + std::to_string(Evaluate(b.chance, k)) + "#" +
                             std::to_string(Evaluate(b.duration, k)) + "#" + std::to_string(b.kind);
    // Comparing whole vectors also demands that there is exactly one buff cell.
    EXPECT_EQ(m->BuffInfo, std::vector<std::string>{want}) << m->MagName;
  });
}

// "a;b;c" split at the separator.
std::vector<std::string> Parts(const std::string& text, char separator) {
  std::vector<std::string> out;
  size_t start = 0;
  // The increment searches from the start that the body has just moved behind the separator, so
  // two separators in a row give an empty part between them.
  for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
    out.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  // The text after the last separator has no separator to end it and is added here. This also
  // means that an empty text gives one empty part, not an empty list, and the callers have to deal
  // with that.
  out.push_back(text.substr(start));
  return out;
}

// Cells "<key>=<formula>" joined by ";" give "<key>#<value>".
std::vector<std::string> KeyedCells(const std::string& cells, int32_t k) {
  std::vector<std::string> out;
  // Without this exit the single empty part of an empty text would become the cell "#0", and the
  // comparison with an empty column would fail.
  if (cells.empty()) return out;
  // The semicolon separates cells here and is gone before Evaluate runs, so a formula in a keyed
  // cell can't itself be a series of ranges joined by semicolons.
  for (const std::string& cell : Parts(cells, ';')) {
    const size_t eq = cell.find('=');
    // The key is copied as it stands and may contain a "#" of its own: "10#5=k+4" at level 1 gives
    // "10#5#5".
    out.push_back(cell.substr(0, eq) + "#" + std::to_string(Evaluate(cell.substr(eq + 1), k)));
  }
  return out;
}

TEST(PlayerSkillFormulas, SynergyCellsOfEveryLevel) {
  // DamgeSkillUp as "groups;minimum;maximum"; BuffSkillHurt as "group=value;...";
  // SummonSkillUp as "group#attribute=value;...".
  struct Synergy {
    const char* damage;
    const char* buffHurt;
    const char* summon;
  };
  const Synergy synergies[30] = {
      {"5,9;5k;5k+2", "", ""},  // 1 火球术
      {"26;7k+3;10k+2", "27=10k+2", ""},  // 2 施毒术
      {"4,13;7k+3;10k+2", "", ""},  // 3 攻杀剑术
      {"20,13;7k+3;10k+2", "", ""},  // 4 刺杀剑术
      {"", "9=13k-1;21=18k-8", ""},  // 5 爆裂火焰
      {"", "", "10#5=k+4;10#6=3k+4;15#5=k+4;15#6=3k+4"},  // 6 幽灵盾
      {"", "", "10#5=k+4;10#6=3k+4;15#5=k+4;15#6=3k+4"},  // 7 神圣战甲术
      {"17,24;9k+1;13k-1", "", ""},  // 8 雷电术
      {"25;9k+1;13k-1", "21=13k-1", ""},  // 9 火墙
      {"", "", "15#3=12k;15#4=14k+1;22#3=12k;22#4=14k+1"},  // 10 召唤骷髅
      {"16,17;9k+1;13k-1", "", ""},  // 11 魔法盾
      {"8,17;9k+1;13k-1", "", ""},  // 12 瞬息移动
      {"23,28;9k+1;13k-1", "", ""},  // 13 半月弯刀
      {"", "", "15#7=k+4;15#18=3k+4;22#7=k+4;22#18=3k+4"},  // 14 治愈术
      {"26;12k;14k+1", "", "22#3=12k;22#4=14k+1"},  // 15 召唤神兽
      {"17,26;19k-2;23k-1", "", ""},  // 16 冰咆哮
      {"24,29;19k-2;23k-1", "", ""},  // 17 群体雷电术
      {"19,20;38k-21;46k-24", "", ""},  // 18 护身真气
      {"20,29;38k-21;46k-24", "", ""},  // 19 烈火剑法
      {"29,19;19k-2;23k-1", "", ""},  // 20 逐日剑法
      {"19,25;23k+1;29k+3", "", ""},  // 21 流星火雨
      {"26;23k+1;29k+3", "27=29k+3", ""},  // 22 召唤白虎
      {"28,29;23k+1;29k+3", "", ""},  // 23 彻地钉
      {"17,29;23k+1;29k+3", "", ""},  // 24 狂龙紫电
      {"21,9;23k+1;29k+3", "21=29k+3;9=23k+1", ""},  // 25 灭天火
      {"", "27=60k-28", "22#3=46k-22;22#4=60k-28"},  // 26 嗜血术
      {"", "", "15#3=42k-18;15#4=64k-36;22#3=42k-18;22#4=64k-36"},  // 27 群体施毒术
      {"29,23;46k-22;60k-28", "", ""},  // 28 八方魔斩
      {"28,23;46k-22;60k-28", "", ""},  // 29 雷霆剑法
      {"4,13,19,20,23,28,29,3;31k-7;56k-24", "", ""},  // 30 战魂之心
  };
  EachLevel([&](int32_t g, int32_t k, const Magic* m) {
    const Synergy& s = synergies[g - 1];
    std::vector<std::string> damage;
    // An empty text has no second and third part, so reading parts[1] and parts[2] below would run
    // past the end. The expected list then stays empty.
    if (*s.damage != '\0') {
      const auto parts = Parts(s.damage, ';');
      // All groups of a skill share one range, so it is built once. For skill 1 at level 1,
      // "5,9;5k;5k+2" gives "#5#7" and with it the cells "5#5#7" and "9#5#7".
      const std::string range = "#" + std::to_string(Evaluate(parts[1], k)) + "#" + std::to_string(Evaluate(parts[2], k));
      for (const std::string& group : Parts(parts[0], ',')) damage.push_back(group + range);
    }
    // The order of the groups counts in this comparison, so they must be listed as the table has
    // them, which isn't always ascending: skill 20 has 29 before 19.
    EXPECT_EQ(m->DamgeSkillUp, damage);
    EXPECT_EQ(m->BuffSkillHurt, KeyedCells(s.buffHurt, k));
    EXPECT_EQ(m->SummonSkillUp, KeyedCells(s.summon, k));
    // No skill has an entry in this column at any level, so the expectation needs no field in
    // Synergy.
    EXPECT_TRUE(m->BuffSkillUp.empty());
  });
}

TEST(PlayerSkillFormulas, TrainingAndLevelUpCostsOfEveryLevel) {
  // Book pages at levels 1 to 11 and books at levels 4 to 11, by cost tier A to D.
  const int32_t pages[4][11] = {{1, 3, 5, 10, 15, 20, 25, 30, 35, 40, 45},
                                {2, 5, 10, 15, 20, 30, 40, 50, 70, 90, 120},
                                {3, 7, 15, 20, 30, 40, 50, 80, 100, 150, 200},
                                {10, 20, 30, 50, 80, 100, 150, 200, 300, 500, 800}};
  // The first column stands for level 4, so the index is k - 4, while the pages above start at
  // level 1 and use k - 1.
  const int32_t books[4][8] = {{1, 3, 5, 7, 10, 15, 20, 25},
                               {1, 2, 3, 5, 7, 10, 12, 15},
                               {1, 1, 2, 2, 3, 4, 5, 6},
                               {1, 1, 1, 2, 2, 2, 3, 3}};
  // Skill 28 pays the pages of tier D but has its own series of books. At level 7 it takes 1 book
  // where the tier takes 2, and at levels 10 and 11 it takes 2 instead of 3.
  const int32_t books28[8] = {1, 1, 1, 1, 2, 2, 2, 2};
  struct Training {
    int32_t lvTrain[3];
    // Picks the row in both pages and books. Tiers mostly rise with the skill number, but skill 30
    // goes back to C, so the tier can't be derived from g.
    int32_t tier;  // 0 A, 1 B, 2 C, 3 D
  };
  const Training training[30] = {
      {{4000, 8000, 16000}, 0},  // 1 火球术
      {{1000, 2000, 6000}, 0},  // 2 施毒术
      {{5000, 15000, 35000}, 0},  // 3 攻杀剑术
      {{6000, 12000, 20000}, 0},  // 4 刺杀剑术
      {{5000, 12000, 25000}, 0},  // 5 爆裂火焰
      {{1000, 3000, 6000}, 0},  // 6 幽灵盾
      {{1000, 3000, 6000}, 0},  // 7 神圣战甲术
      {{1500, 3000, 5000}, 0},  // 8 雷电术
      {{4000, 12000, 24000}, 1},  // 9 火墙
      {{100, 200, 400}, 1},  // 10 召唤骷髅
      {{4000, 8000, 12000}, 1},  // 11 魔法盾
      {{1000, 2000, 4000}, 1},  // 12 瞬息移动
      {{8000, 16000, 24000}, 1},  // 13 半月弯刀
      {{2000, 5000, 10000}, 1},  // 14 治愈术
      {{200, 400, 800}, 2},  // 15 召唤神兽
      {{8000, 16000, 24000}, 2},  // 16 冰咆哮
      {{4000, 8000, 12000}, 2},  // 17 群体雷电术
      {{3000, 8000, 15000}, 2},  // 18 护身真气
      {{2000, 4000, 6000}, 2},  // 19 烈火剑法
      {{2000, 4000, 6000}, 2},  // 20 逐日剑法
      {{4000, 12000, 24000}, 3},  // 21 流星火雨
      {{500, 1000, 2500}, 3},  // 22 召唤白虎
      {{2000, 4000, 8000}, 3},  // 23 彻地钉
      {{1200, 3500, 6000}, 3},  // 24 狂龙紫电
      {{5000, 10000, 15000}, 3},  // 25 灭天火
      {{5000, 10000, 15000}, 3},  // 26 嗜血术
      {{2000, 4000, 8000}, 3},  // 27 群体施毒术
      {{4000, 8000, 20000}, 3},  // 28 八方魔斩
      {{4000, 8000, 20000}, 3},  // 29 雷霆剑法
      {{2000, 4000, 6000}, 2},  // 30 战魂之心
  };
  EachLevel([&](int32_t g, int32_t k, const Magic* m) {
    const Training& t = training[g - 1];
    // The book Ids come in runs: skills 1 to 23 use 5 to 27, skills 24 to 28 use 50 to 54, and the
    // last two have an Id each.
    const int32_t book = g <= 23 ? g + 4 : g <= 28 ? g + 26 : g == 29 ? 537 : 538;
    // Training is needed at the first three levels only. The test on k also keeps the index inside
    // the array of three.
    EXPECT_EQ(m->LvTrain, k <= 3 ? t.lvTrain[k - 1] : 0);
    std::vector<std::string> cost;
    // Level 12 is the last one, so it has no cost and its list stays empty.
    if (k <= 11) cost.push_back("430#" + std::to_string(pages[t.tier][k - 1]));
    // From level 4 books come on top of the pages, as the second cell. Skill 1 at level 4 expects
    // "430#10" and then "5#1"; swapping the two steps would break the comparison.
    if (k >= 4 && k <= 11) {
      cost.push_back(std::to_string(book) + "#" + std::to_string(g == 28 ? books28[k - 4] : books[t.tier][k - 4]));
    }
    EXPECT_EQ(m->LvItem, cost);
  });
}

TEST(PlayerSkillFormulas, ColumnsFixedWithinEachSkill) {
  // One row holds for all twelve levels of a skill, so a value that changes at any level fails
  // there. The one exception is marked with -1 in dmgRange.
  struct Constant {
    const char* groupName;
    int32_t skillType, effectType, castRange, dmgRange;  // dmgRange -1: 0 up to level 3, then 1
    bool targetType;
    int32_t atkNum;
    const char *icon, *sound, *atfirst, *castRangeEffect, *flyEffect, *hitEffect;
  };
  const Constant constants[30] = {
      {"火球术", 1, 1, 3, 0, false, 1, "1 (2)", "火球", "火球起手", "", "火球术", "火球受伤"},
      {"施毒术", 1, 5, 4, 0, false, 1, "1 (3)", "施毒术", "施毒术起手", "", "", "施毒术目标"},
      {"攻杀剑术", 3, 1, 2, 0, false, 1, "1 (4)", "攻杀", "攻杀起手", "", "", "攻杀"},
      {"刺杀剑术", 3, 1, 2, 1, false, 2, "1 (5)", "刺杀", "刺杀起", "刺杀", "", "攻杀"},
      {"爆裂火焰", 1, 1, 4, 1, false, 4, "1 (6)", "爆裂火焰", "火球起手", "爆裂火焰", "", "被火攻击"},
      {"幽灵盾", 1, 5, 3, 0, true, 9, "1 (7)", "护甲", "", "幽灵盾", "", ""},
      {"神圣战甲术", 1, 5, 3, 0, true, 9, "1 (8)", "护甲", "", "神圣战甲", "", ""},
      {"雷电术", 1, 1, 4, 0, false, 1, "1 (9)", "雷电", "雷起", "", "", "雷"},
      {"火墙", 1, 5, 4, 1, false, 4, "1 (10)", "火墙", "火球起手", "", "", "火墙"},
      {"召唤骷髅", 1, 2, 1, 0, false, 1, "1 (11)", "召唤骷髅", "", "", "", "召唤术"},
      {"魔法盾", 1, 5, 0, 0, true, 1, "1 (12)", "魔法盾", "魔法盾起", "", "", ""},
      {"瞬息移动", 4, 7, 1, 0, false, 1, "1 (13)", "传送", "瞬息移动", "", "", ""},
      {"半月弯刀", 3, 1, 1, 1, false, 6, "1 (21)", "半月", "半月", "半月弯刀", "", "攻杀"},
      {"治愈术", 1, 5, 2, 0, true, 4, "1 (14)", "治疗术", "治愈术", "", "", "治愈术"},
      {"召唤神兽", 1, 2, 1, 0, false, 1, "1 (15)", "召唤神兽", "召唤神兽", "召唤狗", "", "召唤神兽"},
      {"冰咆哮", 1, 1, 4, 1, false, 4, "1 (16)", "冰咆哮", "冰咆哮起手", "冰咆哮", "", ""},
      {"群体雷电术", 1, 1, 4, 2, false, 6, "1 (18)", "雷电", "雷电起手", "五雷轰", "", ""},
      {"护身真气", 1, 5, 0, 0, true, 1, "1 (24)", "护身真气", "护身真气起手", "", "", ""},
      {"烈火剑法", 3, 1, 1, 0, false, 1, "1 (25)", "烈火", "烈火起手", "", "", "被火攻击"},
      {"逐日剑法", 3, 1, 3, -1, false, 4, "1 (26)", "逐日", "逐日起手", "逐日剑法法阵", "", "逐日被打"},
      {"流星火雨", 1, 1, 4, 2, false, 4, "1 (20)", "火雨", "火雨起手", "火雨法阵", "", ""},
      {"召唤白虎", 1, 2, 1, 0, false, 1, "1 (31)", "白虎", "召唤神兽", "召唤白虎", "", ""},
      {"彻地钉", 1, 1, 4, 8, false, 8, "1 (27)", "彻地钉", "彻地钉起手", "", "", "彻地钉"},
      {"狂龙紫电", 1, 1, 4, 0, false, 1, "1 (22)", "狂龙紫电", "雷电起手", "", "", "雷电特效"},
      {"灭天火", 1, 1, 3, 1, false, 4, "1 (23)", "灭天火", "灭天火起手", "", "", "灭天火击中"},
      {"嗜血术", 3, 4, 3, 0, false, 1, "1 (19)", "嗜血术", "嗜血术起手", "", "", "嗜血术"},
      {"群体施毒术", 1, 1, 3, 2, false, 5, "1 (17)", "施毒术", "群毒起手", "群毒法阵", "", "施毒术目标"},
      {"八方魔斩", 3, 1, 4, 1, false, 9, "1 (28)", "逐日", "逐日起手", "八方斩魔", "", "被火攻击"},
      {"雷霆剑法", 3, 1, 3, 1, false, 2, "1 (29)", "逐日", "刺杀起", "雷霆剑法", "", "感电"},
      {"战魂之心", 2, 5, 0, 0, true, 1, "1 (30)", "护身真气", "战魂之心", "", "", "战魂"},
  };
  EachLevel([&](int32_t g, int32_t k, const Magic* m) {
    const Constant& c = constants[g - 1];
    EXPECT_EQ(m->GroupName, c.groupName);
    EXPECT_EQ(m->SkillType, c.skillType);
    EXPECT_EQ(m->EffectType, c.effectType);
    EXPECT_EQ(m->CastRange, c.castRange);
    // The -1 is a mark and never an expected value. Only skill 20 uses it, which expects 0 at
    // levels 1 to 3 and 1 from level 4.
    EXPECT_EQ(m->DmgRange, c.dmgRange >= 0 ? c.dmgRange : k <= 3 ? 0 : 1);
    EXPECT_EQ(m->TargetType, c.targetType);
    EXPECT_EQ(m->AtkNum, c.atkNum);
    EXPECT_EQ(m->Icon, c.icon);
    EXPECT_EQ(m->Sound, c.sound);
    EXPECT_EQ(m->Atfirst, c.atfirst);
    EXPECT_EQ(m->CastRangeEffect, c.castRangeEffect);
    EXPECT_EQ(m->FlyEffect, c.flyEffect);
    EXPECT_EQ(m->HitEffect, c.hitEffect);
    // This value and the next are the same for all thirty skills, so they are written here and not
    // in the rows.
    EXPECT_FALSE(m->BigSkill);
    EXPECT_EQ(m->DecRate, 10);
  });
}

}  // namespace
}  // namespace PlanTable::testing
