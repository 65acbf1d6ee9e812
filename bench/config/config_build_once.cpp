// Builds every design table once and prints the row count: the program that
// bench/table_build_instructions.sh runs under callgrind to count the instructions of one build.
#include <cstdio>

#include "config/config_data.h"

int main() {
  PlanTable::TableMap map;
  PlanTable::ConfigData::BuildTables(map);
  std::size_t rows = 0;
  for (const std::string& name : map.Names()) rows += map.Find(name)->Count();
  std::printf("tables %zu rows %zu\n", map.Count(), rows);
  return 0;
}
