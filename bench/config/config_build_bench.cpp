// Building the 36 design tables runs once, behind the loading screen; it should take a few
// milliseconds. Each iteration builds into a fresh map, as the store does on first use. The rows
// and the time per row are printed; bench/table_build_instructions.sh counts the instructions
// per row of one build.
#include <benchmark/benchmark.h>

#include "config/config_data.h"
#include "tables/items/item_indexes.h"
#include "tables/skills/skill_indexes.h"

namespace {

void BM_BuildAllTables(benchmark::State& state) {
  std::size_t rows = 0;
  for (auto _ : state) {
    PlanTable::TableMap map;
    PlanTable::ConfigData::BuildTables(map);
    benchmark::DoNotOptimize(map);
    rows = 0;
    for (const std::string& name : map.Names()) rows += map.Find(name)->Count();
  }
  state.counters["rows"] = static_cast<double>(rows);
  // Seconds per row (printed as a time): the build's time over its rows.
  state.counters["time_per_row"] = benchmark::Counter(
      static_cast<double>(rows), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BuildAllTables)->Unit(benchmark::kMillisecond);

void BM_BuildTablesAndIndexes(benchmark::State& state) {
  for (auto _ : state) {
    PlanTable::TableMap map;
    PlanTable::ConfigData::BuildTables(map);
    PlanTable::ItemIndexes items(map);
    PlanTable::SkillIndexes skills(map);
    benchmark::DoNotOptimize(items);
    benchmark::DoNotOptimize(skills);
  }
}
BENCHMARK(BM_BuildTablesAndIndexes)->Unit(benchmark::kMillisecond);

}  // namespace
