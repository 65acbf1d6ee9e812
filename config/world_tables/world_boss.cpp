/*
 * Fills the world boss table from a fixed list: BuildWorldBoss makes one WorldBoss row from each
 * entry of kRows, copying numbers as they are and passing the two texts with "#" between their
 * parts through Cells.
 */
#include "config/rows/world_boss.h"
#include "config/world_tables/cells.h"
#include "config/world_tables/world_tables.h"

namespace PlanTable {

namespace {

// Literals and plain integers only, so that kRows can be constexpr.
struct WorldBossData {
  const char* name;
  const char* enterClock;
  int32_t frequency;
  int32_t enterMinLv;
  const char* enterNeed;
  int32_t monGroup;
};

constexpr WorldBossData kRows[] = {
    {"白野猪王", "9#20", 5, 36, "1#100000", 322}, {"万年尸妖", "12#14", 5, 38, "1#150000", 326},
    {"远古之神", "18#19", 4, 40, "1#200000", 309}, {"黄泉教主", "19#20", 4, 42, "1#250000", 324},
    {"魔龙树妖", "20#21", 3, 44, "1#300000", 325}, {"火龙王", "21#22", 3, 46, "1#500000", 327},
};

}  // namespace

void BuildWorldBoss(TableMap& map) {
  AddNumberedRows<WorldBoss>(map, kRows, [](WorldBoss& row, const WorldBossData& d) {
    row.Name = d.name;
    row.EnterClock = Cells(d.enterClock);
    row.Frequency = d.frequency;
    row.EnterMinLv = d.enterMinLv;
    row.EnterNeed = Cells(d.enterNeed);
    row.MonGroup = d.monGroup;
  });
}

}  // namespace PlanTable
