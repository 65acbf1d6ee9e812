/*
 * Copies the literal bestiary field by field into the Monster table, keeping the order of the
 * source array.
 */
#include "config/rows/monster.h"
#include "config/world_tables/monster_rows.h"
#include "config/world_tables/world_tables.h"

namespace PlanTable {

void BuildMonster(TableMap& map) {
  using MonsterRows::kMonsterRowCount;
  using MonsterRows::kMonsterRows;
  // The array is declared extern without a bound, so std::size cannot measure it here; the
  // separate count has to match it.
  auto table = ConfigTable::Make<Monster>("Monster", kMonsterRowCount);
  for (std::size_t i = 0; i < kMonsterRowCount; ++i) {
    const MonsterRows::MonsterRow& d = kMonsterRows[i];
    Monster row;
    // The record's own id, not i + 1, so gaps between ids are kept.
    row.Id = d.id;
    row.Name = d.name;
    row.MoSound = d.moSound;
    row.AtkSound = d.atkSound;
    row.DcSound = d.dcSound;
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
    table.Add(std::move(row));
  }
  map.Add(std::move(table));
}

}  // namespace PlanTable
