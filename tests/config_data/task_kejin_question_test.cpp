// The task texts, the spending ladder's rewards and the help texts as built.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "config/rows/kejin.h"
#include "config/rows/question.h"
#include "config/rows/task.h"
#include "tables/items/item.h"
#include "tests/config_data/table_rows.h"

namespace {

using Strings = std::vector<std::string>;
using table_rows::All;
using table_rows::CountCell;
using table_rows::Row;

// A count as the task texts write it: whole ten-thousands as "万", whole hundred-millions as "亿".
std::string InWords(int64_t n) {
  // The larger unit is tried first, because a multiple of a hundred million also divides by ten
  // thousand: 200000000 becomes "2亿" and not "20000万". 10000 becomes "1万", while 15000 fits
  // neither unit and stays "15000".
  if (n >= 100000000 && n % 100000000 == 0) return std::to_string(n / 100000000) + "亿";
  if (n >= 10000 && n % 10000 == 0) return std::to_string(n / 10000) + "万";
  return std::to_string(n);
}

TEST(TaskTable, EveryTextNamesItsCountInTheWordsOfItsBlock) {
  std::map<int32_t, std::set<std::string>> patterns;  // block -> text with the count taken out
  for (const auto* t : All<PlanTable::Task>()) {
    SCOPED_TRACE(t->Id);
    std::string count = InWords(t->RequireCount);
    std::size_t at = t->TaskDes.find(count);
    ASSERT_NE(at, std::string::npos) << t->TaskDes << " / " << count;
    // The count stands alone: no digit right before or after it.
    if (at > 0) { EXPECT_FALSE(std::isdigit(static_cast<unsigned char>(t->TaskDes[at - 1]))); }
    // Both neighbour checks cast to unsigned char, since bytes of Chinese text can be negative as
    // char and isdigit is undefined for such values. The size test keeps the index inside the text
    // when the count ends it.
    if (at + count.size() < t->TaskDes.size()) {
      EXPECT_FALSE(std::isdigit(static_cast<unsigned char>(t->TaskDes[at + count.size()])));
    }
    // Four ids in a row form a block: 1 to 4 give 0, and 45 to 48 give 11. With the count replaced
    // by '#', texts that differ in nothing else become equal, so a block must end up with one
    // pattern.
    patterns[(t->Id - 1) / 4].insert(t->TaskDes.substr(0, at) + "#" + t->TaskDes.substr(at + count.size()));
  }
  ASSERT_EQ(patterns.size(), 12u);
  for (const auto& [block, texts] : patterns) EXPECT_EQ(texts.size(), 1u) << block;

  const std::map<int32_t, std::string> telling = {
      {17, "击杀怪物1万只"},          {21, "持续在线1500分钟"},
      {33, "通过交易所上架5件商品"},  {37, "通过交易所购买3件商品"},
      {41, "本周累计通过交易所上架30件商品"}, {48, "本周累计通过交易所购买70件商品"},
  };
  for (const auto& [id, text] : telling) EXPECT_EQ(Row<PlanTable::Task>(id).TaskDes, text) << id;
}

TEST(KejinTable, RewardsOfEveryStep) {
  const Strings ordinary = {"431#50", "72#20", "114#40", "42#5000"};
  const Strings large = {"431#200", "72#100", "114#40", "42#20000"};
  const std::set<int32_t> largeRows = {40, 45, 50, 55, 60, 65, 66, 71, 76, 81, 86, 91, 96, 97, 102, 107};
  for (const auto* k : All<PlanTable::Kejin>()) {
    SCOPED_TRACE(k->Id);
    EXPECT_GE(k->Reward.size(), 1u);
    EXPECT_LE(k->Reward.size(), 7u);
    for (const std::string& cell : k->Reward) {
      ASSERT_TRUE(CountCell(cell)) << cell;
      // The conversion stops at the '#', so "431#50" gives item 431. CountCell has made sure that
      // digits stand in front.
      EXPECT_NE(extendOfConfig::GetConfigById<PlanTable::Item>(std::stoi(cell)), nullptr) << cell;
    }
    // From row 36 on there are two possible reward lists, and the row id decides which one
    // applies. Earlier rows differ more, so four of them are sampled below.
    if (k->Id >= 36) { EXPECT_EQ(k->Reward, largeRows.count(k->Id) ? large : ordinary); }
  }
  const std::map<int32_t, Strings> telling = {
      {1, {"108#1"}},
      {6, {"431#50", "42#20", "72#3"}},
      {18, {"442#1", "431#200", "51#10", "24#10", "72#20", "114#40", "42#200"}},
      {35, {"431#200", "72#100", "114#40", "42#2000"}},
  };
  for (const auto& [id, reward] : telling) EXPECT_EQ(Row<PlanTable::Kejin>(id).Reward, reward) << id;
}

TEST(QuestionTable, TwentyNineQuestionsWithAnswers) {
  auto rows = All<PlanTable::Question>();
  ASSERT_EQ(rows.size(), 29u);
  std::set<std::string> questions;
  for (const auto* q : rows) {
    SCOPED_TRACE(q->Id);
    // Row 22 has "0" in both fields and is left before the uniqueness check, so the 29 rows yield
    // 28 distinct questions.
    if (q->Id == 22) {
      EXPECT_EQ(q->QuestionLine, "0");
      EXPECT_EQ(q->Answer, "0");
      continue;
    }
    EXPECT_FALSE(q->Answer.empty());
    EXPECT_NE(q->Answer, "0");
    EXPECT_TRUE(questions.insert(q->QuestionLine).second) << q->QuestionLine;
  }
  EXPECT_EQ(questions.size(), 28u);
}

}  // namespace
