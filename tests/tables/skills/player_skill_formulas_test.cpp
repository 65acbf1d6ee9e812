// The mana cost, damage, cooldown and buff of every level of the thirty player skills, from the
// formulas of each skill: one row of formula cells per skill, evaluated for the levels 1 to 12.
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
  int32_t sum = 0;
  size_t i = 0;
  while (i < text.size()) {
    int32_t sign = 1;
    if (text[i] == '+' || text[i] == '-') sign = text[i++] == '-' ? -1 : 1;
    size_t end = i;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    int32_t number = end > i ? std::stoi(text.substr(i, end - i)) : 1;
    if (end < text.size() && text[end] == 'k') {
      number *= k;
      ++end;
    } else if (end == i) {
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
  size_t start = 0;
  while (start <= cell.size()) {
    size_t end = cell.find(';', start);
    std::string piece = cell.substr(start, end == std::string::npos ? std::string::npos : end - start);
    size_t colon = piece.find(':');
    if (colon == std::string::npos) return Linear(piece, k);
    int32_t from = std::stoi(piece.substr(0, piece.find('-')));
    int32_t to = std::stoi(piece.substr(piece.find('-') + 1, colon));
    std::string value = piece.substr(colon + 1);
    if (k >= from && k <= to) {
      if (value.find(',') == std::string::npos) return Linear(value, k);
      size_t at = 0;
      for (int32_t level = from; level < k; ++level) at = value.find(',', at) + 1;
      return std::stoi(value.substr(at));
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  throw std::out_of_range("no formula for level " + std::to_string(k) + " in " + cell);
}

TEST(PlayerSkillFormulas, FormulaEvaluation) {
  EXPECT_EQ(Evaluate("2550-50k", 3), 2400);
  EXPECT_EQ(Evaluate("k+2", 12), 14);
  EXPECT_EQ(Evaluate("1-1:960;2-12:1020-20k", 1), 960);
  EXPECT_EQ(Evaluate("1-1:960;2-12:1020-20k", 2), 980);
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
  for (int32_t g = 1; g <= 30; ++g) {
    for (int32_t k = 1; k <= 12; ++k) {
      const Magic* m = RowOf<Magic>("Magic", 12 * g + k - 11);
      ASSERT_NE(m, nullptr) << g << " " << k;
      SCOPED_TRACE(m->MagName);
      const auto* f = formulas[g - 1];
      EXPECT_EQ(m->CostMp, Evaluate(f[0], k));
      EXPECT_EQ(m->Power1, Evaluate(f[1], k));
      EXPECT_EQ(m->Power2, Evaluate(f[2], k));
      EXPECT_EQ(m->FixPower1, Evaluate(f[3], k));
      EXPECT_EQ(m->FixPower2, Evaluate(f[4], k));
      EXPECT_EQ(m->Delay, Evaluate(f[5], k));
    }
  }
}

TEST(PlayerSkillFormulas, BuffOfEveryLevel) {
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
  for (int32_t g = 1; g <= 30; ++g) {
    for (int32_t k = 1; k <= 12; ++k) {
      const Magic* m = RowOf<Magic>("Magic", 12 * g + k - 11);
      ASSERT_NE(m, nullptr) << g << " " << k;
      const Buff& b = buffs[g - 1];
      const std::string want = std::to_string(m->Id) + "#" + std::to_string(Evaluate(b.chance, k)) + "#" +
                               std::to_string(Evaluate(b.duration, k)) + "#" + std::to_string(b.kind);
      EXPECT_EQ(m->BuffInfo, std::vector<std::string>{want}) << m->MagName;
    }
  }
}

}  // namespace
}  // namespace PlanTable::testing
