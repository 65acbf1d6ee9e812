/*
 * Lists the towns in order of rising level and lets AddNumberedRows number them from 1, so "沙巴克"
 * has Id 7. Inserting a town earlier in the list renumbers those behind it.
 */
#include "config/rows/game_town.h"
#include "config/world_tables/cells.h"
#include "config/world_tables/world_tables.h"

namespace PlanTable {

namespace {

struct GameTownData {
  const char* name;
  int32_t level;
  // Filled by position, so the order matters: "苍月岛" has true in the first and third places, which
  // sets Storage and HasEquipRefine.
  bool storage, canStrength, hasEquipRefine, hasElementmake, hasBook;
};

constexpr GameTownData kRows[] = {
    {"新手村", 3, false, false, false, false, false},
    {"比奇省", 15, true, false, false, false, false},
    {"盟重土城", 25, true, true, false, false, false},
    {"白日门", 30, false, false, false, false, true},
    {"封魔谷", 35, true, false, false, false, false},
    {"苍月岛", 40, true, false, true, false, false},
    {"沙巴克", 42, false, true, false, false, false},
    {"魔龙城", 45, true, true, false, true, false},
};

}  // namespace

void BuildGameTown(TableMap& map) {
  AddNumberedRows<GameTown>(map, kRows, [](GameTown& row, const GameTownData& d) {
    row.Name = d.name;
    row.level = d.level;
    row.Storage = d.storage;
    row.CanStrength = d.canStrength;
    row.HasEquipRefine = d.hasEquipRefine;
    row.HasElementmake = d.hasElementmake;
    row.HasBook = d.hasBook;
  });
}

}  // namespace PlanTable
