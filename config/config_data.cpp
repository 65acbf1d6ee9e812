/*
 * Fills one process-wide table map by running the table builders one after another, then hands it
 * out read-only. GetInstance and classDataMap both go through StoreMap, so whichever is called
 * first pays for the build and later calls only get the reference.
 */
#include "config/config_data.h"

#include "config/world_tables/world_tables.h"
#include "tables/endless/endless_tables.h"
#include "tables/items/item_tables.h"
#include "tables/skills/skill_tables.h"

namespace PlanTable {

namespace {

// Raised only by StoreMap's initialiser, so calling BuildTables on another map leaves it
// unchanged.
int buildCount = 0;

// If a builder throws, the static stays uninitialised and the count is not raised; the next call
// starts again with an empty map.
TableMap& StoreMap() {
  static TableMap map = [] {
    TableMap built;
    ConfigData::BuildTables(built);
    ++buildCount;
    return built;
  }();
  return map;
}

}  // namespace

void ConfigData::BuildTables(TableMap& map) {
  BuildQuestion(map);
  BuildPkRobot(map);
  BuildGlobal(map);
  BuildWorldBoss(map);
  BuildKejin(map);
  BuildTask(map);
  BuildGroceryStore(map);
  BuildExterior(map);
  BuildReincarnation(map);
  BuildEquipSlotStrength(map);
  BuildRingStrength(map);
  BuildInstance(map);
  BuildSystemUnlock(map);
  BuildSign(map);
  BuildSevenday(map);
  BuildLottery(map);
  BuildNationalDay(map);
  BuildAchieve(map);
  BuildLvCnf(map);
  BuildEquipShow(map);
  BuildWeaponRune(map);
  BuildBuff(map);
  BuildMercenary(map);
  BuildMeryNumber(map);
  BuildXiyongbing(map);
  BuildFurnace(map);
  BuildSynthesis(map);
  BuildMonster(map);
  BuildRunes(map);
  BuildTujianShow(map);
  BuildGameTown(map);
  BuildEquipSlot(map);
  BuildMagic(map);
  BuildPagoda(map);
  BuildEndless(map);
  BuildItem(map);
}

ConfigData* ConfigData::GetInstance() {
  StoreMap();
  static ConfigData instance;
  return &instance;
}

const TableMap& ConfigData::classDataMap() { return StoreMap(); }

int ConfigData::BuildCount() { return buildCount; }

}  // namespace PlanTable
