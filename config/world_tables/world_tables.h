#pragma once
// Builders of the world and activity tables. Each adds its one table, named after its row class,
// to the map; a second call on the same map is a build error (duplicate table).
#include "table_store/config_base.h"

namespace PlanTable {

void BuildQuestion(TableMap& map);
void BuildPkRobot(TableMap& map);
void BuildGlobal(TableMap& map);
void BuildWorldBoss(TableMap& map);
void BuildKejin(TableMap& map);
void BuildTask(TableMap& map);
void BuildReincarnation(TableMap& map);
void BuildInstance(TableMap& map);
void BuildSystemUnlock(TableMap& map);
void BuildSign(TableMap& map);
void BuildSevenday(TableMap& map);
void BuildNationalDay(TableMap& map);
void BuildAchieve(TableMap& map);
void BuildLvCnf(TableMap& map);
void BuildMercenary(TableMap& map);
void BuildMeryNumber(TableMap& map);
void BuildXiyongbing(TableMap& map);
void BuildFurnace(TableMap& map);
void BuildMonster(TableMap& map);
void BuildTujianShow(TableMap& map);
void BuildGameTown(TableMap& map);
void BuildPagoda(TableMap& map);

}  // namespace PlanTable
