/*
 * Builds the Kejin table, 110 spending steps that pair an amount with a mail title, a message and
 * a reward. BuildKejin walks the ids in order and asks Spend for the amount and RewardCells for
 * the reward string; both pick by id between a literal list and a rule for the later steps. Title
 * and message are put together in the loop, the message from the amount just stored in the row.
 */
#include "config/rows/kejin.h"
#include "table_store/cell_text.h"
#include "config/world_tables/cells.h"
#include "config/world_tables/world_tables.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace PlanTable {

namespace {

constexpr int32_t kRows = 110;

constexpr int32_t kSpendTo12[] = {1500,   3000,   6000,   15000,  30000,  60000,
                                  150000, 240000, 300000, 450000, 600000, 900000};

// Titles of steps 1 to 13; later steps share one fallback title. The limit is the size of this
// array, so a title appended here takes over step 14.
constexpr const char* kOwnTitles[] = {"快人一步", "花点元宝", "腰包鼓鼓", "富足有余", "有点小钱",
                                      "感谢赞助", "材料奖励", "成长计划", "白虎礼包", "专属礼物",
                                      "成长心愿", "尊崇奖品", "一路有你"};

// Rewards of steps 1 to 35, in id order; from step 36 on every step holds one of two sets.
constexpr const char* kRewardsTo35[] = {
    "108#1",
    "431#10|42#5",
    "431#20|42#10|72#1",
    "431#30|42#10|72#2",
    "431#40|42#15|72#2|114#5",
    "431#50|42#20|72#3",
    "431#80|55#50|72#5|114#10",
    "108#2|431#100|72#8|114#15",
    "26#1|431#100|72#10",
    "577#1|431#120|72#10|42#50",
    "816#1|431#150|72#12|114#20",
    "817#1|431#150|72#15|114#20|42#100",
    "441#1|431#200|72#15|114#25|42#100",
    "431#150|72#15|114#30|42#150",
    "431#150|72#15|114#30|42#150|816#2",
    "431#180|72#18|114#35|42#180|817#1",
    "431#180|72#18|114#35|42#180|818#1",
    "442#1|431#200|51#10|24#10|72#20|114#40|42#200",
    "431#100|72#20|114#40|42#300",
    "431#200|72#50|114#40|42#500",
    "431#100|72#20|114#40|42#600",
    "431#100|72#20|114#40|42#700",
    "431#100|72#20|114#40|42#800",
    "431#100|72#20|114#40|42#900",
    "431#200|72#60|114#40|42#1000|818#1",
    "431#100|72#20|114#40|42#1000",
    "431#100|72#20|114#40|42#1100",
    "431#100|72#20|114#40|42#1200",
    "431#100|72#20|114#40|42#1300",
    "431#200|72#80|114#40|42#1500|818#2",
    "431#100|72#20|114#40|42#1500",
    "431#100|72#20|114#40|42#1600",
    "431#100|72#20|114#40|42#1700",
    "431#100|72#20|114#40|42#1800",
    "431#200|72#100|114#40|42#2000",
};

// Apart from the neighbours 65, 66 and 96, 97 these ids lie five apart, so no plain
// multiple-of-five test can replace the list.
constexpr int32_t kLargeSetRows[] = {40, 45, 50, 55, 60, 65, 66, 71, 76, 81, 86, 91, 96, 97, 102, 107};
constexpr const char* kOrdinarySet = "431#50|72#20|114#40|42#5000";
constexpr const char* kLargeSet = "431#200|72#100|114#40|42#20000";

int32_t Spend(int32_t id) {
  if (id <= 12) return kSpendTo12[id - 1];
  // Carries on from the list without a jump: step 12 is 900000 = 300000 * 3, step 13 gives 300000
  // * 4 = 1200000.
  if (id <= 50) return 300000 * (id - 9);
  return 100000 * (id - 9);
}

const char* RewardCells(int32_t id) {
  // Tested first because kRewardsTo35 ends at step 35; a later id would index past it.
  if (id >= 36) {
    bool large = std::find(std::begin(kLargeSetRows), std::end(kLargeSetRows), id) !=
                 std::end(kLargeSetRows);
    return large ? kLargeSet : kOrdinarySet;
  }
  return kRewardsTo35[id - 1];
}

}  // namespace

void BuildKejin(TableMap& map) {
  auto table = ConfigTable::Make<Kejin>("Kejin", kRows);
  for (int32_t id = 1; id <= kRows; ++id) {
    Kejin row;
    row.Id = id;
    row.Spend = Spend(id);
    row.Mail = id <= static_cast<int32_t>(std::size(kOwnTitles)) ? kOwnTitles[id - 1] : "感谢支持";
    // From step 50 on the message counts in units of 万 (10000): step 49 shows 12000000, step 50
    // shows 1230 followed by 万. The division loses nothing, since those amounts are multiples of
    // 100000.
    const Decimal amount(id <= 49 ? row.Spend : row.Spend / 10000);
    // The limit 49 must match the one above, or the figure and its unit disagree by a factor of
    // 10000.
    row.Describe = JoinText({"消费的元宝达到了", amount, id <= 49 ? "" : "万", ",以下是给您的奖励"});
    row.Reward = Cells(RewardCells(id));
    table.Add(std::move(row));
  }
  map.Add(std::move(table));
}

}  // namespace PlanTable
