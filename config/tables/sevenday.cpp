/*
 * Numbers a list of gifts from 1 by position, so "432#2" is day 1 and "434#20" is day 7.
 * Reordering the list changes which day gives what.
 */
#include "config/rows/sevenday.h"
#include "config/tables/world_tables.h"

namespace PlanTable {

namespace {

constexpr const char* kRewards[] = {"432#2", "108#1", "431#20", "105#1", "430#20", "44#2", "434#20"};

}  // namespace

void BuildSevenday(TableMap& map) {
  auto table = ConfigTable::Make<Sevenday>("Sevenday", std::size(kRewards));
  int32_t id = 0;
  for (const char* reward : kRewards) {
    Sevenday row;
    row.Id = ++id;
    row.Reward = reward;
    table.Add(std::move(row));
  }
  map.Add(std::move(table));
}

}  // namespace PlanTable
