/*
 * Copies a literal list of creatures column by column into rows and adds the filled table to the
 * map. Ids are written out in the data and have gaps, so a row's place in the list says nothing
 * about its Id.
 */
#include "config/rows/monster.h"
#include "config/tables/world_tables.h"

#include <iterator>

namespace PlanTable {

namespace {

// The literals fill these fields by position. Two swapped numbers still compile, so a new field
// must take the same place here and in every row.
struct MonsterData {
  int32_t id;
  const char* name;
  const char* moSound;
  const char* atkSound;
  const char* dcSound;
  const char* skill;
  int32_t monLevel;
  const char* image;
  // Row 144 reads: recovery 20, attack count 99, dmgDesc 0, range 20, exp 5000, exp2 600, hp 5000,
  // ac 70, dc 125 to 206, hit 100, an attack every 1000 ms, view 10, speed 0.
  int32_t hpRecovery, atkNum, dmgDesc, atkRange, exp, exp2, hp, ac, dc, dcMax, hit, attackSpeed,
      view, speed;
};

// The rows settled so far, in ascending id; the rest of the bestiary is still to be written.
constexpr MonsterData kRows[] = {
    {1, "鸡", "1800-1", "1800-2", "1800-4", "385", 0, "mon1", 0, 1, 0, 1, 5, 1, 5, 0, 0, 1, 35, 5000, 3, 500},
    {2, "鸡1", "1800-1", "1800-2", "1800-4", "385", 1, "mon2", 0, 1, 0, 1, 20, 2, 20, 0, 0, 1, 40, 5000, 3, 500},
    {144, "赤月恶魔", "2200-5", "2200-3", "1230-4", "365#366", 2, "mon3", 20, 99, 0, 20, 5000, 600, 5000, 70, 125, 206, 100, 1000, 10, 0},
    {195, "废弃词条14", "520-1", "520-2", "500-2", "385", 1, "Pet14", 60, 2, 0, 2, 0, 0, 1500, 71, 85, 219, 100, 900, 4, 500},
    {309, "远古之神1", "2420-1", "2420-2", "1320-4", "366#385", 4, "mon5", 100, 99, 70, 4, 200000, 24000, 3000000, 200, 300, 455, 100, 400, 8, 800},
    {320, "矿石", "10111-1", "10111-2", "10111-2", "0", 1, "ks1", 3, 1, 0, 1, 0, 0, 10000, 9999, 16, 28, 70, 2000, 0, 0},
    {322, "白野猪王", "1710-1", "1710-2", "1320-4", "366#385#370#371#372", 4, "mon5", 0, 1, 50, 4, 300000, 3000, 1000000, 200, 215, 354, 100, 800, 8, 700},
    {328, "死亡使者", "2420-1", "2420-2", "1320-4", "366#385", 4, "mon5", 0, 1, 80, 99, 1, 1, 999999, 90000000, 90000000, 90000000, 9000, 100, 8, 1200},
    {339, "1级怪", "1800-1", "1800-2", "1800-4", "385", 0, "mon1", 0, 1, 0, 1, 5, 0, 5, 0, 0, 1, 35, 5000, 3, 500},
    {350, "初阶神兽", "210-1", "210-5", "500-2", "369", 0, "SS1", 10, 2, 0, 2, 0, 0, 1000, 110, 65, 80, 100, 1000, 2, 400},
    {374, "初级骷髅", "2340-1", "2340-3", "1320-4", "385", 0, "Pet1", 5, 1, 0, 1, 0, 0, 800, 3, 28, 35, 100, 1000, 2, 400},
};

}  // namespace

void BuildMonster(TableMap& map) {
  auto table = ConfigTable::Make<Monster>("Monster", std::size(kRows));
  for (const MonsterData& d : kRows) {
    Monster row;
    row.Id = d.id;
    row.Name = d.name;
    row.MoSound = d.moSound;
    row.AtkSound = d.atkSound;
    row.DcSound = d.dcSound;
    // The joined text is stored unsplit: "366#385" stays one string, and a reader has to cut it at
    // '#'.
    row.Skill = d.skill;
    row.MonLevel = d.monLevel;
    row.Image = d.image;
    row.HpRecovery = d.hpRecovery;
    row.AtkNum = d.atkNum;
    row.DmgDesc = d.dmgDesc;
    row.AtkRange = d.atkRange;
    row.Exp = d.exp;
    row.EXP2 = d.exp2;
    row.Hp = d.hp;
    row.AC = d.ac;
    row.Dc = d.dc;
    row.DcMax = d.dcMax;
    row.Hit = d.hit;
    row.AttackSpeed = d.attackSpeed;
    row.View = d.view;
    row.Speed = d.speed;
    // The row is moved into the table, so it must be complete by this point.
    table.Add(std::move(row));
  }
  map.Add(std::move(table));
}

}  // namespace PlanTable
