/*
 * Turns six literal records into MeryNumber rows, in which the required rebirths rise from 1 to 25
 * while the attribute falls from 25 to 1.
 */
#include "config/rows/mery_number.h"
#include "config/world_tables/cells.h"
#include "config/world_tables/world_tables.h"

namespace PlanTable {

namespace {

struct MeryNumberData {
  int32_t needRebirth;
  const char* name;
  int32_t attribute;
  int32_t spiritSkill;
};

constexpr MeryNumberData kRows[] = {
    {1, "初神", 25, 401}, {5, "识神", 20, 402}, {10, "元神", 15, 403},
    {15, "本神", 10, 404}, {20, "弥神", 5, 405}, {25, "超神", 1, 406},
};

}  // namespace

void BuildMeryNumber(TableMap& map) {
  // The lambda leaves Id alone and relies on AddNumberedRows for it, so the array order matters.
  AddNumberedRows<MeryNumber>(map, kRows, [](MeryNumber& row, const MeryNumberData& d) {
    row.NeedRebirth = d.needRebirth;
    row.Name = d.name;
    row.Attribute = d.attribute;
    row.SpiritSkill = d.spiritSkill;
  });
}

}  // namespace PlanTable
