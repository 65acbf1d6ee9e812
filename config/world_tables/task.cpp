/*
 * Builds the Task table, 48 tasks made of 12 blocks with four tiers each. BuildTask splits the id
 * into a block and a tier; the block decides type and requirement through Weekly and Requirement,
 * and block and tier together select points, count and reward. The texts lie in one flat array
 * indexed by id, so they must keep the same block and tier order as kBlockData.
 */
#include "config/rows/task.h"
#include "config/world_tables/cells.h"
#include "config/world_tables/world_tables.h"

namespace PlanTable {

namespace {

constexpr int32_t kBlocks = 12;
constexpr int32_t kTiers = 4;

// Per block: the counts and reward cells of tiers 1 to 4.
struct TaskBlock {
  // Counts and rewards are matched by position. The count also appears in the task's text, where
  // 10000 may read 1万, so edit both.
  int64_t requireCount[kTiers];
  const char* rewards[kTiers];
};

constexpr TaskBlock kBlockData[kBlocks] = {
    {{1000, 2000, 5000, 10000}, {"1#5000", "1#10000", "1#20000", "1#30000"}},
    {{60, 120, 300, 600}, {"430#1", "430#2", "430#2", "430#3"}},
    {{10000, 50000, 100000, 500000}, {"75#2", "75#3", "75#5", "75#7"}},
    {{1000000, 5000000, 10000000, 20000000}, {"429#1", "429#2", "429#3", "429#5"}},
    {{10000, 20000, 50000, 100000}, {"430#2", "430#3", "430#4", "430#5"}},
    {{1500, 3000, 4500, 7000}, {"431#3", "431#5", "431#7", "431#10"}},
    {{5000000, 10000000, 20000000, 50000000}, {"434#1", "434#2", "434#3", "434#5"}},
    {{50000000, 100000000, 200000000, 500000000}, {"2#50", "2#100", "2#150", "2#300"}},
    {{5, 10, 15, 20}, {"2#50", "2#100", "2#150", "2#200"}},
    {{3, 6, 9, 12}, {"819#5", "820#2", "820#3", "821#1"}},
    {{30, 60, 90, 120}, {"824#50", "825#1", "825#3", "826#1"}},
    {{20, 35, 50, 70}, {"819#10", "820#5", "821#2", "822#1"}},
};

// The task texts in id order, four tiers per block; each names its tier's count.
constexpr const char* kTexts[kBlocks * kTiers] = {
    "击杀怪物1000只", "击杀怪物2000只", "击杀怪物5000只", "击杀怪物1万只",
    "持续在线60分钟", "持续在线120分钟", "持续在线300分钟", "持续在线600分钟",
    "获得金币1万", "获得金币5万", "获得金币10万", "获得金币50万",
    "获得经验100万", "获得经验500万", "获得经验1000万", "获得经验2000万",
    "击杀怪物1万只", "击杀怪物2万只", "击杀怪物5万只", "击杀怪物10万只",
    "持续在线1500分钟", "持续在线3000分钟", "持续在线4500分钟", "持续在线7000分钟",
    "获得金币500万", "获得金币1000万", "获得金币2000万", "获得金币5000万",
    "获得经验5000万", "获得经验1亿", "获得经验2亿", "获得经验5亿",
    "通过交易所上架5件商品", "通过交易所上架10件商品", "通过交易所上架15件商品", "通过交易所上架20件商品",
    "通过交易所购买3件商品", "通过交易所购买6件商品", "通过交易所购买9件商品", "通过交易所购买12件商品",
    "本周累计通过交易所上架30件商品", "本周累计通过交易所上架60件商品",
    "本周累计通过交易所上架90件商品", "本周累计通过交易所上架120件商品",
    "本周累计通过交易所购买20件商品", "本周累计通过交易所购买35件商品",
    "本周累计通过交易所购买50件商品", "本周累计通过交易所购买70件商品",
};

// Blocks 4 to 7 and 10 to 11, counted from 0, that is ids 17 to 32 and 41 to 48.
bool Weekly(int32_t block) { return (block >= 4 && block <= 7) || block >= 10; }

// Blocks 0 to 3 and 4 to 7 both map to 1 to 4, so a daily block and its weekly counterpart share a
// number. Of the last four, blocks 8 and 10 give 5, blocks 9 and 11 give 6.
int32_t Requirement(int32_t block) {
  if (block <= 3) return block + 1;
  if (block <= 7) return block - 3;
  return block % 2 == 0 ? 5 : 6;
}

// The higher scale covers blocks 4 to 7. Blocks 10 and 11 use the lower one although Weekly
// accepts them, so the range is tested here separately.
int32_t Points(int32_t block, int32_t tier) {
  constexpr int32_t kWeeklyPoints[kTiers] = {2, 3, 4, 5};
  constexpr int32_t kOtherPoints[kTiers] = {1, 1, 2, 2};
  return block >= 4 && block <= 7 ? kWeeklyPoints[tier] : kOtherPoints[tier];
}

}  // namespace

void BuildTask(TableMap& map) {
  auto table = ConfigTable::Make<Task>("Task", kBlocks * kTiers);
  for (int32_t id = 1; id <= kBlocks * kTiers; ++id) {
    // Id 23 gives 22 / 4 = block 5 and 22 % 4 = tier 2: type 2, 4 points, Sign 3, requirement 2,
    // count 4500 and reward 431#7.
    int32_t block = (id - 1) / kTiers;
    int32_t tier = (id - 1) % kTiers;
    Task row;
    row.Id = id;
    row.TaskType = Weekly(block) ? 2 : 1;
    row.Point = Points(block, tier);
    row.Sign = tier + 1;
    row.TaskRequire = Requirement(block);
    row.RequireCount = kBlockData[block].requireCount[tier];
    row.TaskDes = kTexts[id - 1];
    // Wrapped as a single cell without splitting, so a reward string in kBlockData must not join
    // several.
    row.RewardItem = {kBlockData[block].rewards[tier]};
    table.Add(std::move(row));
  }
  map.Add(std::move(table));
}

}  // namespace PlanTable
